#include "home/purchase_delivery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/session.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/delivered_codes.h"
#include "home/home_state.h"
#include "home/main_shell.h"
#include "receipts/pos_print.h"
#include "receipts/receipt_service.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/pos_print_button.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"

namespace {

QString translated(TextKey key) { return AppLanguage::translate(key); }

// The check mark on the brand gradient.
class CheckDisc : public QWidget {
public:
    explicit CheckDisc(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("delivery_check"));
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::brandGradient(QRectF(rect())));
        p.drawEllipse(rect());
        paintGlyph(p, Glyph::Check, QRectF(16, 16, 32, 32), Qt::white);
    }
};

}  // namespace

// ---- what the sheet shows

QList<Json> PurchaseDelivery::deliveredCards() const {
    QList<Json> cards;
    if (!items.is_array()) return cards;
    for (const Json& entry : items) {
        if (!entry.is_object()) continue;
        Json card = Json::object();
        card["category"] = JsonRead::utf8(category);
        for (auto it = entry.begin(); it != entry.end(); ++it) card[it.key()] = it.value();
        cards.append(std::move(card));
    }
    return cards;
}

PurchaseDelivery::GiftLine PurchaseDelivery::giftLine() const {
    if (milestoneGift > 0) return GiftLine::Milestone;
    if (cardsUntilGift > 0) return GiftLine::Progress;
    return GiftLine::None;
}

QString PurchaseDelivery::giftText() const {
    switch (giftLine()) {
    case GiftLine::Milestone:
        return translated(Tk::milestone_gift_message)
            .replace(QStringLiteral("{amount}"), PurchaseDeliverySheet::formatMilestoneAmount(milestoneGift))
            .replace(QStringLiteral("{cards}"), shopGiftNumber(every));
    case GiftLine::Progress: {
        const qint64 amount = giftAmount >= 1 ? giftAmount : ShopGiftInfo::last().giftIqd();
        return translated(Tk::cards_until_gift_message)
            .replace(QStringLiteral("{n}"), QString::number(cardsUntilGift))
            .replace(QStringLiteral("{amount}"), shopGiftNumber(amount));
    }
    case GiftLine::None:
        break;
    }
    return {};
}

QString PurchaseDeliverySheet::formatMilestoneAmount(double amount) {
    if (!std::isfinite(amount)) return QStringLiteral("0");
    const double r = std::round(amount);
    if (std::fabs(r) >= 9.0e18) return QString::number(r, 'f', 0);
    return shopGiftNumber(qint64(r));
}

