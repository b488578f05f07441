#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "support/seams.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"

// Renders `paint` into a transparent image of `size` at a device pixel ratio.
inline QImage render(QSize size, const std::function<void(QPainter&)>& paint, double dpr = 1.0,
                     QColor background = Qt::transparent) {
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(background);
    QPainter p(&img);
    paint(p);
    p.end();
    return img;
}

inline QColor at(const QImage& img, double x, double y) {
    const double dpr = img.devicePixelRatio();
    return img.pixelColor(int(x * dpr), int(y * dpr));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Time stands still until a test moves it; timers wait for the manual clock.
class ArtTest : public ::testing::Test {
protected:
    // Moves the clock in frames of 16 ms, firing due timers and frames.
    void advance(qint64 ms) {
        for (qint64 done = 0; done < ms; done += 16) {
            const qint64 step = std::min<qint64>(16, ms - done);
            clock.advance(step);
            OneShotTimer::fireDueForTesting();
            FrameTicker::tickForTesting();
        }
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
};
