#include "receipts/activity_receipt.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/session.h"
#include "receipts/activity_badges.h"
#include "receipts/receipt_service.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"
#include "toolkit/text_direction.h"

using namespace ActivityText;

namespace {

// Not `tr`: inside a QObject that name is Qt's own.
QString txt(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }
bool in(const QString& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == QLatin1String(k)) return true;
    return false;
}

const QColor kGreen(0x059669);
const QColor kOrange(0xF97316);
const QColor kAmber(0xF59E0B);
const QColor kPink(0xDB2777);
const QString kRule = QString(16, QChar(0x2014));

ReceiptLine outside(const QString& label, const QString& value) {
    ReceiptLine line{label, value};
    line.outside = true;
    return line;
}

void showSnack(QWidget* w, const QString& text) {
    SnackBarHost* host = SnackBarHost::of(w);
    if (!host) return;
    SnackBarOptions options;
    options.text = text;
    host->show(std::move(options));
}

}  // namespace

ReceiptGroups activityReceiptLines(const ActivityEntry& e) {
    const QString kind = e.kind;
    const QString name = e.name;
    const QString phone = e.phone;
    const QString product = e.product;
    const QString category = e.category;
    const QString reference = e.reference;
    const QString title = e.title;
    const QString note = e.note;
    const StatusLook st = statusLook(e);

    QList<ReceiptLine> what;
    what.append({txt("rcpt_type"), typeName(e)});
    what.append({txt("det_status"), st.text, false, false, st.colour});
    if (in(kind, {"sent", "gift_sent"}) && !name.isEmpty()) what.append(outside(txt("det_to"), name));
    if (in(kind, {"received", "gift_received"}) && !name.isEmpty()) what.append(outside(txt("det_from"), name));
    if (!phone.isEmpty()) what.append({txt("det_phone"), phone, true, false, {}, true});
    if (!product.isEmpty()) what.append(outside(txt("rcpt_product"), product));
    if (!category.isEmpty()) what.append({txt("rcpt_category"), categoryName(category)});
    if (kind == u"bundle" && !reference.isEmpty())
        what.append({txt("rcpt_number"), reference, true, false, {}, true});
    if (kind == u"voucher") what.append({txt("det_code"), title, true});
    if (in(kind, {"gaming_entry", "gaming_win"})) what.append({txt("rcpt_round"), title, true});
    if (kind == u"milestone_gift") {
        what.append({txt("rcpt_cards_bought"), title, true});
        if (e.offer) what.append({QString(), txt("gift_offer"), false, false, kAmber});
    }
    if (kind == u"deposit") {
        what.append(outside(txt("det_method"), title));
        if (!reference.isEmpty()) what.append({txt("det_reference"), reference, true, false, {}, true});
    }
    if (kind == u"payout") {
        what.append(outside(txt(e.payoutKind == u"bank" ? "det_method" : "det_receiver"), title));
        if (!reference.isEmpty()) what.append({txt("det_account"), reference, true, false, {}, true});
    }

    QList<ReceiptLine> money;
    const char* amountKey = kind == u"sent"       ? "det_amount_sent"
                            : kind == u"received" ? "det_amount_received"
                                                  : "det_amount";
    money.append({txt(amountKey), ActivityText::money(e.amount, e.amountIqd), true});
    const double fee = e.fee;
    const bool feeLine = in(kind, {"sent", "voucher", "topup", "saving_in", "saving_out", "payout"}) ||
                         (kind == u"deposit" && e.status == u"approved") || fee > 0;
    if (feeLine) {
        if (fee > 0) money.append({txt("fee_label"), CurrencyService::format(fee), true, false, kOrange});
        else money.append({txt("fee_label"), txt("no_fee")});
    }
    const int sign = activitySign(e);
    if (sign != 0 && e.total) {
        money.append({txt(sign < 0 ? "det_taken" : "det_added"), signedAmount(e), true, true,
                      sign < 0 ? QColor() : kGreen});
    } else {
        money.append({txt("rcpt_balance_effect"), txt("rcpt_no_change")});
    }
    if (kind == u"gift_received") money.append({QString(), txt("rcpt_gift_note"), false, false, kPink});

    QList<ReceiptLine> when;
    if (!note.isEmpty()) {
        const char* key = in(kind, {"deposit", "payout", "bundle", "card_request"}) ? "det_admin_note"
                          : in(kind, {"adjust_add", "adjust_sub"})                  ? "rcpt_reason"
                          : in(kind, {"gift_sent", "gift_received"})                ? "rcpt_message"
                                                                                    : "det_note";
        when.append(outside(txt(key), note));
    }
    when.append({txt("det_time"), ActivityText::when(e), true});
    if (const QString decided = e.decidedAt; !decided.isEmpty())
        when.append({txt("rcpt_decided"), AppDates::shortText(decided), true});
    if (const QString no = receiptNo(e); !no.isEmpty()) when.append({txt("det_ref"), no, true, true, {}, true});
    return {what, money, when};
}

