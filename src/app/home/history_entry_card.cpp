#include "home/history_entry_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "home/catalog_data.h"
#include "home/delivered_codes.h"
#include "home/home_icons.h"
#include "receipts/pos_print.h"
#include "theme/esim_panel.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/pos_print_button.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/plain_text_label.h"
#include "toolkit/text_direction.h"

namespace {

const QColor kPink(0xDB2777);

// A rounded box filled with one colour.
class Fill : public QWidget {
public:
    Fill(QColor color, qreal radius, QWidget* parent) : QWidget(parent), m_color(color), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_color;
    qreal m_radius;
};

}  // namespace

// ---- one entry

PurchaseEntry PurchaseEntry::from(const Json& item) {
    const auto trimmed = [&](std::string_view key) { return JsonRead::textOr(item, key).trimmed(); };
    PurchaseEntry e;
    e.title = JsonRead::textOr(item, "product_name", AppLanguage::translate(Tk::digital_card));
    e.price = CatalogData::priceFrom(JsonRead::at(item, "price"));
    e.cardNumber = trimmed("card_number");
    e.secretCode = trimmed("secret_code");
    e.createdAt = trimmed("created_at");
    e.number = trimmed("number");
    e.numberLabel = trimmed("number_label");
    e.giftFrom = trimmed("gift_from");
    e.giftTo = trimmed("gift_to");
    e.giftMessage = trimmed("gift_message");
    e.kind = JsonRead::textOr(item, "kind");
    e.status = JsonRead::textOr(item, "status");
    const Json& note = JsonRead::at(item, "note");
    e.note = (note.is_null() ? JsonRead::textOr(item, "admin_note") : JsonRead::text(note)).trimmed();
    e.id = JsonRead::parseWhole(JsonRead::utf8(JsonRead::textOr(item, "id"))).value_or(0);
    e.category = JsonRead::textOr(item, "category");
    return e;
}

bool PurchaseEntry::isPrintable() const {
    if (isSentGift()) return false;
    if (isBundle()) return !number.isEmpty() && status != QLatin1String("refunded");
    return !secretCode.isEmpty();
}

QString PurchaseEntry::receiptHeading() const {
    if (isBundle()) return QStringLiteral("Bundle Receipt");
    if (isReceivedGift()) return QStringLiteral("Gift Card");
    return QStringLiteral("Digital Card Receipt");
}

Json PurchaseEntry::receiptCard() const {
    QString printedStatus;
    if ((isBundle() || isCardRequest()) && !status.isEmpty() && !isReceivedGift()) {
        if (status == QLatin1String("done"))
            printedStatus = isBundle() ? QStringLiteral("LOADED") : QStringLiteral("DELIVERED");
        else if (status == QLatin1String("refunded")) printedStatus = QStringLiteral("REFUNDED");
        else
            printedStatus =
                isBundle() ? QStringLiteral("WAITING TO BE LOADED") : QStringLiteral("CODE ON ITS WAY");
    }
    Json card = {{"name", JsonRead::utf8(title)}, {"category", JsonRead::utf8(category)}};
    if (isBundle()) {
        card["label"] = "NUMBER";
        card["secret_code"] = JsonRead::utf8(number);
    } else {
        card["secret_code"] = JsonRead::utf8(secretCode);
        card["card_number"] = JsonRead::utf8(cardNumber);
    }
    card["status"] = JsonRead::utf8(printedStatus);
    return card;
}

QString PurchaseEntry::receiptTotal() const {
    if (!isBundle() && isReceivedGift()) return QStringLiteral("GIFT");
    return CurrencyService::format(price);
}

// ---- its card

