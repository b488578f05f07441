#include "wallet/transfer_history_screen.h"

#include "core/text_keys.h"

TransferHistoryScreen::TransferHistoryScreen(bool allMoneyHistory, QWidget* parent)
    : TitledPage(Tk::tab_history, parent), m_allMoneyHistory(allMoneyHistory) {
    setObjectName(QStringLiteral("transfer_history_screen"));
}
