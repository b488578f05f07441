#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// The wallet's money history; with the flag every kind of money move.
class TransferHistoryScreen : public TitledPage {
    Q_OBJECT
public:
    explicit TransferHistoryScreen(bool allMoneyHistory, QWidget* parent = nullptr);
    bool allMoneyHistory() const { return m_allMoneyHistory; }

private:
    bool m_allMoneyHistory;
};
