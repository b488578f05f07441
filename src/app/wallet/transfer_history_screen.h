#pragma once

#include <QMap>
#include <QString>

#include "wallet/transfer_history_model.h"
#include "wallet/wallet_views.h"

class Chip;
class EmptyState;
class ExpandBox;
class LazyColumn;
class QLineEdit;
class ShimmerRows;

namespace transfer_history_detail {
class SearchButton;
}

// The wallet's activity grouped by day, with the money-in and money-out
// totals, the filter chips and a search, drawn from a TransferHistoryModel.
// With `allKinds` every kind of money move, else transfers only.
class TransferHistoryScreen : public WalletPage {
    Q_OBJECT
public:
    explicit TransferHistoryScreen(bool allKinds, QWidget* parent = nullptr);
    // Takes `model`.
    explicit TransferHistoryScreen(TransferHistoryModel* model, QWidget* parent = nullptr);

    TransferHistoryModel* model() const { return m_model; }
    bool allMoneyHistory() const;
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void render();
    QWidget* buildGroup(int index);
    void renderSearch();
    void toggleSearch();

    TransferHistoryModel* m_model;
    transfer_history_detail::SearchButton* m_searchButton = nullptr;
    ExpandBox* m_searchBox = nullptr;
    QLineEdit* m_search = nullptr;
    ShimmerRows* m_shimmer = nullptr;
    EmptyState* m_failed = nullptr;
    TransferSummary* m_summary = nullptr;
    QWidget* m_chipRow = nullptr;
    QMap<QString, Chip*> m_chips;
    EmptyState* m_empty = nullptr;
    // The day groups shown, each built as it comes into view.
    std::vector<TransferHistoryModel::DayGroup> m_shown;
    LazyColumn* m_groups = nullptr;
};
