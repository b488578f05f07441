#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// Sending a gift card, and the gifts received.
class GiftScreen : public TitledPage {
    Q_OBJECT
public:
    explicit GiftScreen(std::optional<QString> seenMark, QWidget* parent = nullptr);
    // Gifts received after this mark show as new.
    const std::optional<QString>& seenMark() const { return m_seenMark; }

private:
    std::optional<QString> m_seenMark;
};
