// The New Year pictures at probe points: the ring's sweep, the bursts alive
// at a time, each picture the same on every paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "modes/views/new_year_painters.h"
#include "support/painted_area.h"
#include "support/print_to.h"

namespace {

QImage render(QSize size, const std::function<void(QPainter&)>& paint, double dpr = 1.0) {
    return PaintedArea::picture(size, dpr, paint);
}

// A point on the ring's circle at an angle clockwise from the top.
QColor onRing(const QImage& img, double turns) {
    const double r = 250 / 2.0 - 10, a = 2 * M_PI * turns - M_PI / 2;
    return img.pixelColor(int(125 + r * std::cos(a)), int(125 + r * std::sin(a)));
}

bool swept(const QColor& c) { return c.alpha() > 200 && c.red() > 200; }

// A device that draws nothing and keeps the lines drawn on it, with their
// pens, and where each picture went.
class Recorder : public QPaintDevice {
public:
    struct Line {
        QLineF line;
        QPen pen;
    };
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Line>& lines() const { return m_engine.lines; }
    const QList<QRectF>& pictures() const { return m_engine.pictures; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 440;
        case PdmHeight:
            return 700;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override {
            if (s.state() & DirtyPen) pen = s.pen();
        }
        void drawLines(const QLineF* l, int count) override {
            for (int i = 0; i < count; ++i) lines.append({l[i], pen});
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { pictures << r; }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
            pictures << r;
        }
        Type type() const override { return User; }
        QPen pen;
        QList<Line> lines;
        QList<QRectF> pictures;
    };
    mutable Engine m_engine;
};

// A picture centred on `at` at least `diameter` across (a disc image keeps a
// pixel of margin round its disc).
bool discAt(const QList<QRectF>& pictures, QPointF at, double diameter) {
    return std::any_of(pictures.begin(), pictures.end(), [&](const QRectF& r) {
        return QLineF(r.center(), at).length() < 0.01 && r.width() - 2 >= diameter - 0.2;
    });
}

}  // namespace

TEST(NewYearPainters, TheRingSweepsClockwiseFromTheTop) {
    const QSize size(250, 250);
    const QImage none = render(size, [&](QPainter& p) { RingPainter(0).paint(p, size); });
    const QImage quarter = render(size, [&](QPainter& p) { RingPainter(0.25).paint(p, size); });
    const QImage full = render(size, [&](QPainter& p) { RingPainter(1).paint(p, size); });
    // The track alone is faint white.
    EXPECT_LT(onRing(none, 0.1).alpha(), 60);
    EXPECT_TRUE(swept(onRing(quarter, 0.1)));
    EXPECT_TRUE(swept(onRing(quarter, 0.2)));
    EXPECT_LT(onRing(quarter, 0.3).alpha(), 60);
    EXPECT_LT(onRing(quarter, 0.75).alpha(), 60);
    for (const double turns : {0.1, 0.4, 0.9}) EXPECT_TRUE(swept(onRing(full, turns))) << turns;
    // Gold at the bottom, where the sweep is a third of its way round.
    EXPECT_LT(onRing(full, 0.5).blue(), 120);
}

TEST(NewYearPainters, BurstsComeEveryFortyFiveHundredthsAndLastOnePointEightSeconds) {
    const std::tuple<double, int, int> cases[] = {{-1, 0, -1}, {0, 0, 0},    {0.5, 0, 1},    {1.8, 0, 4},
                                                  {2.0, 0, 4}, {2.26, 1, 5}, {120, 262, 266}};
    for (const auto& [t, first, last] : cases) {
        const auto [f, l] = FireworksPainter::liveBursts(t);
        if (last < first) {
            EXPECT_LT(l, f) << t;
        } else {
            EXPECT_EQ(f, first) << t;
            EXPECT_EQ(l, last) << t;
        }
    }
}

// Each burst is drawn from its own seed: the same time gives the same
// picture, at any pixel ratio, and before the moment nothing shows.
TEST(NewYearPainters, TheFireworksRepeatExactly) {
    const QSize size(440, 700);
    for (const double dpr : {1.0, 2.0}) {
        const auto at = [&](double t) {
            return render(
                size, [&](QPainter& p) { FireworksPainter(t).paint(p, size); }, dpr);
        };
        EXPECT_EQ(at(3.3), at(3.3)) << dpr;
        EXPECT_NE(at(3.3), at(3.4)) << dpr;
        const QImage before = at(-0.1);
        QImage empty(before.size(), before.format());
        empty.fill(Qt::transparent);
        empty.setDevicePixelRatio(dpr);
        EXPECT_EQ(before, empty);
    }
}

// Every trail is round at both ends: a round-capped line, or a line with a
// disc at least its width across on each end.
TEST(NewYearPainters, TheFireworksTrailsHaveRoundCaps) {
    Recorder device;
    {
        QPainter p(&device);
        FireworksPainter(3.3).paint(p, QSizeF(440, 700));
    }
    ASSERT_GE(device.lines().size(), 22 * 4);  // bursts 4 to 7, each of 22 sparks or more
    for (const auto& [line, pen] : device.lines()) {
        const auto roundEnd = [&](QPointF end) {
            return pen.capStyle() == Qt::RoundCap || discAt(device.pictures(), end, pen.widthF());
        };
        EXPECT_TRUE(roundEnd(line.p1())) << line.p1().x() << "," << line.p1().y();
        EXPECT_TRUE(roundEnd(line.p2())) << line.p2().x() << "," << line.p2().y();
    }
}

TEST(NewYearPainters, TheGiftOpensAndTheDotFieldsStandStill) {
    const QSize size(220, 220);
    const auto gift = [&](double opening) {
        return render(size, [&](QPainter& p) { GiftPainter(0.5, 1, opening, 0).paint(p, size); });
    };
    const QImage shut = gift(0), open = gift(1);
    EXPECT_EQ(shut, gift(0));
    // The lid leaves the top of the box, and light comes out of it.
    const QPoint lid(110, int(0.56 * 220 - 0.32 * 0.3 * 220));
    EXPECT_NE(shut.pixelColor(lid), open.pixelColor(lid));
    // A gift of no size draws nothing.
    const QImage none = render(QSize(4, 4), [](QPainter& p) { GiftPainter(0, 0, 0, 0).paint(p, QSizeF(0, 0)); });
    EXPECT_EQ(PaintedArea::pixelsOutside(none, QRegion()), 0);

    const QSize card(400, 180);
    const QImage stars = render(card, [&](QPainter& p) { StarsPainter().paint(p, card); });
    EXPECT_EQ(stars, render(card, [&](QPainter& p) { StarsPainter().paint(p, card); }));
    EXPECT_NE(stars, render(card, [&](QPainter& p) { SparklesPainter().paint(p, card); }));
}
