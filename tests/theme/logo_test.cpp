#include <QPainter>
#include <functional>

#include "art/gaming_art.h"
#include "art/pharaoh_art.h"
#include "art/santa_art.h"
#include "art/zombie_art.h"
#include "theme/tovira_logo.h"
#include "theme_fixture.h"

namespace {

constexpr int kSize = 200;

// The logo inside a parent, as screens place it: its shadow is drawn by an
// effect, which Qt applies only to child widgets.
struct PlacedLogo {
    QWidget parent;
    ToviraLogo* logo = new ToviraLogo(kSize, &parent);
    PlacedLogo() { parent.resize(kSize, kSize); }
    QImage grab() {
        QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        parent.render(&img);
        return img;
    }
};

QImage renderLogo() { return PlacedLogo().grab(); }

QColor at(const QImage& img, double fx, double fy) { return img.pixelColor(int(fx * kSize), int(fy * kSize)); }

// Probe points, as fractions of the logo's edge.
const QPointF kTopLeft(0.1, 0.1);                  // inside the rounded corner, near the gradient's start
const QPointF kBottomRight(0.9, 0.9);              // near its end
const QPointF kBody(0.27, 0.72);                   // the bag, clear of the ornaments but the gamepad's glow
const QPointF kHandle(0.61, 0.33);                 // the handle's arc at its upper right, above the bag
const QPointF kBadge(0.78 + 0.064, 0.23 - 0.064);  // between the sparkle's points
const QPointF kSparkUp(0.78, 0.23 - 0.09);         // in the upper long point
const QPointF kSparkCentre(0.78, 0.23);

// The brand gradient at a fraction t along its diagonal, from its stops.
QColor gradientAt(const ToviraPalette& pal, double t) {
    const QColor mid = ToviraTheme::lerp(pal.primary, pal.accent, 0.45);
    const QColor end = ToviraTheme::lerp(pal.primary, pal.accent, 0.85);
    return t <= 0.6 ? ToviraTheme::lerp(pal.primary, mid, t / 0.6) : ToviraTheme::lerp(mid, end, (t - 0.6) / 0.4);
}

struct Variant {
    const char* name;
    bool pharaoh, zombie, gaming, newYear;
    QRgb badge, spark;
    QPointF ornament;
    std::function<bool(const QColor&)> ornamentLooksRight;
};

}  // namespace

