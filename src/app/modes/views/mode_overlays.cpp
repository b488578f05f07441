#include "modes/views/mode_overlays.h"

#include <QResizeEvent>

#include "toolkit/overlay_layer.h"

ModeOverlay::ModeOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : View(parent), m_child(child), m_modeOn(modeOn) {
    if (m_child) m_child->setParent(this);
    m_layer = new OverlayLayer(this);
    m_layer->setActive(modeOn);
}

void ModeOverlay::setModeOn(bool on) {
    if (on == m_modeOn) return;
    m_modeOn = on;
    m_layer->setActive(on);
}

void ModeOverlay::resizeEvent(QResizeEvent* e) {
    if (m_child) m_child->setGeometry(QRect(QPoint(0, 0), e->size()));
    View::resizeEvent(e);
}
