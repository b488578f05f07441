#pragma once

#include <QPointer>

#include "toolkit/fade_switcher.h"
#include "toolkit/toolkit_export.h"

// Shows one of two children and fades between them; its preferred size moves
// from one child's to the other's with the fade. The hidden child keeps its
// state and takes no input.
class TOOLKIT_EXPORT CrossFade : public FadeSwitcher {
    Q_OBJECT
public:
    explicit CrossFade(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    void setShowSecond(bool second);
    bool showsSecond() const { return m_showSecond; }
    // 0 while the first shows, 1 while the second does.
    double progress() const;

    QWidget* first() const { return m_first; }
    QWidget* second() const { return m_second; }

private:
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    bool m_showSecond = false;
};