QString activityReceiptText(const ActivityEntry& entry, const ReceiptGroups& groups) {
    QStringList lines;
    lines << QStringLiteral("Tovira \u2014 ") + txt("rcpt_title") << signedAmount(entry) << kRule;
    for (const QList<ReceiptLine>& group : groups) {
        for (const ReceiptLine& l : group)
            lines << (l.label.isEmpty() ? l.value : l.label + QStringLiteral(": ") + l.value);
        lines << kRule;
    }
    lines << ApiConfig::shopDomain();
    return lines.join(u'\n');
}

namespace {

// A dashed rule: strokes 5 long every 9, 1.2 wide, at half height.
class DashedLine : public QWidget {
public:
    explicit DashedLine(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("receipt_dashes"));
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(ToviraTheme::border(), 1.2));
        const qreal y = height() / 2.0;
        for (int x = 0; x < width(); x += 9) p.drawLine(QPointF(x, y), QPointF(std::min(x + 5, width()), y));
    }
};

// The tear line with the two bites out of the ticket's sides.
class Perforation : public QWidget {
public:
    explicit Perforation(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("receipt_perforation"));
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal y = height() / 2.0;
        p.setPen(QPen(ToviraTheme::border(), 1.2));
        for (int x = 22; x < width() - 22; x += 9)
            p.drawLine(QPointF(x, y), QPointF(std::min(x + 5, width() - 22), y));
        p.setBrush(ToviraTheme::page());
        p.setPen(QPen(ToviraTheme::border(), 1));
        p.drawEllipse(QPointF(0, y), 11, 11);
        p.drawEllipse(QPointF(width(), y), 11, 11);
    }
};

// A copyable value: the text and a small copy icon; a click or Enter copies.
class CopyValue : public QAbstractButton {
public:
    CopyValue(const ReceiptLine& line, QWidget* parent) : QAbstractButton(parent), m_line(line) {
        setObjectName(QStringLiteral("receipt_copy_value"));
        setText(line.value);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        connect(this, &QAbstractButton::clicked, this, [this] {
            Clipboard::setText(m_line.value);
            Haptics::selectionClick();
            showSnack(this, m_line.label + u' ' + txt("copied_suffix"));
        });
    }
    QFont valueFont() const { return Theme::font(m_line.strong ? TextRole::ListHeading : TextRole::Notice); }
    QSize sizeHint() const override {
        const QFontMetrics fm(valueFont());
        return {fm.horizontalAdvance(text()) + 15 + 6 + 8, std::max(fm.height(), 15) + 6};
    }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Motion::withOpacity(ToviraTheme::ink(), isDown() ? 0.10 : 0.05));
            p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Chip), Theme::radius(Radius::Chip));
        }
        if (hasFocus()) {
            p.setPen(QPen(ToviraTheme::focusRing(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::radius(Radius::Close),
                              Theme::radius(Radius::Close));
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The icon after the value: at the end edge.
        const QRectF icon(rtl ? 4 : width() - 4 - 15, (height() - 15) / 2.0, 15, 15);
        paintGlyph(p, Glyph::Copy, icon, ToviraTheme::purple());
        const QRect textBox = rtl ? rect().adjusted(4 + 15 + 6, 0, -4, 0) : rect().adjusted(4, 0, -4 - 15 - 6, 0);
        p.setFont(valueFont());
        p.setPen(m_line.colour.isValid() ? m_line.colour : ToviraTheme::ink());
        int flags = int(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight));
        if (m_line.ltr) flags |= Qt::TextForceLeftToRight;
        p.drawText(textBox, flags, QFontMetrics(valueFont()).elidedText(text(), Qt::ElideMiddle, textBox.width()));
    }

private:
    ReceiptLine m_line;
};

