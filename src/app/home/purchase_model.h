#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/json_fwd.h"
#include "home/purchase_answers.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// Where the purchases go; tests hand the model a fake.
class PurchaseSource {
public:
    virtual ~PurchaseSource() = default;
    // Each answer read with the product's details.
    virtual QCoro::Task<PurchaseAnswer> purchaseShopCards(QList<qint64> ids, ProductDetails details) = 0;
    virtual QCoro::Task<PurchaseAnswer> orderBundle(qint64 id, QString number, ProductDetails details) = 0;

    static std::unique_ptr<PurchaseSource> remote();
};

// The gates the buyer passes, handed in by whoever opens the sheet. A
// missing gate stops the purchase quietly.
struct PurchaseSteps {
    // The identity check; it shows its own notice when it says no.
    std::function<bool()> identity;
    std::function<QCoro::Task<bool>()> pin;
};

// The state of the product details sheet and its purchase: the product, the
// typed number, busy and the error text. One purchase at a time: busy from
// the press until the answer is handled.
class PurchaseModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kNumberMin = 3;

    PurchaseModel(Json product, std::unique_ptr<PurchaseSource> source = PurchaseSource::remote(),
                  QObject* parent = nullptr);

    void setSteps(PurchaseSteps steps) { m_steps = std::move(steps); }

    const Json& product() const { return m_product; }
    const ProductDetails& details() const { return m_details; }
    const QString& number() const { return m_number; }
    bool busy() const { return m_send.busy(); }
    const std::optional<QString>& error() const { return m_error; }
    // Not busy, and a bundle's number has 3 characters or a code is in stock.
    bool canSubmit() const;

    // The typed number, trimmed; an edit clears the error.
    void setNumber(const QString& typed);
    // The press of the main button.
    void submit();

Q_SIGNALS:
    void changed();
    // A success; the answer tells what follows.
    void succeeded(const PurchaseAnswer& answer);

private:
    QCoro::Task<> run(SendGuard::Hold hold);
    // The gates before the PIN; their answer when one stops it.
    std::optional<PurchaseAnswer> refusedBeforePin() const;
    void finish(const PurchaseAnswer& answer, SendGuard::Hold& hold);

    Lifeline m_life;
    Json m_product;
    ProductDetails m_details;
    std::unique_ptr<PurchaseSource> m_source;
    PurchaseSteps m_steps;
    // Before the guard, so the guard goes first and the kept hold finds
    // nothing to give back.
    std::optional<SendGuard::Hold> m_kept;
    SendGuard m_send;
    QString m_number;
    std::optional<QString> m_error;
};
