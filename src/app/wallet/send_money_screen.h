#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Sending balance to another user.
class SendMoneyScreen : public TitledPage {
    Q_OBJECT
public:
    explicit SendMoneyScreen(QWidget* parent = nullptr);
};
