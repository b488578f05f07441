#include "account/account_screen.h"

#include "core/text_keys.h"

AccountScreen::AccountScreen(QWidget* parent) : TitledPage(Tk::tab_account, parent) {
    setObjectName(QStringLiteral("account_screen"));
}
