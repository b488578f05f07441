#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Adding money to the balance by a transfer and its receipt.
class DepositScreen : public TitledPage {
    Q_OBJECT
public:
    explicit DepositScreen(QWidget* parent = nullptr);
};
