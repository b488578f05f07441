#include "wallet/invoices_screen.h"

#include "core/text_keys.h"

InvoicesScreen::InvoicesScreen(std::optional<QString> seenMark, QWidget* parent)
    : TitledPage(Tk::svc_invoices, parent), m_seenMark(std::move(seenMark)) {
    setObjectName(QStringLiteral("invoices_screen"));
}
