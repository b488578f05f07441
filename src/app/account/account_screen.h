#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// The signed-in user's account.
class AccountScreen : public TitledPage {
    Q_OBJECT
public:
    explicit AccountScreen(QWidget* parent = nullptr);
};
