#include "wallet/request_money_screen.h"

#include "core/text_keys.h"

RequestMoneyScreen::RequestMoneyScreen(QWidget* parent) : TitledPage(Tk::svc_request, parent) {
    setObjectName(QStringLiteral("request_money_screen"));
}