namespace {

// A wrapped plain text, laid out once per width however often it is asked.
QLabel* wrappedLabel(const QString& name, QWidget* parent) {
    auto* label = new PlainTextLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The 40-pixel circle on the brand gradient with the entry's white sign.
class HistoryEntryCard::Emblem : public QWidget {
public:
    Emblem(const PurchaseEntry& e, QWidget* parent) : QWidget(parent) {
        setFixedSize(40, 40);
        if (e.isGift()) m_glyph = Glyph::Gift;
        else if (e.isBundle()) m_icon = HomeIcon::Tag;
        else if (e.isCardRequest()) m_glyph = Glyph::Bolt;
        else m_icon = HomeIcon::Ticket;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::brandGradient(r));
        p.drawEllipse(r);
        const QRectF sign = r.adjusted(10, 10, -10, -10);
        if (m_glyph != Glyph::None) paintGlyph(p, m_glyph, sign, Qt::white);
        else paintHomeIcon(p, m_icon, sign, Qt::white);
    }

private:
    Glyph m_glyph = Glyph::None;
    HomeIcon m_icon = HomeIcon::Ticket;
};

HistoryEntryCard::HistoryEntryCard(PurchaseEntry entry, QWidget* parent)
    : View(parent), m_entry(std::move(entry)) {
    setObjectName(QStringLiteral("history_entry"));
    const PurchaseEntry& e = m_entry;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Large));
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(Theme::space(Space::Row));
    m_emblem = new Emblem(e, this);
    head->addWidget(m_emblem, 0, Qt::AlignVCenter);
    m_title = wrappedLabel(QStringLiteral("history_entry_title"), this);
    Theme::text(m_title, TextRole::ItemTitle, ColorRole::Ink);
    TextDirection::markOutside(m_title);
    head->addWidget(m_title, 1, Qt::AlignVCenter);
    if (!e.isReceivedGift()) {
        m_price = StartStyles::plainLabel(QStringLiteral("history_price"), this);
        Theme::text(m_price, TextRole::ItemName, ColorRole::Deep);
        m_price->setLayoutDirection(Qt::LeftToRight);
        head->addWidget(m_price, 0, Qt::AlignVCenter);
    } else {
        m_badge = StartStyles::plainLabel(QStringLiteral("history_gift_badge"), this);
        Theme::text(m_badge, TextRole::Badge, ColorRole::Pink);
        head->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    col->addLayout(head);

    if (e.isGift()) {
        col->addSpacing(Theme::space(Space::Medium));
        m_giftBox = new Fill(Motion::withOpacity(kPink, 0.08), 12, this);
        m_giftBox->setObjectName(QStringLiteral("history_gift_box"));
        auto* giftCol = new QVBoxLayout(m_giftBox);
        giftCol->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
        giftCol->setSpacing(Theme::space(Space::Tight));
        m_giftLine = wrappedLabel(QStringLiteral("history_gift_line"), m_giftBox);
        Theme::text(m_giftLine, TextRole::LabelStrong, ColorRole::Pink);
        giftCol->addWidget(m_giftLine);
        if (!e.giftMessage.isEmpty()) {
            m_giftMessage = wrappedLabel(QStringLiteral("history_gift_message"), m_giftBox);
            Theme::text(m_giftMessage, TextRole::Detail, ColorRole::Pink);
            TextDirection::markOutside(m_giftMessage);
            giftCol->addWidget(m_giftMessage);
        }
        col->addWidget(m_giftBox);
    }
    col->addSpacing(Theme::space(Space::Wide));

    auto* fields = new QVBoxLayout;
    fields->setSpacing(0);
    if (!e.cardNumber.isEmpty()) {
        auto* f = new ToviraCopyableCodeField(AppLanguage::translate(Tk::card_number), e.cardNumber,
                                              Glyph::AddCard, false, this);
        f->setObjectName(QStringLiteral("history_card_number"));
        fields->addWidget(f);
    }
    if (!e.secretCode.isEmpty()) {
        auto* f = new ToviraCopyableCodeField(AppLanguage::translate(Tk::secret_code), e.secretCode, Glyph::Key,
                                              true, this);
        f->setObjectName(QStringLiteral("history_secret_code"));
        fields->addWidget(f);
    }
    if (Esim::isCode(e.secretCode)) {
        fields->addSpacing(Theme::space(Space::Medium));
        fields->addWidget(new EsimPanel(e.secretCode, this));
    }
    if (e.isBundle() && !e.number.isEmpty()) {
        const QString label =
            e.numberLabel.isEmpty() ? AppLanguage::translate(Tk::bundle_number_default) : e.numberLabel;
        auto* f = new ToviraCopyableCodeField(label, e.number, Glyph::Phone, false, this);
        f->setObjectName(QStringLiteral("history_number"));
        fields->addWidget(f);
    }
    col->addLayout(fields);

    if (e.isBundle() || e.isCardRequest()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(Theme::margins(Space::None, Space::Medium, Space::None, Space::None));
        row->setSpacing(Theme::space(Space::Gap));
        m_pill = StartStyles::plainLabel(QStringLiteral("history_status"), this);
        Theme::text(m_pill, TextRole::Pill);
        row->addWidget(m_pill, 0, Qt::AlignVCenter);
        if (!e.note.isEmpty()) {
            m_note = wrappedLabel(QStringLiteral("history_note"), this);
            Theme::text(m_note, TextRole::Meta, ColorRole::Muted);
            TextDirection::markOutside(m_note);
            row->addWidget(m_note, 1, Qt::AlignVCenter);
        } else {
            row->addStretch(1);
        }
        col->addLayout(row);
    }

    if (!e.createdAt.isEmpty() || e.isPrintable()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(Theme::margins(Space::None, Space::Medium, Space::None, Space::None));
        row->setSpacing(Theme::space(Space::Gap));
        m_date = StartStyles::plainLabel(QStringLiteral("history_date"), this);
        Theme::text(m_date, TextRole::Meta, ColorRole::Muted);
        m_date->setLayoutDirection(Qt::LeftToRight);
        row->addWidget(m_date, 1, Qt::AlignVCenter);
        if (e.isPrintable()) {
            // The total is formatted at the tap, at the rate of that moment.
            m_print = new PosPrintButton(
                [this]() -> QCoro::Task<> {
                    QList<Json> cards;
                    cards.push_back(m_entry.receiptCard());
                    return printOnPos(this, cards, m_entry.receiptTotal(), m_entry.receiptHeading());
                },
                true, this);
            m_print->setObjectName(QStringLiteral("history_print"));
            row->addWidget(m_print, 0, Qt::AlignVCenter);
        }
        col->addLayout(row);
    }
    refresh();
}

