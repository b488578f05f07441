#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <functional>

#include "core/text_key.h"
#include "toolkit/view.h"

class Animation;
class NyButton;
class NyIconButton;
class QLabel;
class SnowCap;
class NewYearParagraph;

// Santa's note: his face in a gold badge that drops in and bobs over a dark
// card, a speech bubble whose words come in one by one, a button to add
// money and one to put it off. With less motion asked for, the badge stands
// still and every word shows at once.
class NewYearSantaNote : public View {
    Q_OBJECT
public:
    static constexpr int kIntroMs = 2600;
    static constexpr int kBobMs = 2400;
    static constexpr int kMaxWidth = 360;

    NewYearSantaNote(TextKey noteKey, std::function<void()> onGo, std::function<void()> onLater,
                     QWidget* parent = nullptr);

    // How many of the note's words the reveal shows at intro progress `t`.
    static int wordsShown(int words, double t);
    // The badge's offset down (px) and turn (radians) at intro `t`, bob `b`.
    static double badgeDrop(double t, double b);
    static double badgeTurn(double b);

    void setActions(std::function<void()> onGo, std::function<void()> onLater) {
        m_onGo = std::move(onGo);
        m_onLater = std::move(onLater);
    }

    NewYearParagraph* noteText() const { return m_note; }
    QWidget* badge() const;
    bool reducedMotion() const { return m_reduced; }
    Animation* intro() const { return m_intro; }
    Animation* bob() const { return m_bobAnim; }
    void refresh() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    class Card;
    class Bubble;
    class Badge;
    void readMotion();
    void place();
    int cardHeight(int width) const;

    TextKey m_noteKey;
    std::function<void()> m_onGo;
    std::function<void()> m_onLater;
    Animation* m_intro;
    Animation* m_bobAnim;
    bool m_reduced = false;
    Card* m_card;
    SnowCap* m_cap;
    Bubble* m_bubble;
    QLabel* m_greeting;
    NewYearParagraph* m_note;
    QLabel* m_signature;
    NyButton* m_go;
    NyButton* m_later;
    NyIconButton* m_close;
    Badge* m_badge;
    QImage m_shadow;
    int m_shadowPad = 0;
};

// Opens the note as a dialog over the root navigator; `onGo` runs after the
// dialog has closed. Completes when it closes, however it closes.
QCoro::Task<> showNewYearSanta(QWidget* context, TextKey noteKey, std::function<void()> onGo);
