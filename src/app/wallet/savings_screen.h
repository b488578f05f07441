#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// The savings goal and moves in and out of it.
class SavingsScreen : public TitledPage {
    Q_OBJECT
public:
    explicit SavingsScreen(QWidget* parent = nullptr);
};
