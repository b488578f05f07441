#include "theme/motion.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace Motion {

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    // Each coordinate is a cubic in the curve parameter s.
    auto coord = [](double a, double b, double s) {
        const double u = 1.0 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // x(s) rises monotonically for x1, x2 in 0..1: bisection always finds s.
    double lo = 0.0, hi = 1.0, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < t) lo = s;
        else hi = s;
    }
    return coord(y1, y2, (lo + hi) / 2);
}

QEasingCurve easeOutCubicCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return c;
}

double elasticOut(double t, double period) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    const double s = period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * std::numbers::pi) / period) + 1.0;
}

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

}  // namespace Motion
