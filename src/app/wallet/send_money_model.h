#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"
#include "wallet/exchange_rate_answers.h"
#include "wallet/gift_answers.h"
#include "wallet/send_money_answers.h"

// Where the send-money model's requests go; tests hand it a fake.
class SendMoneySource {
public:
    virtual ~SendMoneySource() = default;
    virtual QCoro::Task<ExchangeRateAnswer> exchangeRate() = 0;
    virtual QCoro::Task<RecipientAnswer> lookUp(QString contact) = 0;
    virtual QCoro::Task<SendMoneyAnswer> sendMoney(double amountUsd, QString recipient, QString note) = 0;
    virtual QCoro::Task<bool> online() = 0;
    virtual QCoro::Task<> remember(QString contact, QString name) = 0;

    // The backend through RemoteShopApi, the connectivity check and the
    // signed-in user's recent people.
    static std::unique_ptr<SendMoneySource> remote();
};

// The state of the send-money wizard: who (0), how much (1), review (2). The
// typed texts live here; the view shows them in its fields and hands every
// edit back. The rate is the screen's own, never the app-wide one.
class SendMoneyModel : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefaultRate = 1310.0;
    enum Step { Who = 0, Amount = 1, Review = 2 };

    // Opened with a recipient, the wizard starts on the amount step with it
    // filled in.
    explicit SendMoneyModel(std::optional<QString> recipient = std::nullopt,
                            std::unique_ptr<SendMoneySource> source = SendMoneySource::remote(),
                            QObject* parent = nullptr);

    int step() const { return m_step; }
    const QString& recipient() const { return m_recipient; }
    const QString& amountText() const { return m_amount; }
    const QString& note() const { return m_note; }
    bool isSending() const { return m_send.busy(); }
    bool isChecking() const { return m_look.busy(); }
    bool isBusy() const { return isSending() || isChecking(); }
    const std::optional<QString>& errorText() const { return m_error; }
    double rate() const { return m_rate; }
    const QString& foundName() const { return m_foundName; }
    const QString& foundAvatar() const { return m_foundAvatar; }
    const QString& foundFor() const { return m_foundFor; }
    int recentKey() const { return m_recentKey; }
    // The typed dinars, 0 when they do not read.
    double amountIqd() const;
    QString contact() const { return m_recipient.trimmed(); }
    QString trimmedNote() const { return m_note.trimmed(); }

    // Starts the rate load; once per opening.
    void start();
    void setRecipient(const QString& text);
    void setAmountText(const QString& text);
    void setNote(const QString& text);
    // The main button and Enter.
    void next();
    // The back button and a refused system back; false on the first step,
    // where the page leaves instead.
    bool back();

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    // The texts were changed by the model (cleared after a send).
    void fieldsChanged();
    // A transfer went through: `amountText` as typed with " IQD".
    void sent(const QString& amountText, const QString& recipientName);

private:
    QCoro::Task<> runRate();
    QCoro::Task<> runLookUp(SendGuard::Hold hold, QString who);
    QCoro::Task<> runSend(SendGuard::Hold hold);
    void setError(std::optional<QString> error);

    Lifeline m_life;
    std::unique_ptr<SendMoneySource> m_source;
    SendGuard m_send;
    SendGuard m_look;

    int m_step = Who;
    QString m_recipient;
    QString m_amount;
    QString m_note;
    std::optional<QString> m_error;
    double m_rate = kDefaultRate;
    QString m_foundName;
    QString m_foundAvatar;
    QString m_foundFor;
    int m_recentKey = 0;
    bool m_started = false;
};
