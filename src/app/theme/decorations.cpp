#include "theme/decorations.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/currency_service.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/kept_fade_effect.h"
#include "toolkit/press_rules.h"

namespace {

// Lays `child` over the whole of `host`, shifted down by `dy` and, when
// `scale` is below 1, shrunk about the centre.
void placeChild(QWidget* host, QWidget* child, double dy, double scale = 1.0) {
    if (!child) return;
    const QSizeF full = host->size();
    const QSizeF s = full * scale;
    const QPointF topLeft((full.width() - s.width()) / 2, (full.height() - s.height()) / 2 + dy);
    child->setGeometry(QRectF(topLeft, s).toRect());
}

}  // namespace

// ---- ChildWrapper

ChildWrapper::ChildWrapper(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    if (m_child) m_child->setParent(this);
}

bool ChildWrapper::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
}

QSize ChildWrapper::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }
QSize ChildWrapper::minimumSizeHint() const { return m_child ? m_child->minimumSizeHint() : QSize(); }
bool ChildWrapper::hasHeightForWidth() const { return m_child && m_child->hasHeightForWidth(); }
int ChildWrapper::heightForWidth(int w) const { return m_child ? m_child->heightForWidth(w) : -1; }

// ---- FadeInUp

FadeInUp::FadeInUp(QWidget* child, int index, QWidget* parent)
    : ChildWrapper(child, parent),
      m_index(std::max(0, index)),
      m_anim(new Animation(delayFor(index) + kRiseMs, this, QEasingCurve(QEasingCurve::Linear))) {
    if (m_child) {
        m_opacity = new KeptFadeEffect(m_child);
        m_opacity->setOpacity(0.0);
        m_child->setGraphicsEffect(m_opacity);
    }
    connect(m_anim, &Animation::valueChanged, this, &FadeInUp::apply);
    connect(m_anim, &Animation::finished, this, &FadeInUp::apply);
}

int FadeInUp::delayFor(int index) { return std::clamp(index, 0, kMaxStagger) * kStaggerMs; }

double FadeInUp::progress() const {
    const double elapsed = m_anim->progress() * durationMs();
    if (elapsed <= delayMs()) return 0.0;
    return Motion::easeOutCubic((elapsed - delayMs()) / kRiseMs);
}

void FadeInUp::apply() {
    if (!m_child) return;
    const double u = progress();
    if (!m_opacity) {
        placeChild(this, m_child, (1.0 - u) * kRisePx);
        return;
    }
    // The child stays in place and the effect draws it lower: a moved child
    // would be rendered again at every step.
    placeChild(this, m_child, 0);
    // The opacity is drawn in 256ths and the shift is whole pixels: a step
    // that changes neither would draw the same frame again, and the tail of
    // the ease-out is many such steps.
    const double shown = KeptFadeEffect::drawnOpacity(u);
    const int shift = qRound((1.0 - u) * kRisePx);
    if (u >= 1.0 || (shown >= 1.0 && shift == 0)) {
        // Done: drop the effect, so the child paints directly again.
        m_child->setGraphicsEffect(nullptr);
        m_opacity = nullptr;
    } else {
        m_opacity->setShift(QPoint(0, shift));
        m_opacity->setOpacity(shown);
    }
}

int FadeInUp::rise() const {
    if (!m_child) return 0;
    return m_child->y() + (m_opacity ? m_opacity->shift().y() : 0);
}

void FadeInUp::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_started) return;
    m_started = true;
    m_anim->forward();
    apply();
}

void FadeInUp::resizeEvent(QResizeEvent*) { apply(); }

// ---- PressableScale

PressableScale::PressableScale(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : ChildWrapper(child, parent), m_anim(new Animation(120, this, QEasingCurve(QEasingCurve::Linear))) {
    connect(m_anim, &Animation::valueChanged, this, &PressableScale::place);
    PressRules::markSinglePress(this);
    setOnTap(std::move(onTap));
}

void PressableScale::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    const bool active = bool(m_onTap);
    setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!active) setPressed(false);
}

double PressableScale::scale() const { return 1.0 - (1.0 - kPressedScale) * Motion::easeOut(m_anim->progress()); }

void PressableScale::setPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    m_anim->animateTo(pressed ? 1.0 : 0.0);
    place();
}

void PressableScale::tap() {
    if (!m_onTap) return;
    Haptics::selectionClick();
    // The action may delete this wrapper (a sheet closing): copy it first.
    auto action = m_onTap;
    Q_EMIT tapped();
    action();
}

