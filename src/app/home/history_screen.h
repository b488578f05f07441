#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "home/history_entry_card.h"
#include "home/history_model.h"
#include "theme/titled_page.h"

class EmptyState;
class LazyColumn;
class ProgressCircle;

// What the user bought in the shop, newest first as the backend sends it:
// the first 50 entries of an answer, their cards built as they come into
// view. While a card request is pending the list reloads every 10 seconds,
// keeping what is shown (and where it is scrolled to) until the new answer
// comes; the cards of entries that did not change stay. It draws a
// `HistoryModel` (made on the backend when none is given).
class HistoryScreen : public TitledPage {
    Q_OBJECT
public:
    static constexpr int kPollMs = HistoryModel::kPollMs;
    static constexpr int kLimit = HistoryModel::kLimit;

    // An empty category lists every category.
    explicit HistoryScreen(QString category, QWidget* parent = nullptr);
    explicit HistoryScreen(HistoryModel* model, QWidget* parent = nullptr);

    HistoryModel* model() const { return m_model; }
    const QString& category() const { return m_model->category(); }
    // The latest answer holds a pending card request.
    bool pending() const { return m_model->pending(); }
    bool polling() const { return m_model->polling(); }
    bool loading() const { return m_model->loading(); }
    const QList<PurchaseEntry>& entries() const { return m_model->entries(); }

    // A new load in place of the shown one; the spinner shows until it ends.
    void reload() { m_model->reload(); }

    void refresh() override;

private:
    static Look look();

    void showState();
    void showEntries(const QList<PurchaseEntry>& before);
    QWidget* buildCard(int index);
    QCoro::Task<> openRequest(PurchaseEntry entry);

    HistoryModel* m_model;

    ProgressCircle* m_spinner;
    QWidget* m_spinnerBox;
    QWidget* m_emptyBox;
    EmptyState* m_empty;
    LazyColumn* m_list;
};
