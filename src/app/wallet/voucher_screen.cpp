#include "wallet/voucher_screen.h"

#include "core/text_keys.h"

VoucherScreen::VoucherScreen(std::optional<QString> presetCode, QWidget* parent)
    : TitledPage(Tk::svc_redeem, parent), m_presetCode(std::move(presetCode)) {
    setObjectName(QStringLiteral("voucher_screen"));
}