void PressableScale::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_onTap) return QWidget::mousePressEvent(e);
    setPressed(true);
    e->accept();
}

void PressableScale::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(e);
    setPressed(false);
    if (rect().contains(e->position().toPoint())) tap();
}

void PressableScale::keyPressEvent(QKeyEvent* e) {
    if (m_onTap && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PressableScale::resizeEvent(QResizeEvent*) { place(); }

void PressableScale::place() {
    placeChild(this, m_child, 0, scale());
    update();
}

void PressableScale::paintEvent(QPaintEvent*) {
    if (!m_onTap || (!hasFocus() && !m_hover)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_hover) p.fillRect(rect(), Motion::withOpacity(ToviraTheme::purple(), 0.04));
    if (hasFocus()) {
        p.setPen(QPen(Motion::withOpacity(ToviraTheme::purple(), 0.7), 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    }
}

void PressableScale::enterEvent(QEnterEvent*) {
    m_hover = bool(m_onTap);
    update();
}

void PressableScale::leaveEvent(QEvent*) {
    m_hover = false;
    setPressed(false);
    update();
}

void PressableScale::focusInEvent(QFocusEvent*) { update(); }
void PressableScale::focusOutEvent(QFocusEvent*) { update(); }

// ---- CountUp

CountUp::CountUp(double value, QWidget* parent)
    : QLabel(parent),
      m_anim(new Animation(kRollMs, this, QEasingCurve(QEasingCurve::Linear))),
      m_from(value),
      m_to(value) {
    setTextFormat(Qt::PlainText);
    setLayoutDirection(Qt::LeftToRight);
    m_anim->jumpTo(1.0);
    connect(m_anim, &Animation::valueChanged, this, &CountUp::reformat);
    reformat();
}

double CountUp::shown() const { return m_from + (m_to - m_from) * Motion::easeOutCubic(m_anim->progress()); }

void CountUp::setValue(double value) {
    if (value == m_to) return;
    m_from = shown();
    m_to = value;
    m_anim->jumpTo(0.0);
    m_anim->forward();
    reformat();
}

void CountUp::reformat() {
    // U+2066 .. U+2069 keep digits and the currency sign in order in a
    // right-to-left paragraph.
    setText(QChar(0x2066) + CurrencyService::format(shown()) + QChar(0x2069));
}

// ---- EmptyState

class EmptyState::Disc : public QWidget {
public:
    Disc(Glyph icon, QWidget* parent) : QWidget(parent), m_icon(icon) { setFixedSize(76, 76); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ToviraPalette& pal = ToviraTheme::palette().value();
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, Motion::withOpacity(pal.primary, 0.16));
        g.setColorAt(1, Motion::withOpacity(pal.accent2, 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(rect());
        paintGlyph(p, m_icon, QRectF(20, 20, 36, 36), pal.primary);
    }

private:
    Glyph m_icon;
};

EmptyState::EmptyState(Glyph icon, QString headline, QString detail, QWidget* parent)
    : View(parent), m_headlineText(std::move(headline)), m_detailText(std::move(detail)) {
    setObjectName(QStringLiteral("empty_state"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::space(Space::Row));
    m_disc = new Disc(icon, content);
    m_headline = StartStyles::plainLabel(QStringLiteral("empty_headline"), content);
    Theme::text(m_headline, TextRole::ListHeading, ColorRole::Ink);
    m_detail = StartStyles::plainLabel(QStringLiteral("empty_detail"), content);
    Theme::text(m_detail, TextRole::BodyPlain, ColorRole::Muted);
    for (QLabel* l : {m_headline, m_detail}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    column->addWidget(m_disc, 0, Qt::AlignHCenter);
    column->addWidget(m_headline);
    column->addWidget(m_detail);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Theme::margins(Space::Section));
    outer->addStretch(1);
    outer->addWidget(new FadeInUp(content, 0, this));
    outer->addStretch(1);
    refresh();
}

void EmptyState::setTexts(QString headline, QString detail) {
    m_headlineText = std::move(headline);
    m_detailText = std::move(detail);
    refresh();
}

void EmptyState::refresh() {
    m_headline->setText(m_headlineText);
    m_detail->setText(m_detailText);
    m_detail->setVisible(!m_detailText.isEmpty());
    m_disc->update();
}

// ---- CountBadge

class CountBadge::Bubble : public QWidget {
public:
    static constexpr int kShadowPad = 6;

    Bubble(bool small, QWidget* parent)
        : QWidget(parent), m_small(small), m_pop(new Animation(380, this, QEasingCurve(QEasingCurve::Linear))) {
        setObjectName(QStringLiteral("count_badge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setLayoutDirection(Qt::LeftToRight);
        connect(m_pop, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setText(const QString& t) {
        m_text = t;
        const int side = m_small ? 17 : 21;
        const QFont f = Theme::font(m_small ? TextRole::CountBubbleSmall : TextRole::CountBubble);
        const int textW = QFontMetrics(f).horizontalAdvance(t);
        m_bubble = QSize(std::max(side, textW + 10), side);
        resize(m_bubble + QSize(2 * kShadowPad, 2 * kShadowPad));
        m_shadow = {};
        update();
    }
    void pop() {
        m_pop->jumpTo(0.0);
        m_pop->forward();
    }
    const QString& text() const { return m_text; }
    // The bubble itself, without the room for its shadow.
    QSize bubbleSize() const { return m_bubble; }
    double popScale() const { return 0.4 + 0.6 * Motion::elasticOut(m_pop->progress(), 0.4); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(kShadowPad, kShadowPad), QSizeF(m_bubble));
        const double s = popScale();
        p.translate(box.center());
        p.scale(s, s);
        p.translate(-box.center());
        const double radius = box.height() / 2;
        const QColor red(0xEF, 0x44, 0x44);
        if (m_shadow.isNull()) {
            m_shadow = StartStyles::shadowImage(
                box.size(), [radius](QPainter& sp, const QRectF& r) { sp.drawRoundedRect(r, radius, radius); },
                Motion::withOpacity(red, 0.4), 6, &m_shadowPad);
        }
        p.drawImage(box.topLeft() + QPointF(-m_shadowPad, 2 - m_shadowPad), m_shadow);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(red);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        p.setPen(Qt::white);
        p.setFont(Theme::font(m_small ? TextRole::CountBubbleSmall : TextRole::CountBubble));
        p.drawText(box, Qt::AlignCenter, m_text);
    }

private:
    bool m_small;
    Animation* m_pop;
    QString m_text;
    QSize m_bubble;
    QImage m_shadow;
    int m_shadowPad = 0;
};

CountBadge::CountBadge(QWidget* child, int count, bool small, QWidget* parent)
    : ChildWrapper(child, parent), m_small(small) {
    setCount(count);
}

CountBadge::~CountBadge() {
    if (m_bubble && m_bubble->parent() != this) delete m_bubble;
}

QString CountBadge::label(int count) { return count <= 9 ? QString::number(count) : QStringLiteral("9+"); }

QWidget* CountBadge::bubble() const { return m_count > 0 ? m_bubble.data() : nullptr; }

void CountBadge::setCount(int count) {
    const bool was = m_count > 0;
    m_count = count;
    if (count <= 0) {
        if (m_bubble) m_bubble->hide();
        return;
    }
    if (!m_bubble) m_bubble = new Bubble(m_small, parentWidget() ? parentWidget() : this);
    m_bubble->setText(label(count));
    if (!was) m_bubble->pop();
    placeBubble();
}

void CountBadge::placeBubble() {
    if (!m_bubble || m_count <= 0) return;
    QWidget* host = m_bubble->parentWidget();
    const QPoint origin = host == this ? QPoint(0, 0) : pos();
    const int gap = m_small ? 5 : 6;
    const QSize b = m_bubble->bubbleSize();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int left = rtl ? origin.x() - gap : origin.x() + width() + gap - b.width();
    const int top = origin.y() - gap;
    m_bubble->move(left - Bubble::kShadowPad, top - Bubble::kShadowPad);
    m_bubble->setVisible(isVisible() || host == this);
    m_bubble->raise();
}

void CountBadge::resizeEvent(QResizeEvent*) {
    if (m_child) m_child->setGeometry(rect());
    placeBubble();
}

bool CountBadge::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::LayoutDirectionChange:
        placeBubble();
        break;
    case QEvent::Hide:
        if (m_bubble && m_bubble->parentWidget() != this) m_bubble->hide();
        break;
    case QEvent::ParentChange:
        // The bubble lives on the parent, so it may reach outside this box.
        if (m_bubble) {
            const bool shown = m_count > 0;
            m_bubble->setParent(parentWidget() ? parentWidget() : this);
            m_bubble->setVisible(shown);
            placeBubble();
        }
        break;
    default:
        break;
    }
    return ChildWrapper::event(e);
}
