#include "theme/flow_parts.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_language.h"
#include "core/json.h"
#include "theme/amount_input.h"
#include "theme/decorations.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/flow_layout.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/lazy_column.h"
#include "toolkit/navigator.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);
const QColor kPink(0xDB, 0x27, 0x77);
const QColor kAmber(0xF5, 0x9E, 0x0B);

QString ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

QWidget* divider(QWidget* parent) {
    auto* d = new QWidget(parent);
    d->setObjectName(QStringLiteral("flow_divider"));
    d->setFixedHeight(1);
    d->setAutoFillBackground(true);
    return d;
}

void paintDivider(QWidget* d) {
    QPalette p = d->palette();
    p.setColor(QPalette::Window, ToviraTheme::border());
    d->setPalette(p);
}

bool isRtl(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

}  // namespace

// ---- FlowCard

FlowCard::FlowCard(QWidget* child, int padding, QWidget* parent) : View(parent), m_child(child) {
    setObjectName(QStringLiteral("flow_card"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(padding, padding, padding, padding);
    l->setSpacing(0);
    if (child) l->addWidget(child);
}

void FlowCard::paintEvent(QPaintEvent*) { RoundCard::paint(this, 22); }

// ---- FlowHint

FlowHint::FlowHint(QString text, QWidget* parent) : View(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("flow_hint"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(Theme::margins(Space::None, Space::None, Space::None, Space::Row));
    m_label = StartStyles::plainLabel(QStringLiteral("flow_hint_text"), this);
    Theme::text(m_label, TextRole::BodyPlain, ColorRole::Muted);
    m_label->setWordWrap(true);
    l->addWidget(m_label);
    refresh();
}

void FlowHint::setText(QString text) {
    m_text = std::move(text);
    refresh();
}

void FlowHint::refresh() { m_label->setText(m_text); }

// ---- FlowNotice

FlowNotice::FlowNotice(QString text, QWidget* parent) : View(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("flow_notice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::space(Space::Row), Theme::space(Space::Wide) + Theme::space(Space::Medium),
                            Theme::space(Space::Row), Theme::space(Space::Medium));
    row->setSpacing(Theme::space(Space::Gap));
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignTop);
    m_label = StartStyles::plainLabel(QStringLiteral("flow_notice_text"), this);
    Theme::text(m_label, TextRole::Label, ColorRole::Error);
    m_label->setWordWrap(true);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    refresh();
}

void FlowNotice::setText(QString text) {
    m_text = std::move(text);
    refresh();
}

void FlowNotice::refresh() {
    m_icon->setPixmap(glyphPixmap(Glyph::ErrorOutline, kRed, 19, devicePixelRatioF()));
    m_label->setText(m_text);
}

void FlowNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Motion::withOpacity(kRed, 0.09));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 14, 0, 0), Theme::radius(Radius::Tile),
                      Theme::radius(Radius::Tile));
}

// ---- FlowButton

FlowButton::FlowButton(QString label, std::function<void()> onPressed, Glyph icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_fade(new Animation(200, this, QEasingCurve(QEasingCurve::Linear))) {
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(52);
    m_fade->jumpTo(1.0);
    connect(m_fade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &FlowButton::onClicked);
    setOnPressed(std::move(onPressed));
    m_fadeFrom = m_fadeTo = m_onPressed ? 1.0 : 0.5;
}

void FlowButton::setLabel(QString label) {
    setText(label);
    update();
}

void FlowButton::setIcon(Glyph icon) {
    m_icon = icon;
    update();
}

void FlowButton::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

double FlowButton::opacity() const { return m_fadeFrom + (m_fadeTo - m_fadeFrom) * m_fade->progress(); }

void FlowButton::setOnPressed(std::function<void()> onPressed) {
    const double target = onPressed ? 1.0 : 0.5;
    m_onPressed = std::move(onPressed);
    if (target != m_fadeTo) {
        m_fadeFrom = opacity();
        m_fadeTo = target;
        m_fade->jumpTo(0.0);
        m_fade->forward();
    }
    updateInteractive();
}

void FlowButton::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        m_spinTick = FrameTicker::subscribe(this, [this](qint64) { update(); });
    } else if (m_spinTick) {
        FrameTicker::unsubscribe(m_spinTick);
        m_spinTick = 0;
    }
    updateInteractive();
}

