#include "wallet/deposit_screen.h"

#include "core/text_keys.h"

DepositScreen::DepositScreen(QWidget* parent) : TitledPage(Tk::svc_deposit, parent) {
    setObjectName(QStringLiteral("deposit_screen"));
}
