#pragma once

#include <QString>
#include <optional>

#include "theme/titled_page.h"

// The purchase invoices.
class InvoicesScreen : public TitledPage {
    Q_OBJECT
public:
    explicit InvoicesScreen(std::optional<QString> seenMark, QWidget* parent = nullptr);
    // Invoices decided after this mark show as new.
    const std::optional<QString>& seenMark() const { return m_seenMark; }

private:
    std::optional<QString> m_seenMark;
};
