/*
 * Maps a two-way flag onto the base switcher's current child and turns its per-switch fade
 * progress into a position between the two children.
 */
#include "toolkit/cross_fade.h"

CrossFade::CrossFade(QWidget* first, QWidget* second, QWidget* parent)
    : FadeSwitcher(200, parent), m_first(first), m_second(second) {
    if (second) {
        second->setParent(this);
        second->hide();
    }
    setCurrent(first);
}

void CrossFade::setShowSecond(bool second) {
    if (second == m_showSecond) return;
    m_showSecond = second;
    setCurrent(second ? m_second : m_first);
}

double CrossFade::progress() const { return m_showSecond ? fadeProgress() : 1.0 - fadeProgress(); }
