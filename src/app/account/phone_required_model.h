#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>

#include "account/phone_answers.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// Where the phone step's requests go; tests hand it a fake.
class PhoneSource {
public:
    virtual ~PhoneSource() = default;
    // The signed-in profile's phone.
    virtual QCoro::Task<ProfilePhoneAnswer> profile() = 0;
    // Saves the number; a saved answer's user is stored as the signed-in one
    // before this completes.
    virtual QCoro::Task<AnswerRead::Outcome> savePhone(QString phone) = 0;

    // The backend through RemoteShopApi and the session store.
    static std::unique_ptr<PhoneSource> remote();
};

// The save behind the phone page: busy from the press, and once saved until
// the page has gone; the refusal's text otherwise.
class PhoneRequiredModel : public QObject {
    Q_OBJECT
public:
    explicit PhoneRequiredModel(std::unique_ptr<PhoneSource> source = PhoneSource::remote(),
                                QObject* parent = nullptr);

    bool busy() const { return m_guard.busy(); }
    // Empty when none.
    const QString& error() const { return m_error; }

    // The checked number, dial code first. A press while busy does nothing.
    void submit(const QString& phone);

Q_SIGNALS:
    void changed();
    // The number is on the account.
    void saved();

private:
    QCoro::Task<> run(SendGuard::Hold hold, QString phone);

    Lifeline m_life;
    std::unique_ptr<PhoneSource> m_source;
    // Before the guard, so the guard goes first and the kept hold finds
    // nothing to give back.
    std::optional<SendGuard::Hold> m_kept;
    SendGuard m_guard;
    QString m_error;
};
