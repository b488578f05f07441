#pragma once

#include <QWidget>

// A focusable surface that a click, Space or Enter taps. It keeps its hover
// and pressed states for the subclass to paint, with the focus ring.
class TapBox : public QWidget {
    Q_OBJECT
public:
    explicit TapBox(QWidget* parent = nullptr);

    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }

protected:
    virtual void tap() = 0;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    bool m_hover = false;
    bool m_pressed = false;
};
