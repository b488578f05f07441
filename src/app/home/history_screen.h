#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "core/api_result.h"
#include "core/json.h"
#include "home/history_entry_card.h"
#include "theme/titled_page.h"

class EmptyState;
class LazyColumn;
class OneShotTimer;
class ProgressCircle;

// What the user bought in the shop, newest first as the backend sends it:
// the first 50 entries of an answer, their cards built as they come into
// view. While a card request is pending the list reloads every 10 seconds,
// keeping what is shown (and where it is scrolled to) until the new answer
// comes; the cards of entries that did not change stay.
class HistoryScreen : public TitledPage {
    Q_OBJECT
public:
    static constexpr int kPollMs = 10000;
    static constexpr int kLimit = 50;

    // An empty category lists every category.
    explicit HistoryScreen(QString category, QWidget* parent = nullptr);

    const QString& category() const { return m_category; }
    // The latest answer holds a pending card request.
    bool pending() const { return m_pending; }
    bool polling() const;
    bool loading() const { return m_loading; }
    const QList<PurchaseEntry>& entries() const { return m_entries; }

    // A new load in place of the shown one; the spinner shows until it ends.
    void reload();

    void refresh() override;

private:
    static Look look();

    QCoro::Task<ApiResult> loadHistory();
    QCoro::Task<> loadExchangeRate();
    void startLoad(bool keepShown);
    void apply(const ApiResult& answer);
    void showState();
    void showEntries(QList<PurchaseEntry> entries);
    QWidget* buildCard(int index);
    void poll();
    QCoro::Task<> openRequest(PurchaseEntry entry);

    QString m_category;
    bool m_pending = false;
    bool m_loading = true;
    int m_run = 0;
    QList<PurchaseEntry> m_entries;
    OneShotTimer* m_poll;

    ProgressCircle* m_spinner;
    QWidget* m_spinnerBox;
    QWidget* m_emptyBox;
    EmptyState* m_empty;
    LazyColumn* m_list;
};