// Each variant: the gradient ends, the white bag and handle, the badge and
// sparkle colours, and the ornament's own colour where the mode puts it.
TEST_F(ThemeTest, LogoVariantsAtProbePoints) {
    themeMode("light");
    storePalette("tovira");
    const Variant variants[] = {
        {"plain", false, false, false, false, 0xFFFFFF, 0x5B21B6, kBody,
         [](const QColor& c) { return near(c, Qt::white, 2); }},
        // The hat's red cone, tilted over the bag's upper left edge.
        {"new year", false, false, false, true, 0xFBBF24, 0x1E3A8A, QPointF(0.369, 0.311),
         [](const QColor& c) { return bool(near(c, QColor(217, 27, 69), 12)); }},
        // The eye's pupil.
        {"pharaoh", true, false, false, false, 0xF2C14E, 0x1D4E89, QPointF(0.476, 0.5895),
         [](const QColor& c) { return bool(near(c, QColor(0x1D4E89), 8)); }},
        // The gamepad's yellow button.
        {"gaming", false, false, true, false, 0x22D3EE, 0x1E1B4B, QPointF(0.621, 0.5945),
         [](const QColor& c) { return bool(near(c, QColor(0xFACC15), 20)); }},
        // The slime band across the top of the bag.
        {"zombie", false, true, false, false, 0xA3E635, 0x2E1065, QPointF(0.5, 0.47),
         [](const QColor& c) { return c.green() > c.red() && c.green() > c.blue() + 80; }},
        // Pharaoh wins over New Year.
        {"pharaoh and new year", true, false, false, true, 0xF2C14E, 0x1D4E89, QPointF(0.476, 0.5895),
         [](const QColor& c) { return bool(near(c, QColor(0x1D4E89), 8)); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        flags(v.pharaoh, v.zombie, v.gaming, v.newYear);
        ToviraTheme::refreshPalette();
        const ToviraPalette& pal = ToviraTheme::palette().value();
        const QImage img = renderLogo();

        EXPECT_TRUE(near(at(img, kTopLeft.x(), kTopLeft.y()), gradientAt(pal, 0.1), 4));
        EXPECT_TRUE(near(at(img, kBottomRight.x(), kBottomRight.y()), gradientAt(pal, 0.9), 4));
        if (!v.gaming) {
            EXPECT_TRUE(near(at(img, kBody.x(), kBody.y()), Qt::white, 2));
        }
        EXPECT_TRUE(near(at(img, kHandle.x(), kHandle.y()), Qt::white, 2));
        EXPECT_TRUE(near(at(img, kBadge.x(), kBadge.y()), QColor(v.badge), 3));
        EXPECT_TRUE(near(at(img, kSparkUp.x(), kSparkUp.y()), QColor(v.spark), 3));
        EXPECT_TRUE(near(at(img, kSparkCentre.x(), kSparkCentre.y()), QColor(v.spark), 3));
        const QColor ornament = at(img, v.ornament.x(), v.ornament.y());
        EXPECT_TRUE(v.ornamentLooksRight(ornament)) << ornament.name().toStdString();
    }
}

TEST_F(ThemeTest, PlainSparkleInDarkIsTheLightenedPrimary) {
    themeMode("dark");
    storePalette("tovira");
    ToviraTheme::refreshPalette();
    EXPECT_TRUE(near(at(renderLogo(), kSparkCentre.x(), kSparkCentre.y()), QColor(0xAE85F4), 3));
}

TEST_F(ThemeTest, LogoFollowsAModeChangeOnRefresh) {
    themeMode("light");
    flags(false, true, false, false);
    ToviraTheme::refreshPalette();
    PlacedLogo placed;
    QImage img = placed.grab();
    EXPECT_TRUE(near(at(img, kBadge.x(), kBadge.y()), QColor(0xA3E635), 3));
    EXPECT_TRUE(near(at(img, kTopLeft.x(), kTopLeft.y()), gradientAt(ToviraTheme::palette().value(), 0.1), 4));

    flags(false, false, true, false);
    ToviraTheme::refreshPalette();
    img = placed.grab();
    EXPECT_TRUE(near(at(img, kBadge.x(), kBadge.y()), QColor(0x22D3EE), 3));
    EXPECT_EQ(ToviraTheme::palette().value().id, "gaming");
    EXPECT_TRUE(near(at(img, kTopLeft.x(), kTopLeft.y()), gradientAt(ToviraTheme::palette().value(), 0.1), 4));
    const QColor oldSlime = at(img, 0.5, 0.47);
    EXPECT_LT(oldSlime.green() - oldSlime.blue(), 40) << "the slime is gone";
    EXPECT_TRUE(near(at(img, 0.621, 0.5945), QColor(0xFACC15), 20)) << "the gamepad is drawn";
}

// ---- painters

namespace {

struct PainterState {
    QTransform transform;
    QPen pen;
    QBrush brush;
    double opacity;
    bool clipping;
    QRectF clip;
    QPainter::RenderHints hints;
    QPainter::CompositionMode mode;
    QFont font;

    static PainterState of(const QPainter& p) {
        return {p.worldTransform(),   p.pen(),         p.brush(),           p.opacity(), p.hasClipping(),
                p.clipBoundingRect(), p.renderHints(), p.compositionMode(), p.font()};
    }
    bool operator==(const PainterState& o) const {
        return transform == o.transform && pen == o.pen && brush == o.brush && opacity == o.opacity &&
               clipping == o.clipping && clip == o.clip && hints == o.hints && mode == o.mode && font == o.font;
    }
};

}  // namespace

TEST(Painters, LeaveThePainterAsTheyFoundIt) {
    const std::pair<const char*, std::function<void(QPainter&)>> painters[] = {
        {"gamepad", [](QPainter& p) { paintGamepad(p, 0.55); }},
        {"santa hat", [](QPainter& p) { paintSantaHat(p, QPointF(40, 40), 30, -0.35); }},
        {"eye of horus", [](QPainter& p) { paintEyeOfHorus(p, QPointF(50, 50), QColor(0x1D4E89), 40); }},
        {"slime",
         [](QPainter& p) {
             paintSlime(p, {{30, 10}, {50, 20}}, 8, 0, 10, 90, 30);
         }},
        {"plain mark", [](QPainter& p) { paintToviraMark(p, QSizeF(80, 80)); }},
        {"gaming mark", [](QPainter& p) { paintToviraMarkGaming(p, QSizeF(80, 80)); }},
    };
    for (const auto& [name, paint] : painters) {
        SCOPED_TRACE(name);
        QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.translate(12, 7);
        p.rotate(9);
        p.scale(0.8, 0.9);
        p.setPen(QPen(Qt::red, 3, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(QBrush(Qt::blue, Qt::Dense4Pattern));
        p.setOpacity(0.7);
        p.setClipRect(QRectF(5, 5, 90, 80));
        p.setRenderHints(QPainter::TextAntialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        const PainterState before = PainterState::of(p);
        paint(p);
        EXPECT_TRUE(PainterState::of(p) == before);
        p.end();
    }
}

TEST(Painters, SlimeDripWidthThatIsNotPositiveIsSixTenthsOfTheBand) {
    auto render = [](double dripWidth, QList<SlimeDrip> drips) {
        QImage img(100, 80, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        paintSlime(p, drips, 10, dripWidth, 10, 90, 10);
        return img;
    };
    const QList<SlimeDrip> one = {{50, 20}};
    const QImage explicitWidth = render(6, one);
    EXPECT_EQ(render(0, one), explicitWidth);
    EXPECT_EQ(render(-3, one), explicitWidth);
    EXPECT_NE(render(9, one), explicitWidth);

    // The drop hangs at the band's foot plus the length, 0.68 x the width wide.
    EXPECT_NE(explicitWidth.pixelColor(53, 40), QColor(Qt::white));
    EXPECT_EQ(explicitWidth.pixelColor(56, 40), QColor(Qt::white));

    // No drips: the band alone.
    const QImage band = render(0, {});
    EXPECT_NE(band.pixelColor(50, 15), QColor(Qt::white));
    EXPECT_EQ(band.pixelColor(50, 30), QColor(Qt::white));
}

TEST(Painters, HuesWrapAndTheRainbowCloses) {
    EXPECT_EQ(gmHue(0.3), gmHue(1.3));
    EXPECT_EQ(gmHue(-0.25), gmHue(0.75));
    EXPECT_EQ(gmHue(0.0), QColor::fromHsvF(0.0f, 0.72f, 1.0f).toRgb());
    for (double t : {0.0, 0.37, 2.9, -1.2}) {
        const QList<QColor> r = gmRainbow(t);
        ASSERT_EQ(r.size(), 7);
        EXPECT_EQ(r.front(), r.back()) << t;
        EXPECT_NE(r[0], r[3]);
    }
}
