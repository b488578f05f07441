#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "account/email_code_answers.h"
#include "core/text_key.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// Where the password reset goes; tests hand it a fake.
class ForgotPasswordSource {
public:
    virtual ~ForgotPasswordSource() = default;
    // The empty code asks the backend to mail one (again).
    virtual QCoro::Task<EmailCodeAnswer> reset(QString address, QString password, QString code) = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<ForgotPasswordSource> remote();
};

// What the reset asks of the user, filled by the page.
struct ForgotPasswordSteps {
    using Send = std::function<QCoro::Task<EmailCodeAnswer>(const QString& code)>;
    // The code confirmation for `address`, sending through `send`: nothing
    // once the password changed, the empty text when it was left, else the
    // error to show.
    std::function<QCoro::Task<std::optional<QString>>(QString address, Send send)> confirm;
};

// The reset behind the forgot-password page: its checks, busy from the press
// until the code step has ended, and the error it ended with.
class ForgotPasswordModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPasswordMin = 8;

    // Measured as typed, nothing trimmed: the new password's refusal, and the
    // repetition's when it is not the same text.
    static std::optional<TextKey> passwordError(const QString& password);
    static std::optional<TextKey> repeatError(const QString& password, const QString& repeat);

    explicit ForgotPasswordModel(std::unique_ptr<ForgotPasswordSource> source = ForgotPasswordSource::remote(),
                                 QObject* parent = nullptr);

    void setSteps(ForgotPasswordSteps steps) { m_steps = std::move(steps); }

    bool busy() const { return m_guard.busy(); }
    // Empty when none, or when the code step was left.
    const QString& error() const { return m_error; }

    // The checked address and the new password as typed. A press while busy
    // does nothing; without a code step nothing is sent.
    void submit(const QString& address, const QString& password);

Q_SIGNALS:
    void changed();
    // The password is changed; busy is over.
    void passwordChanged();

private:
    QCoro::Task<> run(SendGuard::Hold hold, QString address, QString password);

    Lifeline m_life;
    // Shared with the code step's sends, which the code dialog may still
    // hold once the page has gone.
    std::shared_ptr<ForgotPasswordSource> m_source;
    ForgotPasswordSteps m_steps;
    SendGuard m_guard;
    QString m_error;
};
