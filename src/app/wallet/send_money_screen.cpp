#include "wallet/send_money_screen.h"

#include "core/text_keys.h"

SendMoneyScreen::SendMoneyScreen(QWidget* parent) : TitledPage(Tk::send_money, parent) {
    setObjectName(QStringLiteral("send_money_screen"));
}
