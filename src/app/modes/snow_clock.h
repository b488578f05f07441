#pragma once

#include "toolkit/value_notifier.h"

// The snow's animation time in seconds, shared by the snowfall and the
// settling flakes on the snow caps, so all snow moves and freezes together.
// Only the snowfall overlay's ticker writes it; it lives for the process.
class SnowClock {
public:
    static ValueNotifier<double>& time();
};
