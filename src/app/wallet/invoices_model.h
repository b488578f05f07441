#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "wallet/invoice_answers.h"

// Where the invoices come from; tests hand the model a fake.
class InvoicesSource {
public:
    virtual ~InvoicesSource() = default;
    // list_shop_purchase_history, limit 100, every category.
    virtual QCoro::Task<InvoicesAnswer> purchaseHistory() = 0;

    static std::unique_ptr<InvoicesSource> remote();
};

// The invoices page's state: the load, its error text and the invoices.
// A failed load keeps what was loaded before.
class InvoicesModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 100;

    explicit InvoicesModel(std::optional<QString> seenMark,
                           std::unique_ptr<InvoicesSource> source = InvoicesSource::remote(),
                           QObject* parent = nullptr);
    ~InvoicesModel() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::vector<Invoice>& items() const { return m_items; }
    const std::optional<QString>& seenMark() const { return m_seenMark; }
    // Settled after the mark the page was opened with.
    bool isNew(const Invoice& invoice) const { return invoice.isNewSince(m_seenMark.value_or(QString())); }

    void load();
    // Completes once the loads running now have ended, or in the next turn
    // after the model has gone: for pull to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runLoad();

    Lifeline m_life;
    std::unique_ptr<InvoicesSource> m_source;
    std::optional<QString> m_seenMark;
    bool m_loading = true;
    std::optional<QString> m_notice;
    std::vector<Invoice> m_items;
    LoadCount m_loads;
};
