#include "wallet/payout_screen.h"

#include "core/text_keys.h"

PayoutScreen::PayoutScreen(bool toBank, QWidget* parent)
    : TitledPage(toBank ? Tk::svc_to_bank : Tk::svc_withdraw, parent), m_toBank(toBank) {
    setObjectName(QStringLiteral("payout_screen"));
}
