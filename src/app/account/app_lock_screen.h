#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "account/pin_pad.h"

class QPushButton;

// The lock over the app: the PIN, or the user's fingerprint where the
// device has one. With a next page, unlocking puts that page in its place;
// without one it pops itself with true. The back action never closes it.
class AppLockScreen : public PinPadPage {
    Q_OBJECT
public:
    // Builds the page that follows the unlock; it is built only then, so
    // nothing of it runs under the lock.
    using PageBuilder = std::function<QWidget*()>;

    explicit AppLockScreen(PageBuilder next = {}, QWidget* parent = nullptr);
    ~AppLockScreen() override;

    // True from a lock page's creation to its disposal.
    static bool isShowing();

    bool hasNext() const { return bool(m_next); }
    bool biometricAvailable() const { return m_biometricAvailable; }
    // The start's check is over: it said no, or its prompt answered.
    bool biometricCheckDone() const { return m_checkDone; }
    PinEntry* pinEntry() const { return m_entry; }
    bool willPop() override { return false; }
    void refresh() override;

protected:
    void digit(const QString& d) override { m_entry->typeDigit(d); }
    void backspace() override { m_entry->backspace(); }
    void back() override {}

private:
    QCoro::Task<> checkBiometrics();
    QCoro::Task<> askBiometrics();
    QCoro::Task<> biometricUnlock();
    QCoro::Task<> forgot();
    void unlock();

    PageBuilder m_next;
    PinEntry* m_entry;
    QPushButton* m_fingerprint;
    QPushButton* m_forgot;
    bool m_biometricAvailable = false;
    bool m_authenticating = false;
    bool m_unlocked = false;
    bool m_checkDone = false;
};
