#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Asking another user for money, and the requests to answer.
class RequestMoneyScreen : public TitledPage {
    Q_OBJECT
public:
    explicit RequestMoneyScreen(QWidget* parent = nullptr);
};