QColor HistoryEntryCard::statusColor(const QString& status) {
    if (status == QLatin1String("done")) return QColor(0x059669);
    if (status == QLatin1String("refunded")) return QColor(0xEF4444);
    return QColor(0xB45309);
}

QString HistoryEntryCard::statusText() const {
    const QString prefix =
        m_entry.isCardRequest() ? QStringLiteral("creq_status_") : QStringLiteral("bundle_status_");
    return AppLanguage::translate(prefix +
                                  (m_entry.status.isEmpty() ? QStringLiteral("pending") : m_entry.status));
}

void HistoryEntryCard::refresh() {
    const PurchaseEntry& e = m_entry;
    m_title->setText(e.title);
    if (m_price) {
        m_price->setText(CurrencyService::format(e.price));
    }
    if (m_badge) {
        m_badge->setText(QStringLiteral("\U0001F381 ") + AppLanguage::translate(Tk::gift_badge));
    }
    if (m_giftLine) {
        m_giftLine->setText(
            e.isReceivedGift()
                ? AppLanguage::translate(Tk::gift_from) + QLatin1Char(' ') + TextDirection::isolate(e.giftFrom)
                : AppLanguage::translate(Tk::gift_to) + QLatin1Char(' ') + TextDirection::isolate(e.giftTo));
    }
    if (m_giftMessage) {
        m_giftMessage->setText(QStringLiteral("\u00AB") + e.giftMessage + QStringLiteral("\u00BB"));
    }
    if (m_pill) {
        const QColor c = statusColor(e.status);
        m_pill->setText(statusText());
        m_pill->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:9px;padding:3px 10px;}")
                                  .arg(c.name(), Motion::withOpacity(c, 0.12).name(QColor::HexArgb)));
    }
    if (m_note) {
        m_note->setText(e.note);
    }
    if (m_date) {
        m_date->setText(e.createdAt.isEmpty() ? QString() : formatPurchaseDate(e.createdAt));
    }
    View::refresh();
}

void HistoryEntryCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Motion::withOpacity(ToviraTheme::purple(), 0.10), 1.0));
    p.setBrush(ToviraTheme::surface());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Card),
                      Theme::radius(Radius::Card));
}

QString HistoryEntryCard::formatPurchaseDate(const QString& text) {
    QString s = text;
    if (!s.contains(QLatin1Char('T'))) {
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        if (blank >= 0) s[blank] = QLatin1Char('T');
    }
    if (!s.endsWith(QLatin1Char('Z'))) s += QLatin1Char('Z');
    // After the "Z" an offset or a missing time no longer reads.
    const auto when = s.trimmed() == s ? AppDates::parse(s) : std::nullopt;
    if (!when) return text;
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = when->toLocalTime();
    const int hour = local.time().hour();
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QLatin1String(months[local.date().month() - 1]) + QLatin1Char(' ') +
           QString::number(local.date().day()) + QStringLiteral(", ") + QString::number(local.date().year()) +
           QStringLiteral(" \u00B7 ") + QString::number(h12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(local.time().minute(), 2, 10, QLatin1Char('0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}
