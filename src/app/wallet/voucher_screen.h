#pragma once

#include <QString>
#include <optional>

#include "wallet/wallet_views.h"

class AuthField;
class FeeBreakdown;
class FlowButton;
class VoucherModel;

namespace voucher_detail {
class CheckButton;
}

// Checking and redeeming a voucher code, drawn from a VoucherModel. A preset
// code is shown in the field; nothing is sent until a button is pressed. No
// PIN step.
class VoucherScreen : public WalletPage {
    Q_OBJECT
public:
    explicit VoucherScreen(std::optional<QString> presetCode = std::nullopt, QWidget* parent = nullptr);
    // Takes `model` and starts its rate load.
    explicit VoucherScreen(VoucherModel* model, QWidget* parent = nullptr);

    VoucherModel* model() const { return m_model; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void render();
    void syncCode();

    VoucherModel* m_model;
    AuthField* m_field = nullptr;
    WalletHint* m_hint = nullptr;
    WalletNotice* m_notice = nullptr;
    FeeBreakdown* m_breakdown = nullptr;
    voucher_detail::CheckButton* m_check = nullptr;
    FlowButton* m_redeem = nullptr;
    bool m_focused = false;
};
