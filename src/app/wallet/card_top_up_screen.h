#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Topping up the balance from a payment card.
class CardTopUpScreen : public TitledPage {
    Q_OBJECT
public:
    explicit CardTopUpScreen(QWidget* parent = nullptr);
};
