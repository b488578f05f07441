#include "toolkit/expand_box.h"

#include <QEvent>
#include <cmath>

#include "toolkit/frame_ticker.h"

ExpandBox::ExpandBox(QWidget* child, int durationMs, QEasingCurve curve, QWidget* parent)
    : QWidget(parent), m_child(child), m_anim(new Animation(durationMs, this, std::move(curve))) {
    if (child) {
        child->setParent(this);
        child->hide();
    }
    connect(m_anim, &Animation::valueChanged, this, [this] { apply(); });
    connect(m_anim, &Animation::finished, this, [this] { apply(); });
}

void ExpandBox::setExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    m_anim->animateTo(expanded ? 1.0 : 0.0);
    apply();
}

double ExpandBox::progress() const { return m_anim->value(); }

int ExpandBox::childHeight(int width) const {
    if (!m_child) return 0;
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
}

void ExpandBox::apply() {
    // Shown from the first frame of opening until the last of closing.
    if (m_child) m_child->setVisible(m_expanded || m_anim->value() > 0.0);
    updateGeometry();
    resizeEvent(nullptr);
}

int ExpandBox::heightForWidth(int w) const {
    const double t = std::clamp(m_anim->value(), 0.0, 1.0);
    return int(std::lround(childHeight(w) * t));
}

QSize ExpandBox::sizeHint() const {
    const int w = m_child ? m_child->sizeHint().width() : 0;
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize ExpandBox::minimumSizeHint() const {
    // Never squeezed below where the animation stands: a scroll area sizes
    // its content by the minimums.
    const int w = m_child ? m_child->minimumSizeHint().width() : 0;
    return {w, sizeHint().height()};
}

void ExpandBox::resizeEvent(QResizeEvent*) {
    if (m_child) m_child->setGeometry(0, 0, width(), childHeight(width()));
}

bool ExpandBox::event(QEvent* e) {
    // The child grew or shrank (an error line appeared): follow it.
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(e);
}
