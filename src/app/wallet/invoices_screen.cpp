#include "wallet/invoices_screen.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/shimmer.h"
#include "theme/tovira_theme.h"
#include "toolkit/lazy_column.h"
#include "toolkit/navigator.h"
#include "wallet/invoice_row.h"
#include "wallet/invoice_sheet.h"
#include "wallet/invoices_model.h"

namespace {

// The 1 px line between two rows.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToviraTheme::isDark() ? QColor(0x2A, 0x2A, 0x40) : QColor(0xE9, 0xE7, 0xF3));
    }
};

}  // namespace

InvoicesScreen::InvoicesScreen(std::optional<QString> seenMark, InvoicesModel* model, QWidget* parent)
    : WalletPage(Tk::svc_invoices, parent),
      m_model(model ? model : new InvoicesModel(std::move(seenMark))),
      m_hint(new WalletHint(AppLanguage::translate(Tk::inv_hint))) {
    setObjectName(QStringLiteral("invoices_screen"));
    m_model->setParent(this);
    m_hint->setObjectName(QStringLiteral("inv_hint"));
    addBody(m_hint);
    setOnRefresh([this] { return reload(); });
    connect(m_model, &InvoicesModel::changed, this, &InvoicesScreen::render);
    render();
    m_model->load();
}

const std::optional<QString>& InvoicesScreen::seenMark() const { return m_model->seenMark(); }

QCoro::Task<> InvoicesScreen::reload() {
    m_model->load();
    return m_model->loaded();
}

void InvoicesScreen::render() {
    QWidget* focused = focusWidget();
    const bool hadFocus = focused && m_list && m_list->isAncestorOf(focused);
    delete m_list;
    if (m_model->isLoading()) {
        m_list = new ShimmerRows(5);
        m_list->setObjectName(QStringLiteral("invoices_loading"));
    } else if (m_model->items().empty()) {
        auto* empty =
            new EmptyState(Glyph::Receipt, m_model->notice().value_or(AppLanguage::translate(Tk::inv_none)));
        empty->setObjectName(QStringLiteral("invoices_empty"));
        m_list = new WalletCard(empty, 20, 11);
    } else {
        // Rows are built as they come into view, each under its divider.
        auto* column = new LazyColumn;
        column->setEstimate(72);
        column->reset(int(m_model->items().size()), [this](int i) -> QWidget* {
            const Invoice& inv = m_model->items()[size_t(i)];
            auto* row = new InvoiceRow(inv, m_model->isNew(inv), [this, inv] { open(inv); });
            if (i == 0) return row;
            auto* below = new QWidget;
            auto* stack = new QVBoxLayout(below);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            stack->addWidget(new Divider(below));
            stack->addWidget(row);
            return below;
        });
        m_list = new WalletCard(column, 6, 11);
        m_list->setObjectName(QStringLiteral("invoices_list"));
    }
    body()->insertWidget(body()->indexOf(m_hint) + 1, m_list);
    if (hadFocus)
        if (auto* row = m_list->findChild<InvoiceRow*>()) row->setFocus();
}

void InvoicesScreen::open(const Invoice& invoice) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    SheetOptions so;
    so.scrollControlled = true;
    // The sheet's own scroll area covers whatever it paints: the route's
    // panel gives it the rounded top and the handle, as the other sheets have.
    so.showDragHandle = true;
    auto* sheet = new InvoiceSheet(invoice);
    nav->showSheet(sheet, so);
    sheet->setFocus();
}

void InvoicesScreen::refresh() {
    WalletPage::refresh();
    m_hint->setText(AppLanguage::translate(Tk::inv_hint));
    for (InvoiceRow* row : findChildren<InvoiceRow*>()) row->refresh();
    if (auto* empty = findChild<EmptyState*>(QStringLiteral("invoices_empty")))
        empty->setTexts(m_model->notice().value_or(AppLanguage::translate(Tk::inv_none)));
}
