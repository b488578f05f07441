#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Finding a shop to pay.
class MerchantFindScreen : public TitledPage {
    Q_OBJECT
public:
    explicit MerchantFindScreen(QWidget* parent = nullptr);
};