// One receipt line: label on the start side (5 parts), value at the end (6).
class ReceiptRow : public QWidget {
public:
    ReceiptRow(const ReceiptLine& line, QWidget* parent) : QWidget(parent), m_line(line) {
        setObjectName(QStringLiteral("receipt_line"));
        auto* lay = new QHBoxLayout(this);
        if (line.label.isEmpty()) {
            lay->setContentsMargins(Theme::margins(Space::None, Space::Gap));
            m_value = new QLabel(line.value, this);
            m_value->setTextFormat(Qt::PlainText);
            m_value->setWordWrap(true);
            m_value->setAlignment(Qt::AlignCenter);
            lay->addWidget(m_value);
            return;
        }
        lay->setContentsMargins(Theme::margins(Space::None, Space::Snug));
        lay->setSpacing(Theme::space(Space::Medium));
        m_label = new QLabel(line.label, this);
        m_label->setObjectName(QStringLiteral("receipt_label"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        lay->addWidget(m_label, 5, Qt::AlignTop);
        if (line.copyable) {
            m_copy = new CopyValue(line, this);
            lay->addWidget(m_copy, 6, Qt::AlignTop);
        } else {
            m_value = new QLabel(line.value, this);
            m_value->setTextFormat(Qt::PlainText);
            m_value->setWordWrap(true);
            if (line.ltr) {
                m_value->setLayoutDirection(Qt::LeftToRight);
                // The end side of the sheet, whichever way its text runs.
                m_value->setAlignment(Qt::AlignTop | Qt::AlignAbsolute |
                                      (AppLanguage::isRtl() ? Qt::AlignLeft : Qt::AlignRight));
            } else {
                m_value->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
            }
            lay->addWidget(m_value, 6, Qt::AlignTop);
        }
        if (m_value) m_value->setObjectName(QStringLiteral("receipt_value"));
        if (m_value && line.outside) TextDirection::markOutside(m_value);
        restyle();
    }
    void restyle() {
        if (m_label)
            Theme::text(m_label, m_line.strong ? TextRole::Label : TextRole::Detail,
                        m_line.strong ? ColorRole::Ink : ColorRole::Muted);
        if (m_value) {
            const TextRole role = m_line.label.isEmpty() ? TextRole::SmallStrong
                                  : m_line.strong        ? TextRole::ListHeading
                                                         : TextRole::Notice;
            if (m_line.colour.isValid()) Theme::text(m_value, role, m_line.colour);
            else Theme::text(m_value, role, ColorRole::Ink);
        }
        if (m_copy) m_copy->update();
    }

private:
    ReceiptLine m_line;
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
    CopyValue* m_copy = nullptr;
};

// The head band's diagonal tint of the kind colour.
class HeadBand : public QWidget {
public:
    HeadBand(QColor kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
        setObjectName(QStringLiteral("receipt_head"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor base = ToviraTheme::lerp(m_kind, Qt::black, ToviraTheme::isDark() ? 0.25 : 0.05);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, Motion::withOpacity(base, 0.16));
        g.setColorAt(1, Motion::withOpacity(base, 0.04));
        p.fillRect(rect(), g);
    }

private:
    QColor m_kind;
};

class FootBand : public QLabel {
public:
    explicit FootBand(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("receipt_foot"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setContentsMargins(Theme::margins(Space::Row));
        Theme::text(this, TextRole::Hint, ColorRole::Muted);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(rect(), ToviraTheme::surfaceHigh());
        p.end();
        QLabel::paintEvent(e);
    }
};

// The card: surface, border, radius 26, its content clipped to it.
class Ticket : public QWidget {
public:
    explicit Ticket(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("receipt_ticket")); }
    QWidget* edge = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ToviraTheme::surface());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Hero),
                          Theme::radius(Radius::Hero));
    }
    void resizeEvent(QResizeEvent*) override {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Theme::radius(Radius::Hero), Theme::radius(Radius::Hero));
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        if (edge) {
            edge->setGeometry(rect());
            edge->raise();
        }
    }
};

