#include "modes/snow_clock.h"

ValueNotifier<double>& SnowClock::time() {
    static ValueNotifier<double> t(0.0);
    return t;
}
