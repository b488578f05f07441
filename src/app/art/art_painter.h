#pragma once

#include <QSizeF>

#include "toolkit/value_notifier.h"

class QPainter;

// A picture drawn into a box of a given size. Painters hold what they read
// (a clock, an act and its progress) and keep nothing between paints.
class ArtPainter {
public:
    virtual ~ArtPainter() = default;
    virtual void paint(QPainter& canvas, QSizeF size) const = 0;
};

// The banner scenes: a clock in seconds and the mirror flag. Only a change of
// the flag asks for a new picture; the clock repaints through its listeners.
class ScenePainter : public ArtPainter {
public:
    ScenePainter(const ValueNotifier<double>& clock, bool rtl) : m_clock(&clock), m_rtl(rtl) {}
    const ValueNotifier<double>& clock() const { return *m_clock; }
    bool rtl() const { return m_rtl; }
    bool shouldRepaint(const ScenePainter& old) const { return old.m_rtl != m_rtl; }

private:
    const ValueNotifier<double>* m_clock;
    bool m_rtl;
};