void FlowButton::updateInteractive() {
    // Disabled while busy or without an action, yet drawn as the rules say.
    setEnabled(m_onPressed && !m_busy);
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void FlowButton::onClicked() {
    if (!m_onPressed || m_busy) return;
    auto action = m_onPressed;
    action();
}

QSize FlowButton::sizeHint() const { return {200, 52}; }

void FlowButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void FlowButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void FlowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    if (m_color) p.fillPath(shape, *m_color);
    else p.fillPath(shape, ToviraTheme::brandGradient(r));
    if (isEnabled() && (isDown() || m_hover))
        p.fillPath(shape, isDown() ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 28));
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), Theme::radius(Radius::Edge), Theme::radius(Radius::Edge));
    }
    if (m_busy) {
        const QRectF box(r.center() - QPointF(11, 11), QSizeF(22, 22));
        const int turn = int((Clock::monotonicMs() % 1000) * 360 / 1000);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(box.adjusted(1.2, 1.2, -1.2, -1.2), -turn * 16, 270 * 16);
        return;
    }
    const QFont f = Theme::font(TextRole::FlowButton);
    p.setFont(f);
    p.setPen(Qt::white);
    const QFontMetricsF fm(f);
    const bool withIcon = m_icon != Glyph::None;
    const double iconW = withIcon ? 20 + 8 : 0;
    const double maxText = std::max(0.0, r.width() - 32 - iconW);
    const QString label = fm.elidedText(text(), Qt::ElideRight, maxText);
    const double total = fm.horizontalAdvance(label) + iconW;
    const bool rtl = isRtl(this);
    double x = r.center().x() - total / 2;
    // Label first in reading order, then the icon.
    const QRectF textBox(rtl ? x + iconW : x, r.top(), fm.horizontalAdvance(label), r.height());
    p.drawText(textBox, Qt::AlignCenter, label);
    if (withIcon) {
        const double ix = rtl ? x : x + total - 20;
        paintGlyph(p, m_icon, QRectF(ix, r.center().y() - 10, 20, 20), Qt::white, rtl);
    }
}

// ---- FlowProgress

FlowProgress::FlowProgress(QWidget* parent)
    : QWidget(parent), m_anim(new Animation(300, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("flow_progress"));
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim->jumpTo(1.0);
    connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

QColor FlowProgress::target(int i) const { return i <= m_current ? m_color : Motion::withOpacity(m_color, 0.14); }

QColor FlowProgress::segmentColor(int i) const {
    if (i < 0 || i >= m_count) return {};
    const QColor to = target(i);
    if (size_t(i) >= m_from.size() || !m_from[size_t(i)].isValid()) return to;
    const QColor from = m_from[size_t(i)];
    const double t = m_anim->progress();
    auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor c;
    c.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
              mix(from.alphaF(), to.alphaF()));
    return c;
}

void FlowProgress::set(int count, int current, const QColor& color) {
    if (count == m_count && current == m_current && color == m_color) return;
    std::vector<QColor> now;
    for (int i = 0; i < count; ++i) now.push_back(i < m_count ? segmentColor(i) : QColor());
    const bool first = m_count == 0;
    m_count = count;
    m_current = current;
    m_color = color;
    m_from = std::move(now);
    if (first) m_anim->jumpTo(1.0);
    else {
        m_anim->jumpTo(0.0);
        m_anim->forward();
    }
    update();
}