// The border drawn over the clipped content.
class TicketEdge : public QWidget {
public:
    explicit TicketEdge(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ToviraTheme::border(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Hero),
                          Theme::radius(Radius::Hero));
    }
};

// Asks for the ticket's full height, up to what leaves the sheet at 92% of
// the window; beyond that the ticket scrolls.
class TicketScroll : public QScrollArea {
public:
    TicketScroll(int chrome, QWidget* parent) : QScrollArea(parent), m_chrome(chrome) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const QWidget* content = widget();
        if (!content || !content->layout()) return QScrollArea::sizeHint().height();
        const int natural = content->layout()->totalHeightForWidth(w);
        const QWidget* win = window();
        if (!win || win == this) return natural;
        return std::min(natural, std::max(160, int(win->height() * 0.92) - m_chrome));
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

private:
    int m_chrome;
};

}  // namespace

ActivityReceipt::ActivityReceipt(ActivityEntry entry, QWidget* parent) : View(parent), m_entry(std::move(entry)) {
    setObjectName(QStringLiteral("activity_receipt"));
    m_groups = activityReceiptLines(m_entry);
    build();
    refresh();
}

void ActivityReceipt::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Theme::margins(Space::Large, Space::Spread, Space::Large, Space::Large));
    outer->setSpacing(Theme::space(Space::Wide));

    auto* ticket = new Ticket(this);
    m_ticket = ticket;
    auto* t = new QVBoxLayout(m_ticket);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(0);

    const Look l = look(m_entry.kind, m_entry.status);
    auto* head = new HeadBand(l.colour, m_ticket);
    auto* h = new QVBoxLayout(head);
    h->setContentsMargins(Theme::margins(Space::Roomy, Space::Roomy, Space::Roomy, Space::Large));
    h->setSpacing(Theme::space(Space::Gap));
    auto* brand = new QHBoxLayout;
    brand->setSpacing(Theme::space(Space::Gap));
    brand->addStretch();
    auto* logoHolder = new QWidget(head);
    logoHolder->setFixedSize(26, 26);
    auto* logo = new ToviraLogo(22, logoHolder);
    logo->move(2, 2);
    brand->addWidget(logoHolder);
    auto* title = new QLabel(head);
    title->setObjectName(QStringLiteral("receipt_brand"));
    title->setTextFormat(Qt::PlainText);
    Theme::text(title, TextRole::Small, ColorRole::Muted);
    brand->addWidget(title);
    brand->addStretch();
    h->addLayout(brand);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addStretch();
    auto* badgeHolder = new QWidget(head);
    badgeHolder->setFixedSize(74, 72);
    QWidget* badge = activityLeading(m_entry, 64, badgeHolder);
    badge->move(5, 4);
    badgeRow->addWidget(badgeHolder);
    badgeRow->addStretch();
    h->addLayout(badgeRow);
    auto* headline = new QLabel(shownLabel(m_entry), head);
    headline->setObjectName(QStringLiteral("receipt_headline"));
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    headline->setAlignment(Qt::AlignCenter);
    Theme::text(headline, TextRole::ReceiptHeadline, ColorRole::Ink);
    h->addWidget(headline);
    auto* amount = new QLabel(head);
    amount->setObjectName(QStringLiteral("receipt_amount"));
    amount->setTextFormat(Qt::PlainText);
    amount->setLayoutDirection(Qt::LeftToRight);
    amount->setAlignment(Qt::AlignCenter);
    h->addWidget(amount);
    const StatusLook st = statusLook(m_entry);
    auto* pill = new ActivityPill(st.text, st.colour, true, head);
    h->addWidget(pill, 0, Qt::AlignHCenter);
    t->addWidget(head);

    t->addWidget(new Perforation(m_ticket));

    auto* body = new QWidget(m_ticket);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(Theme::margins(Space::Roomy, Space::Tight, Space::Roomy, Space::Row));
    b->setSpacing(0);
    for (int i = 0; i < m_groups.size(); ++i) {
        if (i > 0) {
            b->addSpacing(Theme::space(Space::Gap));
            b->addWidget(new DashedLine(body));
            b->addSpacing(Theme::space(Space::Gap));
        }
        for (const ReceiptLine& line : m_groups[i]) b->addWidget(new ReceiptRow(line, body));
    }
    t->addWidget(body);
    t->addWidget(new FootBand(m_ticket));
    ticket->edge = new TicketEdge(m_ticket);

    // Margins, the gap and the buttons: what the sheet holds besides the ticket.
    m_scroll = new TicketScroll(28 + 16 + 14 + 46 + 4, this);
    m_scroll->setObjectName(QStringLiteral("receipt_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QString());
    m_scroll->setWidget(m_ticket);
    m_scroll->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::space(Space::Row));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("rcpt_copy"));
    m_copy->setProperty("variant", QStringLiteral("outlined"));
    m_share = new QPushButton(this);
    m_share->setObjectName(QStringLiteral("rcpt_share"));
    m_share->setProperty("variant", QStringLiteral("filled"));
    for (QPushButton* btn : {m_copy, m_share}) {
        btn->setMinimumHeight(46);
        btn->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(btn, 1);
    }
    outer->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &ActivityReceipt::copyText);
    connect(m_share, &QPushButton::clicked, this, [this] { sharePdf(); });
}

