#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include "modes/views/new_year_countdown_model.h"
#include "theme/flow_frame.h"

class FadeSwitcher;
class NewYearGradientText;
class LuckyGiftView;
class Navigator;
class NyIconButton;
class QLabel;
class QStackedWidget;
class NewYearParagraph;
namespace countdown_detail {
class Dial;
}

// The full-window countdown to the New Year moment and the celebration after
// it: the ring and the second, then the year, fireworks, the greeting and the
// tune, and the lucky gift when the server says one waits. Its buttons take
// Enter themselves; back closes it, as its close button does.
class NewYearCountdownScreen : public FlowFrame {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 450;

    // Pushes the countdown on `nav`, fading in over what it shows now.
    static void pushOn(Navigator* nav);

    // `beneath`: the still picture of the app the backdrop lies over.
    explicit NewYearCountdownScreen(QPixmap beneath = {}, QWidget* parent = nullptr);
    NewYearCountdownModel* model() const { return m_model; }
    LuckyGiftView* giftView() const;
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void close();
    void syncMode();
    void syncGift();

    NewYearCountdownModel* m_model;
    QStackedWidget* m_columns;
    QLabel* m_title;
    countdown_detail::Dial* m_dial;
    NewYearGradientText* m_year;
    NewYearParagraph* m_wish;
    FadeSwitcher* m_giftPlace;
    QWidget* m_spacer;
    QPointer<LuckyGiftView> m_gift;
    NyIconButton* m_close;
    // The app as it was at the push: its 97 % backdrop shows it faintly
    // without anything beneath repainting with the fireworks.
    QPixmap m_beneath;
    // The backdrop over the window's colour and that picture, opaque, so a
    // frame copies it.
    QImage m_backdrop;
    QRgb m_backdropUnder = 0;
};
