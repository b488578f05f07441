#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>
#include <limits>

#include "art/art_canvas.h"
#include "art_fixture.h"

namespace {

// The largest difference in any channel, and how many pixels differ by more
// than `tolerance`.
struct Diff {
    int most = 0;
    int over = 0;
};
Diff compare(const QImage& a, const QImage& b, int tolerance) {
    Diff d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.most = std::max(d.most, m);
            if (m > tolerance) ++d.over;
        }
    return d;
}

double coverage(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += qAlpha(img.pixel(x, y));
    return sum;
}

QPainterPath polygon(std::initializer_list<QPointF> points, Qt::FillRule rule = Qt::OddEvenFill) {
    QPainterPath path;
    path.setFillRule(rule);
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

QPainterPath star(Qt::FillRule rule) {
    QPolygonF points;
    for (int i = 0; i < 5; ++i) {
        const double a = -Art::kPi / 2 + i * 4 * Art::kPi / 5;
        points << QPointF(100 + 90 * std::cos(a), 100 + 90 * std::sin(a));
    }
    QPainterPath path;
    path.setFillRule(rule);
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPainterPath ring() {
    QPainterPath path = polygon({{20, 10}, {180, 30}, {170, 190}, {10, 170}});
    path.addPolygon(QPolygonF({QPointF(60, 60), QPointF(140, 70), QPointF(130, 140), QPointF(50, 130)}));
    path.closeSubpath();
    return path;
}

struct Frame {
    double dpr;
    bool rtl;
    double turn;  // degrees
    QPointF offset;
};

void place(QPainter& p, const Frame& f) {
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(f.offset);
    if (f.rtl) {
        p.translate(200, 0);
        p.scale(-1, 1);
    }
    p.translate(100, 100);
    p.rotate(f.turn);
    p.translate(-100, -100);
}

}  // namespace

TEST(ArtCanvas, BandedFillsOfStraightShapesMatchQtsFill) {
    // Filled a band of rows at a time, a shape must come out as Qt fills it
    // whole: no seam where two bands meet, the same fill rule, the brush in
    // the same place under any transform.
    QLinearGradient across(QPointF(0, 0), QPointF(200, 40));
    across.setColorAt(0, QColor(255, 40, 90, 230));
    across.setColorAt(1, QColor(20, 200, 255, 120));
    QImage tile(7, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) tile.setPixel(x, y, qRgba(40 * x, 50 * y, 200, 255));
    const struct {
        const char* name;
        QPainterPath path;
        QBrush brush;
    } shapes[] = {
        {"tall sliver", polygon({{95, -40}, {112, 240}, {88, 240}}), QColor(30, 200, 120)},
        {"star, odd-even", star(Qt::OddEvenFill), QColor(250, 200, 40, 180)},
        {"star, winding", star(Qt::WindingFill), across},
        {"ring with a hole", ring(), across},
        {"texture", polygon({{0, 0}, {200, 20}, {150, 200}, {30, 180}}), QBrush(tile)},
    };
    for (const auto& s : shapes)
        for (const Frame& f : {Frame{1, false, 0, {}}, Frame{2, false, 0, {}}, Frame{1.5, true, 0, {0.5, 0.25}},
                               Frame{2, true, 17, {3, 4}}}) {
            const auto draw = [&](bool banded) {
                return render(
                    QSize(210, 210),
                    [&](QPainter& p) {
                        place(p, f);
                        if (banded) Art::fillPath(p, s.path, s.brush);
                        else p.fillPath(s.path, s.brush);
                    },
                    f.dpr);
            };
            // Where a band cuts an edge, its crossing is rounded apart from
            // Qt's own: a few levels. A seam, a rule or a brush astray is far more.
            const Diff d = compare(draw(true), draw(false), 6);
            EXPECT_EQ(d.over, 0) << s.name << " at dpr " << f.dpr << " rtl " << f.rtl << " turned " << f.turn
                                 << ": up to " << d.most;
        }
}

TEST(ArtCanvas, CurvesAreFlattenedWithinAFractionOfAPixel) {
    // Qt flattens curves more coarsely than this does, so edge pixels differ a
    // little; the shape, its area and its inside must not.
    const struct {
        const char* name;
        std::function<void(QPainter&, bool)> draw;
    } shapes[] = {
        {"small circle",
         [](QPainter& p, bool banded) {
             if (banded) Art::fillCircle(p, {50, 50}, 3, QColor(255, 255, 255, 200));
             else {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(255, 255, 255, 200));
                 p.drawEllipse(QPointF(50, 50), 3, 3);
             }
         }},
        {"large oval",
         [](QPainter& p, bool banded) {
             if (banded) Art::fillOval(p, QRectF(10, 20, 180, 150), QColor(90, 30, 200));
             else {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(90, 30, 200));
                 p.drawEllipse(QRectF(10, 20, 180, 150));
             }
         }},
        {"round-capped line",
         [](QPainter& p, bool banded) {
             if (banded) Art::line(p, {30, 170}, {160, 40}, QColor(200, 120, 40), 14);
             else {
                 p.setPen(QPen(QColor(200, 120, 40), 14, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(30, 170), QPointF(160, 40));
             }
         }},
        {"rounded box",
         [](QPainter& p, bool banded) {
             if (banded) Art::fillRoundedRect(p, QRectF(20, 30, 150, 120), 25, 18, QColor(20, 160, 90));
             else {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(20, 160, 90));
                 p.drawRoundedRect(QRectF(20, 30, 150, 120), 25, 18);
             }
         }},
    };
    for (const auto& s : shapes)
        for (const Frame& f : {Frame{1, false, 0, {}}, Frame{2, true, 30, {0.5, 0.5}}}) {
            const auto draw = [&](bool banded) {
                return render(
                    QSize(210, 210),
                    [&](QPainter& p) {
                        place(p, f);
                        s.draw(p, banded);
                    },
                    f.dpr);
            };
            const QImage ours = draw(true), qts = draw(false);
            // A quarter of a pixel at the edge at most, and the same area
            // within a fraction of its rim.
            EXPECT_EQ(compare(ours, qts, 72).over, 0) << s.name;
            EXPECT_NEAR(coverage(ours), coverage(qts), 0.01 * coverage(qts) + 255 * 4) << s.name;
        }
}

TEST(ArtCanvas, ShapesReachingFarOffTheImageDrawOnlyWhatIsOnIt) {
    // A vertex far off the image costs no bands beyond it, and a shape with a
    // point that is not a number is left to Qt, which skips it.
    const QPainterPath far = polygon({{100, 10}, {1e7, 1e8}, {-1e7, 1e8}});
    const auto draw = [&](bool banded) {
        return render(
            QSize(200, 200),
            [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                if (banded) Art::fillPath(p, far, QColor(255, 0, 0));
                else p.fillPath(far, QColor(255, 0, 0));
            },
            2);
    };
    EXPECT_EQ(compare(draw(true), draw(false), 2).over, 0);
    const QImage below = render(QSize(50, 50), [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        Art::fillPath(p, polygon({{0, 1e12}, {40, 3e12}, {-40, 3e12}}), QColor(255, 0, 0));
    });
    EXPECT_EQ(coverage(below), 0);

    QPainterPath broken;
    broken.moveTo(10, 10);
    broken.lineTo(190, 20);
    broken.lineTo(100, std::numeric_limits<double>::quiet_NaN());
    const QImage img = render(QSize(200, 200), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        Art::fillPath(p, broken, QColor(0, 0, 255));
    });
    EXPECT_EQ(img.size(), QSize(200, 200));
}
