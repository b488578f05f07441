#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <functional>

#include "modes/views/new_year_gift_model.h"
#include "toolkit/view.h"

class Animation;
class Navigator;
class NyButton;
class QVBoxLayout;

// Opens the wallet's voucher page with `code` filled in; when it closes the
// New Year event is read again, so a used voucher leaves the banner.
QCoro::Task<> openNewYearVoucher(Navigator* navigator, QString code);

// The painted gift box and what the gift's state offers under it: the
// identity check, the button to open it, the spin, the amount won with its
// code, or why it did not open.
class LuckyGiftView : public View {
    Q_OBJECT
public:
    // `onClose` closes the page that holds the view.
    LuckyGiftView(LuckyGiftModel::Claim onClaim, std::function<void()> onClose, QWidget* parent = nullptr);
    // Takes `model`, whose steps a test may have given.
    LuckyGiftView(LuckyGiftModel* model, std::function<void()> onClose, QWidget* parent = nullptr);

    LuckyGiftModel* model() const { return m_model; }
    // What the box is drawn with now: glow, progress, opening, shake.
    struct Picture {
        double glow, progress, opening, shake;
    };
    Picture picture() const;
    // The state's main button, for the keyboard.
    QWidget* mainButton() const { return m_main; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    class Box;
    void build();
    void render();
    void startGlow();
    void useCode(const QString& code);
    NyButton* gold(const char* name, TextKey label, std::function<void()> press);
    NyButton* plain(const char* name, TextKey label, std::function<void()> press);

    LuckyGiftModel* m_model;
    std::function<void()> m_onClose;
    Box* m_box;
    QWidget* m_content;
    QVBoxLayout* m_contentLay;
    QPointer<QWidget> m_main;
    Animation* m_spin;
    Animation* m_open;
    Animation* m_glow;
    bool m_focusMain = false;
};
