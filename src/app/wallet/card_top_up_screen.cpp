#include "wallet/card_top_up_screen.h"

#include "core/text_keys.h"

CardTopUpScreen::CardTopUpScreen(QWidget* parent) : TitledPage(Tk::svc_card_topup, parent) {
    setObjectName(QStringLiteral("card_top_up_screen"));
}
