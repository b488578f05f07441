#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "account/email_code_answers.h"
#include "toolkit/view.h"

class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What the confirmation sends for a code: the empty code asks the server to
// send (or send again) a code.
using EmailCodeAction = std::function<QCoro::Task<EmailCodeAnswer>(const QString& code)>;

// Confirms an address by the 6-digit code the backend mails to it. Nothing
// when the account was created or the password changed; the empty text when
// the user cancelled or `context` has gone; otherwise the error to show.
// `language` picks the dialog's own texts; `reset` its password-reset wording.
QCoro::Task<std::optional<QString>> signupWithEmailPin(QWidget* context, EmailCodeAction onCode,
                                                       const QString& email, const QString& language,
                                                       bool reset = false);

namespace EmailPinTexts {
// The dialog's eleven texts for `language` (English for any other), with
// the reset wording of "sent" when `reset`.
QHash<QString, QString> table(const QString& language, bool reset);
}  // namespace EmailPinTexts

// The code dialog: the code field verifies at its sixth digit, the resend
// button waits out the countdown, and cancel closes it with no answer.
class EmailPinDialog : public View {
    Q_OBJECT
public:
    EmailPinDialog(QString email, EmailCodeAction onCode, int resendIn, QHash<QString, QString> texts, bool rtl,
                   QWidget* parent = nullptr);
    ~EmailPinDialog() override;

    int left() const { return m_left; }
    bool busy() const { return m_busy; }
    QString message() const { return m_message; }
    bool isError() const { return m_isError; }
    bool countdownRunning() const;
    QLineEdit* codeField() const { return m_code; }
    QPushButton* resendButton() const { return m_resend; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* verifyButton() const;
    QLabel* statusLine() const { return m_status; }
    // The answer the dialog closed with, shared with whoever opened it.
    std::shared_ptr<std::optional<EmailCodeAnswer>> outcome() const { return m_outcome; }

    // One second of the countdown (what the timer runs).
    void tick();
    bool willPop() override { return !m_busy; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void startCountdown(int seconds);
    QCoro::Task<> verify();
    QCoro::Task<> resend();
    void close(const EmailCodeAnswer& answer);

    QString m_email;
    EmailCodeAction m_onCode;
    QHash<QString, QString> m_texts;
    QTimer* m_timer = nullptr;
    // Set while a check started by the sixth digit runs.
    QPointer<QObject> m_strayEnter;
    int m_left = 0;
    bool m_busy = false;
    QString m_message;
    bool m_isError = false;
    bool m_started = false;
    std::shared_ptr<std::optional<EmailCodeAnswer>> m_outcome;

    QLabel* m_title;
    QLabel* m_sent;
    QLineEdit* m_code;
    QLabel* m_status;
    QPushButton* m_resend;
    QLabel* m_spam;
    QPushButton* m_cancel;
    BusyButton* m_verify;
};