void ActivityReceipt::refresh() {
    const int sign = activitySign(m_entry);
    if (auto* title = findChild<QLabel*>(QStringLiteral("receipt_brand"))) {
        title->setText(txt("rcpt_title"));
    }
    if (auto* amount = findChild<QLabel*>(QStringLiteral("receipt_amount"))) {
        amount->setText(signedAmount(m_entry));
        Theme::text(amount, TextRole::HeroAmount, activityAmountColour(sign));
    }
    if (auto* foot = findChild<QLabel*>(QStringLiteral("receipt_foot"))) {
        foot->setText(txt("rcpt_footer") + QStringLiteral(" \u00B7 ") + ApiConfig::shopDomain());
    }
    m_copy->setText(txt("rcpt_copy"));
    m_copy->setIcon(QIcon(glyphPixmap(Glyph::Copy, ToviraTheme::purpleDeep(), 18, devicePixelRatioF())));
    m_share->setText(txt("rcpt_share"));
    m_share->setIcon(QIcon(glyphPixmap(Glyph::Receipt, Qt::white, 18, devicePixelRatioF())));
    for (QWidget* w : findChildren<QWidget*>()) w->update();
    update();
}

int ActivityReceipt::heightForWidth(int w) const { return layout()->totalHeightForWidth(w); }

QSize ActivityReceipt::sizeHint() const { return {400, heightForWidth(400)}; }

void ActivityReceipt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 28;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    p.setClipRect(rect());
    p.fillPath(path, ToviraTheme::page());
    p.setPen(Qt::NoPen);
    p.setBrush(Motion::withOpacity(ToviraTheme::ink(), 0.28));
    p.drawRoundedRect(QRectF(width() / 2.0 - 18, 10, 36, 4), Theme::radius(Radius::Hair),
                      Theme::radius(Radius::Hair));
}

void ActivityReceipt::copyText() {
    Clipboard::setText(activityReceiptText(m_entry, m_groups));
    Haptics::selectionClick();
    showSnack(this, txt("rcpt_copied"));
}

QCoro::Task<> ActivityReceipt::sharePdf() {
    QPointer<ActivityReceipt> self(this);
    TransactionReceipt r;
    r.brandSubtitle = txt("rcpt_title");
    r.heading = label(m_entry);
    r.signedAmount = signedAmount(m_entry);
    r.status = statusLook(m_entry).text;
    r.receiptNo = receiptNo(m_entry);
    if (r.receiptNo.isEmpty()) r.receiptNo = QStringLiteral("AC");
    r.time = AppDates::parse(m_entry.at).value_or(Clock::now());
    r.customerLabel = txt("rcpt_customer");
    r.customerName = Session::getCurrentUserName();
    r.footer = txt("rcpt_footer");
    for (const QList<ReceiptLine>& group : m_groups) {
        LabelValues pairs;
        for (const ReceiptLine& l : group) pairs.append({l.label, l.value});
        r.groups.append(pairs);
    }
    const QString error = co_await ReceiptService::shareTransactionPdf(std::move(r));
    if (error.isEmpty() || !self) co_return;
    // Only while the sheet is still the one shown.
    Navigator* nav = Navigator::of(self);
    if (nav && nav->isCurrent(self)) showSnack(self, txt("transfer_history_load_failed"));
}
