#include "theme/tap_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "toolkit/press_rules.h"

TapBox::TapBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    PressRules::markSinglePress(this);
    setCursor(Qt::PointingHandCursor);
}

void TapBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    update();
}

void TapBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && rect().contains(e->position().toPoint())) tap();
}

void TapBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return tap();
    QWidget::keyPressEvent(e);
}

void TapBox::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void TapBox::leaveEvent(QEvent*) {
    m_hover = m_pressed = false;
    update();
}
