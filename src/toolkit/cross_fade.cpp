#include "toolkit/cross_fade.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <cmath>

#include "toolkit/frame_ticker.h"

namespace {
void fade(QWidget* w, double opacity) {
    if (!w) return;
    if (opacity >= 1.0 || opacity <= 0.0) {
        if (w->graphicsEffect()) w->setGraphicsEffect(nullptr);
    } else {
        auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        if (!e) {
            e = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(e);
        }
        e->setOpacity(opacity);
    }
    w->setVisible(opacity > 0.0);
}

int heightOf(const QWidget* w, int width) {
    if (!w) return 0;
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

int lerp(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }
}  // namespace

CrossFade::CrossFade(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent),
      m_first(first),
      m_second(second),
      m_anim(new Animation(200, this, QEasingCurve(QEasingCurve::Linear))) {
    for (QWidget* w : {first, second})
        if (w) w->setParent(this);
    connect(m_anim, &Animation::valueChanged, this, [this] { apply(); });
    apply();
}

void CrossFade::setShowSecond(bool second) {
    if (second == m_showSecond) return;
    m_showSecond = second;
    m_anim->animateTo(second ? 1.0 : 0.0);
    apply();
}

void CrossFade::setDuration(int ms) { m_anim->setDuration(ms); }

double CrossFade::progress() const { return m_anim->value(); }

void CrossFade::apply() {
    const double t = m_anim->value();
    fade(m_first, 1.0 - t);
    fade(m_second, t);
    // The one being shown lies on top and alone takes the clicks.
    QWidget* shown = m_showSecond ? m_second : m_first;
    QWidget* other = m_showSecond ? m_first : m_second;
    if (shown) {
        shown->raise();
        shown->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    if (other) other->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    updateGeometry();
    resizeEvent(nullptr);
}

QSize CrossFade::sizeHint() const {
    const QSize a = m_first ? m_first->sizeHint() : QSize(0, 0);
    const QSize b = m_second ? m_second->sizeHint() : QSize(0, 0);
    const double t = m_anim->value();
    return {lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t)};
}

QSize CrossFade::minimumSizeHint() const {
    QWidget* shown = m_showSecond ? m_second : m_first;
    return shown ? shown->minimumSizeHint() : QSize(0, 0);
}

int CrossFade::heightForWidth(int w) const {
    return lerp(heightOf(m_first, w), heightOf(m_second, w), m_anim->value());
}

void CrossFade::resizeEvent(QResizeEvent*) {
    // Each child is laid out at its own height from the top, so neither
    // stretches while the size moves between them.
    for (QWidget* w : {m_first.data(), m_second.data()})
        if (w) w->setGeometry(0, 0, width(), std::max(height(), heightOf(w, width())));
}

bool CrossFade::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(e);
}
