/*
 * Fades between child widgets with opacity effects driven by one linear animation. setCurrent
 * makes the old child the outgoing one and runs the animation from 0 to 1; its steps call apply,
 * which sets both opacities, the stacking, the mouse input and the geometry. When the value
 * reaches 1, or another switch interrupts, dropOutgoing hides the old child and deletes it if it
 * was to be released. The size hints mix both children's sizes by the same value.
 */
#include "toolkit/fade_switcher.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <cmath>

#include "toolkit/frame_ticker.h"

namespace {

void fade(QWidget* w, double opacity) {
    if (!w) return;
    // At either end the opacity effect is taken off, which also deletes it, so a resting child
    // paints directly. An effect of another kind is left alone.
    if (opacity >= 1.0 || opacity <= 0.0) {
        if (qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())) w->setGraphicsEffect(nullptr);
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

// Rounds to the nearest pixel: from 100 to 151 at 0.5 gives 126.
int lerp(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

// Qt cannot paint a graphics effect inside another one that is painting:
// a fade starts only while nothing around it fades, and ends the fades
// inside what it fades.
bool insideAFade(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* outer = qobject_cast<const FadeSwitcher*>(p); outer && outer->isFading()) return true;
    return false;
}

void endFadesIn(QWidget* w) {
    if (!w) return;
    for (FadeSwitcher* inner : w->findChildren<FadeSwitcher*>()) inner->skipFade();
}

}  // namespace

FadeSwitcher::FadeSwitcher(int durationMs, QWidget* parent)
    : QWidget(parent), m_anim(new Animation(durationMs, this, QEasingCurve(QEasingCurve::Linear))) {
    // Starts at the finished position, so the progress reads 1 before any switch.
    m_anim->jumpTo(1.0);
    connect(m_anim, &Animation::valueChanged, this, [this] { apply(); });
    connect(m_anim, &Animation::finished, this, [this] { apply(); });
}

void FadeSwitcher::setCurrent(QWidget* next, Outgoing outgoing) {
    if (next == m_current) return;
    if (next && next == m_outgoing) {
        // Turning back mid-fade: the way back starts where the fade stands.
        const double t = m_anim->progress();
        m_outgoing = m_current;
        m_current = next;
        m_releaseOutgoing = outgoing == Outgoing::Release;
        // At 0.3 the child being returned to still has opacity 0.7, so the new fade starts at 1 -
        // 0.3 = 0.7 and neither child jumps.
        m_anim->jumpTo(1.0 - t);
        m_anim->animateTo(1.0);
        apply();
        return;
    }
    // A switch during a fade ends the earlier one's exit at once.
    dropOutgoing();
    // Qt hides a widget when its parent changes; apply shows it again below.
    if (next && next->parentWidget() != this) next->setParent(this);
    m_outgoing = m_current;
    m_releaseOutgoing = outgoing == Outgoing::Release;
    m_current = next;
    // With nothing to fade from, or inside a running outer fade, the switch completes at once:
    // apply finds the value at 1 and drops the outgoing child.
    if (!m_outgoing || insideAFade(this)) {
        m_anim->jumpTo(1.0);
    } else {
        endFadesIn(m_current);
        endFadesIn(m_outgoing);
        m_anim->jumpTo(0.0);
        m_anim->animateTo(1.0);
    }
    apply();
}

bool FadeSwitcher::isFading() const { return m_anim->isRunning(); }

void FadeSwitcher::skipFade() {
    if (!m_anim->isRunning()) return;
    m_anim->jumpTo(1.0);
    apply();
}

void FadeSwitcher::setDuration(int ms) { m_anim->setDuration(ms); }

double FadeSwitcher::fadeProgress() const { return m_anim->value(); }

void FadeSwitcher::dropOutgoing() {
    if (!m_outgoing) return;
    QWidget* w = m_outgoing;
    m_outgoing = nullptr;
    fade(w, 0.0);
    // Deferred to the event loop, so a child whose own signal caused the switch is not destroyed
    // while its code still runs.
    if (m_releaseOutgoing) w->deleteLater();
}

void FadeSwitcher::apply() {
    const double t = m_anim->value();
    if (m_outgoing && t >= 1.0) dropOutgoing();
    // Should the outgoing child be deleted elsewhere in mid-fade, its QPointer turns null and the
    // current one goes straight to full opacity.
    fade(m_current, m_outgoing ? t : 1.0);
    fade(m_outgoing, 1.0 - t);
    if (m_current) {
        m_current->raise();
        // A child that was outgoing earlier still carries the attribute and must get the mouse
        // back.
        m_current->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    if (m_outgoing) m_outgoing->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    updateGeometry();
    // Places the children even if the box keeps its size; the handler ignores its event, so null
    // will do.
    resizeEvent(nullptr);
}

QSize FadeSwitcher::sizeHint() const {
    const QSize to = m_current ? m_current->sizeHint() : QSize(0, 0);
    if (!m_outgoing) return to;
    const QSize from = m_outgoing->sizeHint();
    const double t = m_anim->value();
    return {lerp(from.width(), to.width(), t), lerp(from.height(), to.height(), t)};
}

QSize FadeSwitcher::minimumSizeHint() const { return m_current ? m_current->minimumSizeHint() : QSize(0, 0); }

int FadeSwitcher::heightForWidth(int w) const {
    const int to = heightOf(m_current, w);
    if (!m_outgoing) return to;
    return lerp(heightOf(m_outgoing, w), to, m_anim->value());
}

void FadeSwitcher::resizeEvent(QResizeEvent*) {
    // Each child is laid out at its own height from the top, so neither
    // stretches while the size moves between them.
    for (QWidget* w : {m_current.data(), m_outgoing.data()})
        if (w) w->setGeometry(0, 0, width(), std::max(height(), heightOf(w, width())));
}

bool FadeSwitcher::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(e);
}
