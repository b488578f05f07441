#pragma once

#include "toolkit/value_notifier.h"

// The snow's animation time in seconds, shared by the snowfall and the
// settling flakes on the snow caps, so all snow moves and freezes together.
// Only the snowfall overlay's ticker writes it; it lives for the process.
class SnowClock {
public:
    static ValueNotifier<double>& time();
    // The time at the snowfall's latest repaint, at most 30 times a second.
    // The caps' settling flakes redraw when it moves, so they join the
    // snowfall's repaint of the window instead of adding repaints between.
    static ValueNotifier<double>& drawn();
};
