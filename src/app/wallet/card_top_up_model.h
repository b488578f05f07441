#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"
#include "wallet/card_top_up_answers.h"

// Where the top-up goes; tests hand the model a fake.
class CardTopUpSource {
public:
    virtual ~CardTopUpSource() = default;
    virtual QCoro::Task<CardTopUpAnswer> cardTopUp(QString number, QString expiry, QString cvv,
                                                   qint64 amountIqd) = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<CardTopUpSource> remote();
};

// What the send asks of the screen. A missing gate stops the send quietly;
// without `search` the request is awaited as it is.
struct CardTopUpSteps {
    // The internet check; `onError` hears its text while the screen shows.
    std::function<QCoro::Task<bool>(std::function<void(const QString&)> onError)> online;
    std::function<QCoro::Task<bool>()> pin;
    // Shows the search while `request` runs and answers its answer.
    std::function<QCoro::Task<CardTopUpAnswer>(QCoro::Task<CardTopUpAnswer> request)> search;
};

// The state of the card top-up: the four fields as typed, the step, busy and
// the error text, and the send. One press, one request: busy from the press
// of the last step, before the internet check and the PIN, until the answer
// is handled. The card's details go with the model and with forget().
class CardTopUpModel : public QObject {
    Q_OBJECT
public:
    enum Step { CardStep = 0, AmountStep = 1, ReviewStep = 2 };
    static constexpr int kNumberDigits = 16;
    static constexpr int kExpiryDigits = 4;
    static constexpr int kCvvDigits = 3;
    static constexpr qint64 kMinIqd = 1000;

    explicit CardTopUpModel(std::unique_ptr<CardTopUpSource> source = CardTopUpSource::remote(),
                            QObject* parent = nullptr);
    ~CardTopUpModel() override;

    void setSteps(CardTopUpSteps steps) { m_steps = std::move(steps); }

    // The ASCII digits of a text.
    static QString digitsOf(const QString& text);
    // The Luhn check of a text of digits.
    static bool luhn(const QString& digits);
    // The first problem of the card's details as typed, translated, or none.
    static std::optional<QString> cardProblem(const QString& number, const QString& expiry, const QString& cvv);
    enum class CardPart { Number, Expiry, Cvv };
    // The field that problem is about.
    static std::optional<CardPart> cardProblemPart(const QString& number, const QString& expiry,
                                                   const QString& cvv);
    std::optional<CardPart> cardProblemPart() const { return cardProblemPart(m_number, m_expiry, m_cvv); }

    const QString& number() const { return m_number; }
    const QString& expiry() const { return m_expiry; }
    const QString& cvv() const { return m_cvv; }
    const QString& amount() const { return m_amount; }
    // Each as the field shows it; a change tells `changed`.
    void setNumber(const QString& text);
    void setExpiry(const QString& text);
    void setCvv(const QString& text);
    void setAmount(const QString& text);

    int step() const { return m_step; }
    bool busy() const { return m_send.busy(); }
    const std::optional<QString>& error() const { return m_error; }

    QString digits() const { return digitsOf(m_number); }
    QString cvvDigits() const { return digitsOf(m_cvv); }
    // The typed dinars as a whole number; 0 when they do not read.
    qint64 iqd() const;
    // The number on the preview: the digits padded with dots, in fours.
    QString shownNumber() const;
    // One dot per CVV digit, three while none is typed.
    QString shownCvv() const;
    // "Tovira •••• " and the last four digits, when four are typed.
    QString cardLine() const;

    // The step page's main and back buttons.
    void next();
    void back();
    // Empties the four fields.
    void forget();

Q_SIGNALS:
    // A field, the step, busy or the error changed.
    void changed();
    // The top-up went through; the form is empty again.
    void succeeded(qint64 amountIqd, const QString& last4);

private:
    QCoro::Task<> run(SendGuard::Hold hold);
    void finish(const CardTopUpAnswer& answer, SendGuard::Hold& hold);
    void set(QString& field, const QString& text);

    Lifeline m_life;
    std::unique_ptr<CardTopUpSource> m_source;
    CardTopUpSteps m_steps;
    SendGuard m_send;
    QString m_number;
    QString m_expiry;
    QString m_cvv;
    QString m_amount;
    int m_step = CardStep;
    std::optional<QString> m_error;
};
