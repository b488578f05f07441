#include "wallet/invoice_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/wallet_library.h"

namespace {

QString translated(TextKey k) { return AppLanguage::translate(k); }

QLabel* label(const char* name, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = StartStyles::plainLabel(QString::fromLatin1(name), parent);
    Theme::text(l, role, colour);
    return l;
}

// The rounded tile of the brand gradient with the receipt glyph.
class BrandTile : public QWidget {
public:
    explicit BrandTile(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::brandGradient(QRectF(rect())));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
        paintGlyph(p, Glyph::Receipt, QRectF(rect()).adjusted(11, 11, -11, -11), Qt::white);
    }
};

// The details panel: a faint tint of the primary colour and hairlines.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(ToviraTheme::purple(), 0.05));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Block), Theme::radius(Radius::Block));
        const QColor line = Motion::withOpacity(ToviraTheme::purple(), 0.08);
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !w->property("lineRow").toBool() || w->y() <= 12 || !w->isVisible()) continue;
            p.fillRect(QRectF(14, w->y() - 0.5, width() - 28, 1), line);
        }
    }
};

QString customerName() { return Session::getCurrentUserName(); }

}  // namespace

QString InvoiceSheet::when(const Invoice& invoice) { return AppDates::shortText(invoice.createdAt); }

QDateTime InvoiceSheet::date(const Invoice& invoice) {
    return AppDates::parse(invoice.createdAt).value_or(QDateTime::currentDateTime());
}

LabelValues InvoiceSheet::pdfRows(const Invoice& invoice) {
    LabelValues rows;
    rows.append({QStringLiteral("Item"), invoice.productName});
    rows.append({QStringLiteral("Type"), invoice.gift()     ? QStringLiteral("Gift")
                                         : invoice.bundle() ? QStringLiteral("Bundle")
                                                            : QStringLiteral("Card")});
    if (invoice.bundle() && !invoice.number.isEmpty()) rows.append({QStringLiteral("For number"), invoice.number});
    if (invoice.gift() && !invoice.giftTo.isEmpty()) rows.append({QStringLiteral("Gift to"), invoice.giftTo});
    rows.append({QStringLiteral("Paid with"), QStringLiteral("Tovira balance")});
    QString status = QStringLiteral("Paid");
    if (invoice.refunded()) status = QStringLiteral("Refunded");
    else if (invoice.bundle() && invoice.status != QLatin1String("done"))
        status = QStringLiteral("Paid, waiting to load");
    rows.append({QStringLiteral("Status"), status});
    return rows;
}

void InvoiceSheet::pdf(bool print) {
    const QString number = m_invoice.invoiceNumber();
    const QString total = CurrencyService::format(m_invoice.price);
    if (print) ReceiptService::printInvoice(customerName(), date(m_invoice), pdfRows(m_invoice), number, total);
    else ReceiptService::shareInvoicePdf(customerName(), date(m_invoice), pdfRows(m_invoice), number, total);
}

