#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <functional>

#include "theme/flow_frame.h"
#include "toolkit/view.h"

class Animation;
class QLabel;
class QTimer;
class ToviraLogo;

namespace PinPad {
// The PIN's length: exactly four decimal digits.
constexpr int kLength = 4;
// The error red of the dots and the red texts.
constexpr QRgb kErrorRed = 0xFFEF4444;

// The digit "0".."9" a key press stands for, from the main keys, the keypad
// or a keyboard that types other decimal digits (Arabic-Indic ones); empty
// for anything else.
QString digitOf(const QString& keyText, int key);
}  // namespace PinPad

// One key of the keypad: a 72 by 60 rounded touch area with a digit or the
// backspace sign.
class PinKey : public QAbstractButton {
    Q_OBJECT
public:
    // An empty text draws the backspace sign.
    explicit PinKey(const QString& digit, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {72, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool m_hover = false;
};

// Four rows of three keys, laid out left to right in every language.
class Keypad : public QWidget {
    Q_OBJECT
public:
    explicit Keypad(QWidget* parent = nullptr);
    PinKey* key(const QString& digit) const;  // "" for backspace

Q_SIGNALS:
    void digit(const QString& d);
    void backspace();
};

// A centred row of four 18 by 18 circles: filled up to the count, all red
// with the error flag; changes fade over 150 ms.
class PinDots : public QWidget {
    Q_OBJECT
public:
    explicit PinDots(QWidget* parent = nullptr);
    void setState(int filled, bool error);
    int filled() const { return m_filled; }
    // The fill dot `i` is moving to.
    QColor dotColor(int i) const { return m_toFill[i]; }
    bool error() const { return m_error; }
    // What dot i shows once any fade is over.
    QColor fillOf(int i) const;
    QColor outlineOf(int i) const;
    void restyle();
    QSize sizeHint() const override { return {4 * 18 + 3 * 16, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void target(QColor* fill, QColor* outline) const;

    int m_filled = 0;
    bool m_error = false;
    QColor m_fromFill[4], m_fromOutline[4], m_toFill[4], m_toOutline[4];
    Animation* m_fade;
};

// The lockout after repeated wrong PINs: the seconds still locked, read
// from the store when the page starts, counted down each second.
class PinLockout : public QObject {
    Q_OBJECT
public:
    explicit PinLockout(QObject* parent = nullptr);
    int lockLeft() const { return m_lockLeft; }
    void setLockLeft(int seconds);
    // "pin_locked" with the seconds.
    QString lockText() const;
    bool ticking() const;
    // (Re)starts the one-second countdown, which reads the store each tick.
    void tickLock();

Q_SIGNALS:
    void changed();

private:
    int m_lockLeft;
    QTimer* m_timer = nullptr;
};

// The entry of the enter page and the lock page: digits under the lockout,
// the check 120 ms after the fourth digit, and the count of wrong PINs.
class PinEntry : public QObject {
    Q_OBJECT
public:
    // `page` owns the entry.
    explicit PinEntry(QWidget* page);

    const QString& entry() const { return m_entry; }
    bool error() const { return m_error; }
    PinLockout* lockout() const { return m_lockout; }

    void typeDigit(const QString& d);
    void backspace();

    static constexpr int kCheckDelayMs = 120;

Q_SIGNALS:
    void changed();
    // A correct PIN; the failures are being cleared.
    void accepted();

private:
    // Whether the page that owns this entry is still one of its navigator's routes.
    bool pageShown() const;
    QCoro::Task<> complete();
    QCoro::Task<> pinFailed();

    QString m_entry;
    bool m_error = false;
    PinLockout* m_lockout;
};

// The frame shared by the PIN pages: an optional back arrow at the left edge
// in every language, the logo, the title, the subtitle, the dots and the
// keypad, with room below for the page's own buttons. Digits and Backspace
// work from the keyboard as on the keypad; Enter is the focused key's own.
class PinPadPage : public FlowFrame {
    Q_OBJECT
public:
    PinPadPage(double logoSize, bool backArrow, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    PinDots* dots() const { return m_dots; }
    Keypad* keypad() const { return m_keypad; }
    // The red subtitle shown now, or "" while the subtitle is the usual one.
    QString errorText() const { return m_errorText; }

    void refresh() override;

protected:
    virtual void digit(const QString& d) = 0;
    virtual void backspace() = 0;
    // The back arrow: closes the page with false.
    virtual void back();
    // Sets the texts and the dots; a non-empty `error` shows red instead of
    // `subtitle`.
    void present(const QString& title, const QString& subtitle, const QString& error, int filled, bool dotsRed);
    // Where the page adds its buttons below the keypad.
    QWidget* footer() const { return m_footer; }

    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void pointBackArrow();
    ToviraLogo* m_logo;
    QLabel* m_title;
    QLabel* m_subtitle;
    PinDots* m_dots;
    Keypad* m_keypad;
    QWidget* m_footer;
    QString m_errorText;
};