// The orange box of an earned gift, or the tinted one of the way to the next.
class PurchaseDeliverySheet::GiftBox : public QWidget {
public:
    GiftBox(bool milestone, QWidget* parent) : QWidget(parent), m_milestone(milestone) {
        setObjectName(milestone ? QStringLiteral("delivery_gift_milestone")
                                : QStringLiteral("delivery_gift_progress"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
        row->setSpacing(Theme::space(Space::Medium));
        m_icon = new QLabel(this);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        m_text = StartStyles::plainLabel(QStringLiteral("delivery_gift_text"), this);
        m_text->setWordWrap(true);
        Theme::text(m_text, TextRole::Banner, milestone ? ColorRole::OnBrand : ColorRole::Ink);
        row->addWidget(m_text, 1);
    }
    QString text() const { return m_text->text(); }
    void set(const QString& text) {
        const QColor fg = m_milestone ? QColor(Qt::white) : ToviraTheme::purpleDeep();
        m_icon->setPixmap(glyphPixmap(Glyph::Gift, fg, 22, devicePixelRatioF()));
        m_text->setText(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF box(rect());
        if (m_milestone) {
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setColorAt(0, QColor(0xFF, 0xB3, 0x00));
            g.setColorAt(1, QColor(0xFF, 0x7A, 0x00));
            p.setBrush(g);
        } else {
            p.setBrush(Motion::withOpacity(ToviraTheme::purple(), 0.08));
        }
        p.drawRoundedRect(box, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }

private:
    bool m_milestone;
    QLabel* m_icon;
    QLabel* m_text;
};

PurchaseDeliverySheet::PurchaseDeliverySheet(PurchaseDelivery delivery, QWidget* parent)
    : ScrollingSheet(parent), m_delivery(std::move(delivery)), m_cards(m_delivery.deliveredCards()) {
    setObjectName(QStringLiteral("purchase_delivery"));
    QVBoxLayout* column = this->column();
    column->setContentsMargins(Theme::margins(Space::Page, Space::Large, Space::Page, Space::Section));
    column->addWidget(new CheckDisc(body()), 0, Qt::AlignHCenter);
    column->addSpacing(Theme::space(Space::Row));
    m_heading = StartStyles::plainLabel(QStringLiteral("delivery_heading"), body());
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    Theme::text(m_heading, TextRole::DialogTitle, ColorRole::Ink);
    column->addWidget(m_heading);
    column->addSpacing(Theme::space(Space::Large));
    if (m_delivery.giftLine() != PurchaseDelivery::GiftLine::None) {
        m_gift = new GiftBox(m_delivery.giftLine() == PurchaseDelivery::GiftLine::Milestone, body());
        column->addWidget(m_gift);
        column->addSpacing(Theme::space(Space::Wide));
    }
    if (m_cards.isEmpty()) {
        m_productName = StartStyles::plainLabel(QStringLiteral("delivery_product"), body());
        m_productName->setAlignment(Qt::AlignCenter);
        m_productName->setWordWrap(true);
        Theme::text(m_productName, TextRole::ListHeading, ColorRole::Ink);
        column->addWidget(m_productName);
    } else {
        for (const Json& card : m_cards) column->addWidget(new ToviraDeliveredCodeCard(card, body()));
        column->addSpacing(Theme::space(Space::Small));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(Theme::space(Space::Medium));
        QPointer<PurchaseDeliverySheet> self(this);
        auto* printButton = new PosPrintButton(
            [self, cards = m_cards, total = totalText()] { return printOnPos(self, cards, total); }, false,
            body());
        printButton->setObjectName(QStringLiteral("delivery_print"));
        buttons->addWidget(printButton, 1);
        m_pdf = new QPushButton(body());
        m_pdf->setObjectName(QStringLiteral("delivery_pdf"));
        m_pdf->setProperty("variant", QStringLiteral("outlined"));
        m_pdf->setCursor(Qt::PointingHandCursor);
        m_pdf->setMinimumHeight(50);
        m_pdf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_pdf, &QPushButton::clicked, this, &PurchaseDeliverySheet::sharePdf);
        buttons->addWidget(m_pdf, 1);
        column->addLayout(buttons);
    }
    refresh();
}

QString PurchaseDeliverySheet::totalText() const { return CurrencyService::format(m_delivery.total); }

void PurchaseDeliverySheet::sharePdf() {
    Json cards = Json::array();
    for (const Json& c : m_cards) cards.push_back(c);
    // The share facility reports on its own; nothing is shown here.
    ReceiptService::shareReceiptPdf(Session::getCurrentUserName(), Clock::now(), std::move(cards), totalText());
}

void PurchaseDeliverySheet::refresh() {
    m_heading->setText(translated(Tk::purchase_successful));
    if (m_gift) m_gift->set(m_delivery.giftText());
    if (m_productName) {
        m_productName->setText(m_delivery.productName);
    }
    if (m_pdf) {
        m_pdf->setText(translated(Tk::download_pdf));
        m_pdf->setIcon(QIcon(glyphPixmap(Glyph::Receipt, ToviraTheme::purpleDeep(), 18, devicePixelRatioF())));
    }
    View::refresh();
}

// ---- opening it

void showPurchaseDelivery(HomeState* home, PurchaseDelivery delivery) {
    Navigator* nav = Navigator::of(home);
    if (!nav) return;
    auto* sheet = new PurchaseDeliverySheet(std::move(delivery));
    SheetOptions options;
    options.scrollControlled = true;
    // The sheet's own surface gives the curved top; a clear backdrop with a
    // card of ours would be covered by the scroll area's background.
    options.showDragHandle = true;
    [](QPointer<HomeState> homeState, Navigator* navigator, QWidget* deliverySheet,
       SheetOptions sheetOptions) -> QCoro::Task<> {
        co_await navigator->showSheet(deliverySheet, sheetOptions);
        // However it closed: back to the dashboard, which reloads.
        if (homeState) MainShell::goHome(homeState);
    }(home, nav, sheet, options);
}
