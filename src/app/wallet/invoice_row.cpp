#include "wallet/invoice_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/invoice_sheet.h"
#include "wallet/wallet_library.h"

namespace {

const QColor kPink(0xDB, 0x27, 0x77);
const QColor kOrange(0xF9, 0x73, 0x16);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kBrown(0xB4, 0x53, 0x09);

QLabel* label(const char* name, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = StartStyles::plainLabel(QString::fromLatin1(name), parent);
    Theme::text(l, role, colour);
    return l;
}

QColor kindColour(const Invoice& i) { return i.gift() ? kPink : i.bundle() ? kOrange : ToviraTheme::purple(); }
// There is no tag or ticket glyph: the gift, the bundle's phone and the receipt.
Glyph kindGlyph(const Invoice& i) { return i.gift() ? Glyph::Gift : i.bundle() ? Glyph::Tag : Glyph::Ticket; }

class KindTile : public QWidget {
public:
    KindTile(const Invoice& i, QWidget* parent) : QWidget(parent), m_invoice(i) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor c = kindColour(m_invoice);
        p.setBrush(Motion::withOpacity(c, 0.12));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Field), Theme::radius(Radius::Field));
        paintGlyph(p, kindGlyph(m_invoice), QRectF(9.5, 9.5, 21, 21), c);
    }

private:
    const Invoice& m_invoice;
};

// A red pill with white text, as the New mark.
class NewPill : public QLabel {
public:
    explicit NewPill(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("invoice_new"));
        setTextFormat(Qt::PlainText);
        setContentsMargins(Theme::margins(Space::Close, Space::Line));
        Theme::text(this, TextRole::PillSmall, QColor(Qt::white));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        QLabel::paintEvent(e);
    }
};

}  // namespace

bool InvoiceRow::showsState(const Invoice& i) {
    return i.refunded() || (i.bundle() && i.status != QLatin1String("done"));
}

InvoiceRow::InvoiceRow(Invoice invoice, bool isNew, std::function<void()> onTap, QWidget* parent)
    : TapBox(parent), m_invoice(std::move(invoice)), m_new(isNew), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("invoice_row"));
    const Invoice& inv = m_invoice;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Medium));
    row->setSpacing(Theme::space(Space::Row));
    row->addWidget(new KindTile(inv, this), 0, Qt::AlignVCenter);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(Theme::space(Space::Hair));
    const Qt::Alignment start = WalletLibrary::startAlign(parent ? parent : this) | Qt::AlignVCenter;
    if (m_new) {
        m_newMark = new NewPill(this);
        middle->addWidget(m_newMark, 0, start);
    }
    auto* name = label("invoice_name", TextRole::RowTitle, ColorRole::Ink, this);
    name->setText(inv.productName);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(name);
    auto* meta = label("invoice_meta", TextRole::Meta, ColorRole::Muted, this);
    meta->setLayoutDirection(Qt::LeftToRight);
    meta->setAlignment(start);
    meta->setText(QStringLiteral("#") + inv.invoiceNumber() + QStringLiteral(" · ") + InvoiceSheet::when(inv));
    middle->addWidget(meta);
    row->addLayout(middle, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(Theme::space(Space::Hair));
    auto* price = m_price =
        label("invoice_price", TextRole::Value, inv.refunded() ? ColorRole::Muted : ColorRole::Deep, this);
    price->setLayoutDirection(Qt::LeftToRight);
    // Struck through: the money went back.
    if (inv.refunded()) Theme::text(price, TextRole::OldPrice, ColorRole::Muted);
    end->addWidget(price, 0, Qt::AlignTrailing);
    if (showsState(inv)) {
        m_state = label("invoice_state", TextRole::PillSmall, ColorRole::Inherit, this);
        Theme::text(m_state, TextRole::PillSmall, inv.refunded() ? kRed : kBrown);
        end->addWidget(m_state, 0, Qt::AlignTrailing);
    }
    row->addLayout(end);

    m_chevron = new QLabel(this);
    m_chevron->setObjectName(QStringLiteral("invoice_chevron"));
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    refresh();
}

void InvoiceRow::refresh() {
    if (m_newMark) m_newMark->setText(AppLanguage::translate(Tk::badge_new));
    if (m_state) m_state->setText(AppLanguage::translate(QString::fromLatin1(m_invoice.statusKey())));
    m_price->setText(CurrencyService::format(m_invoice.price));
    m_chevron->setPixmap(glyphPixmap(Glyph::Forward, ToviraTheme::muted(), 16, devicePixelRatioF(),
                                     layoutDirection() == Qt::RightToLeft));
}

void InvoiceRow::tap() {
    if (m_onTap) m_onTap();
}

void InvoiceRow::paintEvent(QPaintEvent*) {
    if (!isHovered() && !isPressed() && !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 2) : Qt::NoPen);
    p.setBrush(Motion::withOpacity(ToviraTheme::purple(), isPressed() ? 0.12 : 0.06));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::radius(Radius::Card),
                      Theme::radius(Radius::Card));
}
