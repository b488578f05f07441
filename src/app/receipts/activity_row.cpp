/*
 * Builds one wallet activity row, paints it and opens its receipt sheet when it is activated. Only
 * the badge and the optional pill are child widgets; the texts are drawn in paintEvent(), so
 * place() and paintEvent() both start from textRect() to keep the two in step. The const getters
 * supply words and colours and fill mutable caches, which check their own inputs except for the
 * time, cleared by refresh(). A click or key emits activated(), which the constructor has
 * connected to open().
 */
#include "receipts/activity_row.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "receipts/activity_receipt.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

using namespace ActivityText;

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kBadge = 44;
constexpr int kGap = 12;
const QColor kOrange(0xF97316);

bool rtlOf(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

}  // namespace

ActivityRow::ActivityRow(ActivityEntry entry, bool timeOnly, QWidget* parent)
    : View(parent), m_entry(std::move(entry)), m_timeOnly(timeOnly) {
    setObjectName(QStringLiteral("activity_row"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_leading = activityLeading(m_entry, kBadge, this);
    const QString st = m_entry.status;
    // The choice is made once, here: refresh() gives an existing pill a new look but never creates
    // or removes one.
    if (st != u"done" && st != u"approved" && st != u"paid") {
        const StatusLook s = statusLook(m_entry);
        m_pill = new ActivityPill(s.text, s.colour, false, this);
    }
    connect(this, &ActivityRow::activated, this, &ActivityRow::open);
}

QString ActivityRow::headline() const { return shownLabel(m_entry); }

// An empty result is meaningful: without a pill, paintEvent() then centres the headline alone.
// Cards join the type with the reference (for a bundle) or the category name. Other entries show
// the first filled field of phone, note and reference, and fall back to the type unless the
// headline already contains it.
QString ActivityRow::subtitle() const {
    const QString type = typeName(m_entry);
    if (activityIsCard(m_entry)) {
        const QString kind = m_entry.kind;
        const QString extra = kind == u"bundle" ? m_entry.reference : categoryName(m_entry.category);
        return extra.isEmpty() ? type : type + QStringLiteral(" \u00B7 ") + extra;
    }
    for (const QString* v : {&m_entry.phone, &m_entry.note, &m_entry.reference})
        if (!v->isEmpty()) return *v;
    if (headline().contains(type)) return {};
    return type;
}

QString ActivityRow::amountText() const { return signedAmount(m_entry); }
QColor ActivityRow::amountColour() const { return activityAmountColour(activitySign(m_entry)); }

bool ActivityRow::amountStruck() const {
    const QString st = m_entry.status;
    return st == u"rejected" || st == u"cancelled" || st == u"refunded";
}

QString ActivityRow::secondLine() const {
    const double fee = m_entry.fee;
    // A fee takes the place of the time; zero or less counts as no fee.
    if (fee > 0) return AppLanguage::translate(QStringLiteral("fee_label")) + u' ' + CurrencyService::format(fee);
    // The entry's time never changes; reading it parses a date.
    if (m_time.isNull()) m_time = when(m_entry, m_timeOnly);
    return m_time;
}

// Uses the same test as secondLine(), so orange goes with the fee text and the muted colour with
// the time.
QColor ActivityRow::secondLineColour() const { return m_entry.fee > 0 ? kOrange : ToviraTheme::muted(); }

// The height is 44 + 2 * 10 + 4 = 68.
QSize ActivityRow::sizeHint() const { return {320, kBadge + 2 * kPadY + 4}; }
QSize ActivityRow::minimumSizeHint() const { return {160, sizeHint().height()}; }

void ActivityRow::refresh() {
    // secondLine() would otherwise keep the time as it was first formatted. The other caches
    // compare their words and fonts, so they need no reset. place() runs below because a new pill
    // text can change the pill's width.
    m_time = QString();
    if (m_pill) {
        const StatusLook s = statusLook(m_entry);
        m_pill->setLook(s.text, s.colour);
    }
    if (auto* v = qobject_cast<View*>(m_leading)) v->refresh();
    else m_leading->update();
    place();
    update();
}

namespace {
// The fonts are asked for on each use, so a changed theme font reaches the caches, which compare
// it and measure again.
QFont headFont() { return Theme::font(TextRole::RowLabel); }
QFont subFont() { return Theme::font(TextRole::Detail); }
QFont amountFont() { return Theme::font(TextRole::RowTitle); }
QFont smallFont() { return Theme::font(TextRole::Meta); }
}  // namespace

const QString& ActivityRow::fitted(Fitted& kept, const QString& text, const QFont& font, int room) const {
    // The starting room of -1 makes the first call miss, since callers pass zero or more. The
    // returned reference points into the slot, so it holds only until the next call with that
    // slot; headline and subtitle therefore have one each.
    if (kept.room != room || kept.text != text || kept.font != font) {
        kept.elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
        kept.text = text;
        kept.font = font;
        kept.room = room;
    }
    return kept.elided;
}

// The amount column's width: the wider of its two lines.
int ActivityRow::columnWidth() const {
    const QString amount = amountText();
    const QString second = secondLine();
    const QFont fonts[2] = {amountFont(), smallFont()};
    // The zero character keeps the two texts apart in the key: "12" with "3" and "1" with "23"
    // would otherwise look the same, although their widths can differ.
    const QString words = amount + QChar(0) + second;
    if (m_columnWidth < 0 || words != m_columnWords || fonts[0] != m_columnFonts[0] ||
        fonts[1] != m_columnFonts[1]) {
        m_columnWidth = std::max(QFontMetrics(fonts[0]).horizontalAdvance(amount),
                                 QFontMetrics(fonts[1]).horizontalAdvance(second));
        m_columnWords = words;
        m_columnFonts[0] = fonts[0];
        m_columnFonts[1] = fonts[1];
    }
    return m_columnWidth;
}

// The room between the badge and the amount column.
QRect ActivityRow::textRect() const {
    const int amountW = columnWidth();
    const int start = kPadX + kBadge + kGap;
    // In a row 320 wide with an 80 wide amount, the text starts at 68 and gets 320 - 68 - 12 - 80
    // - 12 = 148. Right to left, visualRect() mirrors this to start at 104. A row too narrow for
    // the amount gives width 0, not a negative one.
    const int w = std::max(0, width() - start - kGap - amountW - kPadX);
    const QRect logical(start, kPadY, w, height() - 2 * kPadY);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

// Needed after a resize and after a refresh, because the pill is limited to the text column, whose
// width depends on the amount.
void ActivityRow::place() {
    const QRect badge(kPadX, (height() - kBadge) / 2, kBadge, kBadge);
    m_leading->move(QStyle::visualRect(layoutDirection(), rect(), badge).topLeft());
    if (!m_pill) return;
    const QRect text = textRect();
    const QFontMetrics hm(headFont());
    // The same offset as the subtitle in paintEvent(), so pill and subtitle share a line. Change
    // both together.
    const int top = text.center().y() + 2;
    const QSize hint = m_pill->sizeHint();
    const int w = std::min(hint.width(), std::max(0, text.width()));
    const QRect logical(0, top, w, hint.height());
    // At the start of the text column.
    const int x = rtlOf(this) ? text.right() + 1 - w : text.left();
    // QRect::right() is the last column inside, hence the + 1 above: with text from 104 to 251 and
    // a pill 60 wide, x is 192 and the pill ends at 251.
    m_pill->setGeometry(x, logical.top(), w, hint.height());
    Q_UNUSED(hm);
}

void ActivityRow::resizeEvent(QResizeEvent*) { place(); }

void ActivityRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_pressed || m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(ToviraTheme::ink(), m_pressed ? 0.10 : 0.05));
        p.drawRoundedRect(card, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    }
    if (hasFocus()) {
        p.setPen(QPen(ToviraTheme::focusRing(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), Theme::radius(Radius::Soft), Theme::radius(Radius::Soft));
    }

    const QRect text = textRect();
    const QString sub = subtitle();
    // A pill counts as a second line even without a subtitle, so the headline moves up to make
    // room for it.
    const bool twoLines = m_pill || !sub.isEmpty();
    const QFontMetrics hm(headFont());
    const QFontMetrics sm(subFont());
    const int headTop = twoLines ? text.center().y() - hm.height() - 1 : text.center().y() - hm.height() / 2;
    // Absolute sides: texts forced left to right would otherwise turn
    // leading and trailing around.
    const bool rtl = rtlOf(this);
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment end = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight);
    p.setFont(headFont());
    p.setPen(ToviraTheme::ink());
    p.drawText(QRect(text.left(), headTop, text.width(), hm.height()), start,
               fitted(m_head, headline(), headFont(), text.width()));
    if (!sub.isEmpty()) {
        int left = text.left();
        int right = text.right();
        if (m_pill) {
            if (rtlOf(this)) right = m_pill->geometry().left() - 6;
            else left = m_pill->geometry().right() + 7;
        }
        // Both sides are inclusive, hence the + 1. Left to right, with text from 68 to 215 and a
        // pill ending at 127, the subtitle starts at 134 and is 82 wide. A pill that fills the
        // column leaves width 0.
        const QRect subRect(left, text.center().y() + 2, std::max(0, right - left + 1),
                            m_pill ? m_pill->height() : sm.height());
        const bool isCard = activityIsCard(m_entry);
        const bool ltr = sub == m_entry.phone || sub == m_entry.reference;
        p.setFont(subFont());
        p.setPen(ToviraTheme::muted());
        int flags = int(start);
        // A phone number or reference must not be reordered in a right-to-left language. Card
        // subtitles begin with the translated type, so they keep the row's direction.
        if (ltr && !isCard) flags |= Qt::TextForceLeftToRight;
        // A note is the server's or the user's words: their own direction.
        else if (!isCard && sub == m_entry.note)
            flags |= TextDirection::ownDirection(sub, layoutDirection()) == Qt::RightToLeft
                         ? Qt::TextForceRightToLeft
                         : Qt::TextForceLeftToRight;
        p.drawText(subRect, flags, fitted(m_sub, sub, subFont(), subRect.width()));
    }

    // The amount column at the end side.
    const QFontMetrics am(amountFont());
    const QFontMetrics smallM(smallFont());
    const int endW = width() - 2 * kPadX;
    // The column spans the whole padded row and the end alignment pushes the texts to its side;
    // textRect() has already subtracted their measured width.
    const QRect column =
        QStyle::visualRect(layoutDirection(), rect(), QRect(kPadX, kPadY, endW, height() - 2 * kPadY));
    QFont af = amountFont();
    af.setStrikeOut(amountStruck());
    p.setFont(af);
    p.setPen(amountColour());
    // The two lines sit around this middle: the amount ends just above it, the fee or time starts
    // 2 below.
    const int mid = column.center().y();
    p.drawText(QRect(column.left(), mid - am.height() - 1, column.width(), am.height()),
               int(end) | Qt::TextForceLeftToRight, amountText());
    p.setFont(smallFont());
    p.setPen(secondLineColour());
    // The time reads left to right; the fee text is a phrase of the language.
    const bool fee = m_entry.fee > 0;
    // The marks around the fee embed it left to right, so its digits and sign keep their order
    // inside a right-to-left phrase.
    p.drawText(QRect(column.left(), mid + 2, column.width(), smallM.height()),
               int(end) | (fee ? 0 : int(Qt::TextForceLeftToRight)),
               fee ? AppLanguage::translate(QStringLiteral("fee_label")) + QStringLiteral(" \u202A") +
                         CurrencyService::format(m_entry.fee) + QStringLiteral("\u202C")
                   : secondLine());
}

void ActivityRow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return View::mousePressEvent(e);
    m_pressed = true;
    update();
}

