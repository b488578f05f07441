#include "wallet/merchant_find_screen.h"

#include "core/text_keys.h"

MerchantFindScreen::MerchantFindScreen(QWidget* parent) : TitledPage(Tk::svc_merchant, parent) {
    setObjectName(QStringLiteral("merchant_find_screen"));
}
