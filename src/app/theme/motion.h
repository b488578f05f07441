#pragma once

#include <QColor>
#include <QEasingCurve>

#include "toolkit/haptics.h"

// Curves and feedback shared by the animated components.
namespace Motion {

// The CSS-style cubic Bézier easing through (0, 0), (x1, y1), (x2, y2),
// (1, 1), evaluated at the time fraction t (clamped to 0..1). y may leave
// 0..1 (a back curve overshoots).
double cubicBezier(double x1, double y1, double x2, double y2, double t);

inline double easeOutCubic(double t) { return cubicBezier(0.215, 0.61, 0.355, 1.0, t); }
inline double easeOut(double t) { return cubicBezier(0.0, 0.0, 0.58, 1.0, t); }
inline double backOut(double t) { return cubicBezier(0.175, 0.885, 0.32, 1.275, t); }
// easeOutCubic as a curve for the toolkit's animations.
QEasingCurve easeOutCubicCurve();
// Springs past 1 and settles; `period` in time fractions.
double elasticOut(double t, double period);

// `c` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor c, double opacity);

}  // namespace Motion

// Touch feedback is the toolkit's Haptics (silent on the desktop).