InvoiceSheet::InvoiceSheet(Invoice invoice, QWidget* parent)
    : ScrollingSheet(parent), m_invoice(std::move(invoice)) {
    setObjectName(QStringLiteral("invoice_sheet"));
    column()->setContentsMargins(Theme::margins(Space::Page, Space::Gap, Space::Page, Space::Page));
    column()->setSpacing(0);
    const Invoice& inv = m_invoice;

    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::space(Space::Row));
    header->addWidget(new BrandTile(body()));
    auto* names = new QVBoxLayout;
    names->setSpacing(Theme::space(Space::Hair));
    auto* brand = label("invoice_brand", TextRole::SheetTitle, ColorRole::Ink, body());
    brand->setText(QStringLiteral("Tovira"));
    m_numberLine = label("invoice_number", TextRole::Detail, ColorRole::Muted, body());
    names->addWidget(brand);
    names->addWidget(m_numberLine);
    header->addLayout(names, 1);
    column()->addLayout(header);
    column()->addSpacing(Theme::space(Space::Large));

    auto* panel = new Panel(body());
    panel->setObjectName(QStringLiteral("invoice_lines"));
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(Theme::margins(Space::Wide, Space::Tight));
    lines->setSpacing(0);
    const QString number = QStringLiteral("#") + inv.invoiceNumber();
    addLine(
        panel, Tk::inv_number, [number] { return number; }, true, "inv_number");
    addLine(
        panel, Tk::inv_date, [w = when(inv)] { return w; }, true, "inv_date");
    if (!customerName().isEmpty()) addLine(panel, Tk::inv_customer, customerName, false, "inv_customer");
    addLine(
        panel, Tk::inv_item, [n = inv.productName] { return n; }, false, "inv_item");
    addLine(
        panel, Tk::inv_type, [k = inv.typeKey()] { return AppLanguage::translate(QString::fromLatin1(k)); }, false,
        "inv_type");
    if (inv.bundle() && !inv.number.isEmpty())
        addLine(
            panel, Tk::inv_for_number, [n = inv.number] { return n; }, true, "inv_for_number");
    if (inv.gift() && !inv.giftTo.isEmpty())
        addLine(
            panel, Tk::gift_to, [n = inv.giftTo] { return n; }, false, "inv_gift_to");
    addLine(
        panel, Tk::inv_paid_with, [] { return translated(Tk::inv_balance); }, false, "inv_paid_with");
    addLine(
        panel, Tk::inv_status, [k = inv.statusKey()] { return AppLanguage::translate(QString::fromLatin1(k)); },
        false, "inv_status");
    column()->addWidget(panel);
    column()->addSpacing(Theme::space(Space::Large));

    auto* total = new QHBoxLayout;
    m_totalLabel = label("invoice_total_label", TextRole::SectionTitle, ColorRole::Ink, body());
    auto* price =
        label("invoice_total", TextRole::HeroAmount, inv.refunded() ? ColorRole::Muted : ColorRole::Deep, body());
    price->setLayoutDirection(Qt::LeftToRight);
    // Struck through: the money went back.
    if (inv.refunded()) Theme::text(price, TextRole::OldPrice, ColorRole::Muted);
    price->setText(CurrencyService::format(inv.price));
    total->addWidget(m_totalLabel, 1);
    total->addWidget(price);
    column()->addLayout(total);
    column()->addSpacing(Theme::space(Space::Roomy));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::space(Space::Row));
    m_share = new QPushButton(body());
    m_share->setObjectName(QStringLiteral("inv_share"));
    m_share->setProperty("variant", QStringLiteral("filled"));
    m_print = new QPushButton(body());
    m_print->setObjectName(QStringLiteral("inv_print"));
    m_print->setProperty("variant", QStringLiteral("outlined"));
    for (QPushButton* b : {m_share, m_print}) {
        b->setMinimumHeight(48);
        Theme::text(b, TextRole::SecondaryButton);
        buttons->addWidget(b, 1);
    }
    connect(m_share, &QPushButton::clicked, this, [this] { pdf(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { pdf(true); });
    column()->addLayout(buttons);
    setFocusProxy(m_share);
    refresh();
}

void InvoiceSheet::addLine(QWidget* panel, TextKey key, std::function<QString()> text, bool ltr,
                           const char* name) {
    auto* row = new QWidget(panel);
    row->setProperty("lineRow", true);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(Theme::margins(Space::None, Space::Inner));
    h->setSpacing(Theme::space(Space::Row));
    auto* n = label("", TextRole::Small, ColorRole::Muted, row);
    auto* v = label(name, TextRole::Value, ColorRole::Ink, row);
    v->setWordWrap(true);
    if (ltr) v->setLayoutDirection(Qt::LeftToRight);
    v->setAlignment((ltr ? WalletLibrary::startAlign(row) ^ (Qt::AlignLeft | Qt::AlignRight) : Qt::AlignTrailing) |
                    Qt::AlignVCenter);
    h->addWidget(n);
    h->addWidget(v, 1);
    panel->layout()->addWidget(row);
    m_lines.push_back({key, n, v, std::move(text)});
}

void InvoiceSheet::refresh() {
    // The number kept whole and left to right inside a right-to-left line.
    m_numberLine->setText(translated(Tk::inv_number) + QStringLiteral(" \u2066#") + m_invoice.invoiceNumber() +
                          QStringLiteral("\u2069"));
    for (const Line& l : m_lines) {
        l.name->setText(AppLanguage::translate(l.label));
        l.value->setText(l.text());
    }
    m_totalLabel->setText(translated(Tk::inv_total));
    m_share->setText(translated(Tk::inv_share));
    m_share->setIcon(QIcon(glyphPixmap(Glyph::Pdf, Qt::white, 18, devicePixelRatioF())));
    m_print->setText(translated(Tk::inv_print));
    m_print->setIcon(QIcon(glyphPixmap(Glyph::Print, ToviraTheme::purple(), 18, devicePixelRatioF())));
}