void ActivityRow::mouseReleaseEvent(QMouseEvent* e) {
    // A release counts only after a left press on this row that leaveEvent() has not cleared.
    if (e->button() != Qt::LeftButton || !m_pressed) return View::mouseReleaseEvent(e);
    m_pressed = false;
    update();
    // Releasing outside the row cancels the click. The pressed state is cleared first, so the row
    // is not left dark while the sheet opens.
    if (rect().contains(e->position().toPoint())) Q_EMIT activated();
}

void ActivityRow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT activated();
        return;
    }
    View::keyPressEvent(e);
}

void ActivityRow::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}
void ActivityRow::leaveEvent(QEvent*) {
    m_hover = false;
    m_pressed = false;
    update();
}
// The ring is drawn from hasFocus() alone, so a focus change needs nothing but a repaint.
void ActivityRow::focusInEvent(QFocusEvent*) { update(); }
void ActivityRow::focusOutEvent(QFocusEvent*) { update(); }

// The task is not awaited: a QCoro task starts at once and runs on by itself. The entry is copied
// into it, so it does not depend on the row staying alive.
void ActivityRow::open() { showActivityDetails(this, m_entry); }

QCoro::Task<> showActivityDetails(QWidget* context, ActivityEntry entry) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    // With no context or no navigator the task completes without showing anything, and no sheet
    // has been created yet.
    if (!nav) co_return;
    auto* sheet = new ActivityReceipt(std::move(entry));
    SheetOptions options;
    options.scrollControlled = true;
    // The sheet paints its own page colour and grab handle.
    options.transparent = true;
    co_await nav->showSheet(sheet, options);
}
