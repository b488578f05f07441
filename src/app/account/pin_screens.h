#pragma once

#include <qcoro/qcorotask.h>

#include "account/pin_pad.h"
#include "theme/flow_frame.h"

class QLineEdit;
class QPushButton;

// The PIN gate's page: a correct PIN closes it with true. With
// `verifyCurrent` it confirms the current PIN before a change or removal and
// offers no "Forgot PIN?".
class EnterPinScreen : public PinPadPage {
    Q_OBJECT
public:
    explicit EnterPinScreen(bool verifyCurrent, QWidget* parent = nullptr);

    bool verifyCurrent() const { return m_verifyCurrent; }
    PinEntry* pinEntry() const { return m_entry; }
    void refresh() override;

protected:
    void digit(const QString& d) override { m_entry->typeDigit(d); }
    void backspace() override { m_entry->backspace(); }

private:
    QCoro::Task<> forgot();

    bool m_verifyCurrent;
    PinEntry* m_entry;
    QPushButton* m_forgot = nullptr;
};

// Creates a PIN: the first entry, then the same again; a mismatch, or a PIN
// that could not be stored, starts over. Closes with true once it is stored.
class CreatePinScreen : public PinPadPage {
    Q_OBJECT
public:
    explicit CreatePinScreen(bool isChange, QWidget* parent = nullptr);

    bool isChange() const { return m_isChange; }
    bool confirming() const { return m_confirming; }
    const QString& entry() const { return m_entry; }
    void refresh() override;

    static constexpr int kStepDelayMs = 150;

protected:
    void digit(const QString& d) override;
    void backspace() override;

private:
    QCoro::Task<> complete();

    bool m_isChange;
    QString m_first;
    QString m_entry;
    bool m_confirming = false;
    enum class Problem { None, Mismatch, NotSaved };
    Problem m_problem = Problem::None;
    bool m_saving = false;
};

// Proves the account password and clears the PIN; closes with true then.
// Enter confirms; back closes it, also while the password is being checked.
class ResetPinConfirmScreen : public FlowFrame {
    Q_OBJECT
public:
    explicit ResetPinConfirmScreen(QWidget* parent = nullptr);

    QString errorText() const { return m_error; }
    bool busy() const { return m_busy; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCoro::Task<> submit();

    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_fieldLabel;
    QLineEdit* m_password;
    QLabel* m_errorLabel;
    QPushButton* m_confirm;
    bool m_busy = false;
    bool m_opened = false;
    QString m_error;
};

namespace PinPages {
// "Forgot PIN?" from a PIN page: the reset page, then, when it cleared the
// PIN and `page` is still there, the create page. `created` tells whether a
// new PIN was stored; `reset` whether the old one was cleared.
struct ForgotOutcome {
    bool reset = false;
    bool created = false;
};
QCoro::Task<ForgotOutcome> resetThenCreate(QWidget* page);
}  // namespace PinPages
