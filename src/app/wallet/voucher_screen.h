#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Checking and redeeming a voucher code.
class VoucherScreen : public TitledPage {
    Q_OBJECT
public:
    explicit VoucherScreen(std::optional<QString> presetCode = std::nullopt, QWidget* parent = nullptr);
    const std::optional<QString>& presetCode() const { return m_presetCode; }

private:
    std::optional<QString> m_presetCode;
};
