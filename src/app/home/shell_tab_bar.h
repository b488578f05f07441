#pragma once

#include <QAbstractButton>
#include <QList>
#include <functional>

#include "core/text_key.h"
#include "home/home_icons.h"
#include "toolkit/view.h"

class QHBoxLayout;

// One destination of the shell's bar: the icon over its label, a tinted pill
// behind the icon while selected.
class ShellTabButton : public QAbstractButton {
    Q_OBJECT
public:
    ShellTabButton(HomeIcon icon, HomeIcon selectedIcon, TextKey label, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void retranslate();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {48, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    HomeIcon m_icon, m_selectedIcon;
    TextKey m_label;
    bool m_selected = false;
};

// The floating bottom bar: a rounded card with a thin border and a soft
// shadow holding the four destinations.
class ShellTabBar : public View {
    Q_OBJECT
public:
    explicit ShellTabBar(std::function<void(int)> onSelect, QWidget* parent = nullptr);
    void setSelected(int index);
    ShellTabButton* button(int index) const { return m_buttons.value(index); }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<ShellTabButton*> m_buttons;
};
