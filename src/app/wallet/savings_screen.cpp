#include "wallet/savings_screen.h"

#include "core/text_keys.h"

SavingsScreen::SavingsScreen(QWidget* parent) : TitledPage(Tk::svc_saving, parent) {
    setObjectName(QStringLiteral("savings_screen"));
}
