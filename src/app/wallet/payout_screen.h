#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// A withdrawal: to a bank account, or picked up in cash.
class PayoutScreen : public TitledPage {
    Q_OBJECT
public:
    explicit PayoutScreen(bool toBank, QWidget* parent = nullptr);
    bool toBank() const { return m_toBank; }

private:
    bool m_toBank;
};