void FlowProgress::paintEvent(QPaintEvent*) {
    if (m_count <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double gap = 6;
    const double w = (width() - gap * (m_count - 1)) / m_count;
    for (int i = 0; i < m_count; ++i) {
        QRectF seg(i * (w + gap), 0, w, height());
        seg = QStyle::visualRect(layoutDirection(), rect(), seg.toRect());
        p.setBrush(segmentColor(i));
        p.drawRoundedRect(seg, height() / 2.0, height() / 2.0);
    }
}

// ---- FlowAmountInput

class FlowAmountInput::AmountChip : public QAbstractButton {
public:
    AmountChip(qint64 value, QWidget* parent)
        : QAbstractButton(parent),
          amount(value),
          m_anim(new Animation(180, this, QEasingCurve(QEasingCurve::Linear))) {
        setObjectName(QStringLiteral("amount_chip_") + QString::number(value));
        setText(FlowAmountInput::commas(double(value)));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setLayoutDirection(Qt::LeftToRight);
        m_anim->jumpTo(0.0);
        connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void setSelected(bool on, const QColor& accent) {
        m_accent = accent;
        if (on == selected) return update();
        selected = on;
        m_anim->animateTo(on ? 1.0 : 0.0);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(Theme::font(TextRole::Action));
        return {fm.horizontalAdvance(text()) + 32, 38};
    }
    qint64 amount;
    bool selected = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double t = m_anim->progress();
        const double s = isDown() ? PressableScale::kPressedScale : 1.0;
        QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        r = QRectF(r.center() - QPointF(r.width() * s / 2, r.height() * s / 2), r.size() * s);
        p.setPen(hasFocus() ? QPen(ToviraTheme::purpleDeep(), 1.5) : QPen(Qt::NoPen));
        p.setBrush(ToviraTheme::lerp(ToviraTheme::surfaceHigh(), m_accent, t));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        if (underMouse() && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Motion::withOpacity(ToviraTheme::ink(), isDown() ? 0.12 : 0.06));
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        p.setFont(Theme::font(TextRole::Action));
        p.setPen(ToviraTheme::lerp(ToviraTheme::ink(), Qt::white, t));
        p.drawText(r, Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    Animation* m_anim;
    QColor m_accent;
};

FlowAmountInput::FlowAmountInput(QLineEdit* controller, QList<qint64> quickAmounts, QWidget* hint,
                                 QString fieldKey, QList<QWidget*> extraChips, std::optional<QColor> accent,
                                 QWidget* parent)
    : View(parent), m_field(controller), m_amounts(std::move(quickAmounts)), m_accent(accent) {
    setObjectName(QStringLiteral("flow_amount_input"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(Theme::space(Space::Small));
    if (!m_field) m_field = new QLineEdit;
    m_field->setParent(inner);
    if (!fieldKey.isEmpty()) m_field->setObjectName(fieldKey);
    else if (m_field->objectName().isEmpty()) m_field->setObjectName(QStringLiteral("flow_amount"));
    ThousandsFormatter::attach(m_field);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("0"));
    // No box of its own: the card and the divider frame it.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    Theme::text(m_field, TextRole::AmountEntry, ColorRole::Ink);
    m_suffix = StartStyles::plainLabel(QStringLiteral("flow_amount_suffix"), inner);
    Theme::text(m_suffix, TextRole::AmountSuffix, ColorRole::Muted);
    m_suffix->setText(QStringLiteral("IQD"));
    auto* fieldBox = new QWidget(inner);
    fieldBox->setLayoutDirection(Qt::LeftToRight);
    auto* fieldBoxRow = new QHBoxLayout(fieldBox);
    fieldBoxRow->setContentsMargins(0, 0, 0, 0);
    fieldBoxRow->addWidget(m_field, 1);
    fieldBoxRow->addWidget(m_suffix);
    fieldRow->addWidget(fieldBox);
    column->addLayout(fieldRow);
    m_divider = divider(inner);
    column->addSpacing(Theme::space(Space::Small));
    column->addWidget(m_divider);

    if (!m_amounts.isEmpty() || !extraChips.isEmpty()) {
        column->addSpacing(Theme::space(Space::Wide));
        auto* chipBox = new QWidget(inner);
        auto* wrap = new FlowLayout(chipBox, 8, 8);
        wrap->setCentered(true);
        for (qint64 a : std::as_const(m_amounts)) {
            auto* c = new AmountChip(a, chipBox);
            connect(c, &QAbstractButton::clicked, this, [this, a] {
                Haptics::selectionClick();
                if (m_field) m_field->setText(commas(double(a)));
            });
            m_chips.append(c);
            wrap->addWidget(c);
        }
        for (QWidget* extra : extraChips) {
            extra->setParent(chipBox);
            wrap->addWidget(extra);
        }
        column->addWidget(chipBox);
    }
    if (hint) {
        column->addSpacing(Theme::space(Space::Small));
        hint->setParent(inner);
        column->addWidget(hint);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FlowCard(inner, 18, this));
    connect(m_field, &QLineEdit::textChanged, this, &FlowAmountInput::updateChips);
    refresh();
}

QString FlowAmountInput::commas(double number) {
    if (!std::isfinite(number)) return QStringLiteral("0");
    const double r = std::round(number);
    const bool negative = r < 0;
    const QString digits = QString::number(std::abs(r), 'f', 0);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits[i];
    }
    return negative ? u'-' + out : out;
}

qint64 FlowAmountInput::typedWhole(const QString& text) {
    QString s = text.trimmed();
    s.remove(u',');
    return JsonRead::parseWhole(JsonRead::utf8(s)).value_or(0);
}

QAbstractButton* FlowAmountInput::chip(qint64 amount) const {
    for (AmountChip* c : m_chips)
        if (c->amount == amount) return c;
    return nullptr;
}

std::optional<qint64> FlowAmountInput::selectedAmount() const {
    for (AmountChip* c : m_chips)
        if (c->selected) return c->amount;
    return std::nullopt;
}

void FlowAmountInput::updateChips() {
    const qint64 typed = m_field ? typedWhole(m_field->text()) : 0;
    const QColor accent = m_accent.value_or(ToviraTheme::purple());
    for (AmountChip* c : m_chips) c->setSelected(typed != 0 && c->amount == typed, accent);
}

void FlowAmountInput::refresh() {
    paintDivider(m_divider);
    updateChips();
}

// ---- FlowReview

FlowReview::FlowReview(std::vector<FlowRow> rows, QWidget* header, QWidget* footer, QWidget* parent)
    : View(parent), m_rows(std::move(rows)), m_header(header) {
    setObjectName(QStringLiteral("flow_review"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_hint = new FlowHint(AppLanguage::translate(Tk::flow_review_hint), this);
    column->addWidget(m_hint);
    m_cardBody = new QWidget;
    m_list = new QVBoxLayout(m_cardBody);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    column->addWidget(new FlowCard(m_cardBody, 0, this));
    if (footer) {
        column->addSpacing(Theme::space(Space::Row));
        footer->setParent(this);
        column->addWidget(footer);
    }
    rebuild();
}

void FlowReview::setRows(std::vector<FlowRow> rows) {
    m_rows = std::move(rows);
    rebuild();
}

std::vector<FlowRow> FlowReview::shownRows() const {
    std::vector<FlowRow> out;
    for (const FlowRow& r : m_rows)
        if (!r.value.trimmed().isEmpty()) out.push_back(r);
    return out;
}

QList<QWidget*> FlowReview::entries() const { return m_entries; }
QList<QWidget*> FlowReview::dividers() const { return m_dividers; }

void FlowReview::rebuild() {
    // Rows are cheap: drop and make them again; the header is the caller's.
    for (QWidget* w : std::as_const(m_entries))
        if (w != m_header) delete w;
    for (QWidget* d : std::as_const(m_dividers)) delete d;
    m_entries.clear();
    m_dividers.clear();
    auto add = [this](QWidget* entry) {
        QWidget* d = nullptr;
        if (!m_entries.isEmpty()) {
            d = divider(m_cardBody);
            paintDivider(d);
            m_list->addWidget(d);
        }
        m_dividers.append(d);
        m_entries.append(entry);
        m_list->addWidget(entry);
    };
    if (m_header) {
        auto* box = m_header.data();
        box->setParent(m_cardBody);
        box->setContentsMargins(Theme::margins(Space::Large));
        add(box);
    }
    int n = 0;
    for (const FlowRow& r : shownRows()) {
        auto* row = new QWidget(m_cardBody);
        row->setObjectName(QStringLiteral("flow_row_") + QString::number(n++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(Theme::space(Space::Large), Theme::kReviewRowInset, Theme::space(Space::Large),
                              Theme::kReviewRowInset);
        h->setSpacing(Theme::space(Space::Medium));
        QLabel* label = StartStyles::plainLabel(QStringLiteral("flow_row_label"), row);
        label->setText(r.label);
        label->setWordWrap(true);
        Theme::text(label, TextRole::Caption, ColorRole::Muted);
        QLabel* value = StartStyles::plainLabel(QStringLiteral("flow_row_value"), row);
        value->setText(r.ltr ? ltr(r.value.trimmed()) : r.value.trimmed());
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        Theme::text(value, r.strong ? TextRole::TotalValue : TextRole::SummaryValue,
                    r.strong ? ColorRole::Deep : ColorRole::Ink);
        h->addWidget(label, 4);
        h->addWidget(value, 6);
        add(row);
    }
}

void FlowReview::refresh() {
    m_hint->setText(AppLanguage::translate(Tk::flow_review_hint));
    rebuild();
}

// ---- FlowChoice

class FlowChoice::Tile : public QWidget {
public:
    Tile(QWidget* child, QWidget* parent)
        : QWidget(parent), m_anim(new Animation(200, this, QEasingCurve(QEasingCurve::Linear))) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(Theme::margins(Space::Hair));
        if (child) l->addWidget(child);
        connect(m_anim, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void setSelected(bool on, bool animate) {
        if (animate) m_anim->animateTo(on ? 1.0 : 0.0);
        else m_anim->jumpTo(on ? 1.0 : 0.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double t = m_anim->progress();
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor fill = ToviraTheme::lerp(ToviraTheme::surface(), Motion::withOpacity(kPink, 0.08), t);
        QColor line = ToviraTheme::lerp(ToviraTheme::border(), kPink, t);
        p.setPen(QPen(line, 1 + t));
        p.setBrush(fill);
        p.drawRoundedRect(r, Theme::radius(Radius::Panel), Theme::radius(Radius::Panel));
        if (t > 0) {
            p.setOpacity(t);
            const bool rtl = isRtl(this);
            const QRectF icon(rtl ? r.left() + 10 : r.right() - 30, r.top() + 10, 20, 20);
            paintGlyph(p, Glyph::CheckCircle, icon, kPink);
        }
    }

private:
    Animation* m_anim;
};

FlowChoice::FlowChoice(bool selected, std::function<void()> onTap, QWidget* child, QWidget* parent)
    : View(parent), m_selected(selected) {
    setObjectName(QStringLiteral("flow_choice"));
    m_tile = new Tile(child, nullptr);
    auto* press = new PressableScale(m_tile, std::move(onTap), this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(press);
    m_tile->setSelected(selected, false);
}

void FlowChoice::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    m_tile->setSelected(selected, true);
}

// ---- FlowHistoryButton

FlowHistoryButton::FlowHistoryButton(std::function<void()> onPressed, int count, QWidget* parent)
    : QAbstractButton(parent), m_count(count) {
    setObjectName(QStringLiteral("flow_history"));
    setToolTip(AppLanguage::translate(Tk::flow_history));
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(44, 44);
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
}

void FlowHistoryButton::setCount(int count) {
    m_count = count;
    update();
}

void FlowHistoryButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void FlowHistoryButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void FlowHistoryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover || isDown() || hasFocus()) {
        p.setPen(hasFocus() ? QPen(ToviraTheme::purpleDeep(), 1.5) : QPen(Qt::NoPen));
        p.setBrush(Motion::withOpacity(ToviraTheme::ink(), isDown() ? 0.14 : 0.07));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    paintGlyph(p, Glyph::Receipt, QRectF(10, 10, 24, 24), ToviraTheme::ink());
    if (m_count <= 0) return;
    p.setFont(Theme::font(TextRole::Stamp));
    const QString t = QString::number(m_count);
    const double w = std::max(16.0, QFontMetricsF(p.font()).horizontalAdvance(t) + 8);
    const QRectF badge(isRtl(this) ? 2 : width() - w - 2, 3, w, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRoundedRect(badge, Theme::radius(Radius::Chip), Theme::radius(Radius::Chip));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, t);
}

// ---- history sheet

FlowHistorySheet::FlowHistorySheet(FlowHistoryRowsOf rows, QString title, QWidget* parent)
    : FlowHistorySheet(FlowHistoryItems{}, std::move(title), parent) {
    m_rows = std::move(rows);
    refresh();
}

FlowHistorySheet::FlowHistorySheet(FlowHistoryItems items, QString title, QWidget* parent)
    : View(parent), m_items(std::move(items)), m_title(std::move(title)) {
    setObjectName(QStringLiteral("flow_history_sheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(Theme::margins(Space::Roomy, Space::Tight, Space::Roomy, Space::Section));
    m_body->setSpacing(Theme::space(Space::Row));
    m_titleLabel = StartStyles::plainLabel(QStringLiteral("flow_history_title"), inner);
    Theme::text(m_titleLabel, TextRole::SheetTitle, ColorRole::Ink);
    m_body->addWidget(m_titleLabel);
    m_body->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    refresh();
}

void FlowHistorySheet::refresh() {
    m_titleLabel->setText(m_title);
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
        m_content = nullptr;
    }
    const QList<QWidget*> rows = m_items ? m_items(this) : QList<QWidget*>{};
    const FlowHistoryRows lazy = m_rows ? m_rows(this) : FlowHistoryRows{};
    if (lazy.count > 0) {
        auto* list = new LazyColumn;
        list->setEstimate(90);
        list->reset(lazy.count, [build = lazy.build](int i) -> QWidget* {
            QWidget* row = build(i);
            if (i == 0 || !row) return row;
            auto* below = new QWidget;
            auto* stack = new QVBoxLayout(below);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            QWidget* d = divider(below);
            paintDivider(d);
            stack->addWidget(d);
            stack->addWidget(row);
            return below;
        });
        m_content = new FlowCard(list, 4);
    } else if (rows.isEmpty()) {
        QLabel* none = StartStyles::plainLabel(QStringLiteral("flow_nothing_yet"));
        none->setText(AppLanguage::translate(Tk::flow_nothing_yet));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, Theme::kEmptyListInset, 0, Theme::kEmptyListInset);
        Theme::textColor(none, ColorRole::Muted);
        m_content = none;
    } else {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bool first = true;
        for (QWidget* row : rows) {
            if (!first) {
                QWidget* d = divider(list);
                paintDivider(d);
                column->addWidget(d);
            }
            first = false;
            row->setParent(list);
            column->addWidget(row);
        }
        m_content = new FlowCard(list, 4);
    }
    m_body->insertWidget(1, m_content);
}

namespace {

SheetOptions historySheetOptions() {
    SheetOptions so;
    so.scrollControlled = true;
    so.showDragHandle = true;
    so.fraction = SheetOptions::Fraction{0.6, 0.35, 0.92};
    return so;
}

}  // namespace

QCoro::Task<> showFlowHistory(QWidget* context, FlowHistoryItems items, QString title) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) co_return;
    co_await nav->showSheet(new FlowHistorySheet(std::move(items), std::move(title)), historySheetOptions());
}

QCoro::Task<> showFlowHistory(QWidget* context, FlowHistoryRowsOf rows, QString title) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) co_return;
    co_await nav->showSheet(new FlowHistorySheet(std::move(rows), std::move(title)), historySheetOptions());
}
