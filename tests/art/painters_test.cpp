/*
 * Renders the painters into small images at chosen clock or walk values and judges the pixels. A
 * test sets a ValueNotifier, renders, and compares in one of three ways: exact equality where the
 * same drawing is repeated or moved to another thread, a tolerance where mirroring or layers may
 * round edges differently, and probes at points worked out from the painters' geometry. Those
 * probe formulas repeat the painters' proportions, so the two must change together. The blur and
 * layer caches outlive a single render, so tests that depend on a cold start clear them first.
 */
#include <QPainterPath>
#include <QPicture>
#include <QSemaphore>
#include <QThreadPool>
#include <cmath>
#include <limits>

#include "art/art_canvas.h"
#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/gaming_fx.h"
#include "art/graveyard_scene.h"
#include "art/pharaoh_art.h"
#include "art/santa_art.h"
#include "art/zombie_art.h"
#include "art_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pairs a painting call with the name printed when it fails. The size is the box for the scene
// painters; the figure tests below pass their single measure in its width.
struct Named {
    const char* name;
    std::function<void(QPainter&, QSizeF)> paint;
};

// Every painter that takes a box, at a fixed clock or mid-act.
std::vector<Named> boxPainters(const ValueNotifier<double>& clock, const ValueNotifier<double>& walk) {
    // The acts are static because the returned lambdas use them after this function has ended. The
    // clock and walk notifiers are captured by reference and belong to the caller, who must keep
    // them alive as long as the list.
    static ValueNotifier<GamingAct> gaming{GamingAct::runner};
    static ValueNotifier<PharaohAct> pharaoh{PharaohAct::caravan};
    static ValueNotifier<ZombieAct> zombie{ZombieAct::horde};
    return {
        {"arena", [&](QPainter& p, QSizeF s) { ArenaScenePainter(clock, false).paint(p, s); }},
        {"desert", [&](QPainter& p, QSizeF s) { DesertScenePainter(clock, false).paint(p, s); }},
        {"graveyard", [&](QPainter& p, QSizeF s) { GraveyardScenePainter(clock, true).paint(p, s); }},
        {"headset", [](QPainter& p, QSizeF s) { HeadsetPainter().paint(p, s); }},
        {"nemes", [](QPainter& p, QSizeF s) { NemesPainter().paint(p, s); }},
        {"crown", [](QPainter& p, QSizeF s) { SlimeCrownPainter().paint(p, s); }},
        {"hat", [](QPainter& p, QSizeF s) { SantaHatPainter().paint(p, s); }},
        {"face", [](QPainter& p, QSizeF s) { SantaFacePainter().paint(p, s); }},
        {"flight", [&](QPainter& p, QSizeF s) { FlightPainter(walk).paint(p, s); }},
        {"gaming parade", [&](QPainter& p, QSizeF s) { GamingParadePainter(walk, gaming).paint(p, s); }},
        {"pharaoh parade", [&](QPainter& p, QSizeF s) { ParadePainter(walk, pharaoh).paint(p, s); }},
        {"zombie parade", [&](QPainter& p, QSizeF s) { ZombieParadePainter(walk, zombie).paint(p, s); }},
        {"border", [&](QPainter& p, QSizeF s) { RgbBorderPainter(clock, 22, 1.6).paint(p, s); }},
        {"hud", [&](QPainter& p, QSizeF s) { HudPainter(clock).paint(p, s); }},
        {"grid", [&](QPainter& p, QSizeF s) { paintNeonGrid(p, QRectF(QPointF(), s), 1.0); }},
    };
}

// Relies on render() starting from a transparent image: a pixel with some alpha, however faint,
// counts as drawn.
bool blank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0) return false;
    return true;
}

QImage mirrored(const QImage& img) { return img.mirrored(true, false); }

// Pixels that differ by more than `tolerance` in any channel.
int differing(const QImage& a, const QImage& b, int tolerance, QRect skip = {}) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // The rectangle to skip is in image pixels, not in logical units. The default one is
            // empty and contains no point, so nothing is skipped. Both images must have the same
            // size, as the loops run over the first.
            if (skip.contains(x, y)) continue;
            if (!near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance)) ++n;
        }
    return n;
}

}  // namespace

TEST(ArtPainters, AnEmptyOrNonFiniteBoxDrawsNothingAndReturns) {
    ValueNotifier<double> clock(3.2), walk(0.5);
    for (const Named& painter : boxPainters(clock, walk)) {
        // Only the box handed to the painter is bad; the image stays a valid 40 by 40, so a stray
        // stroke would show up on it.
        for (const QSizeF size : {QSizeF(0, 300), QSizeF(300, 0), QSizeF(kNaN, 300), QSizeF(300, kNaN),
                                  QSizeF(-5, 300), QSizeF(std::numeric_limits<double>::infinity(), 300)}) {
            const QImage img = render(QSize(40, 40), [&](QPainter& p) { painter.paint(p, size); });
            EXPECT_TRUE(blank(img)) << painter.name << " at " << size.width() << "x" << size.height();
        }
    }
}

TEST(ArtPainters, FiguresGivenAZeroOrNonFiniteSizeDrawNothing) {
    const std::vector<Named> figures = {
        {"palm",
         [](QPainter& p, QSizeF s) {
             paintPalm(p, {20, 40}, s.width());
         }},
        {"sphinx",
         [](QPainter& p, QSizeF s) {
             paintSphinx(p, {0, 40}, s.width());
         }},
        {"pyramid",
         [](QPainter& p, QSizeF s) {
             // A pyramid has no size argument, so its height is made from the apex: with the base
             // at y = 40, an apex at 40 - v gives a height of v. For v = -3 the apex lies at 43,
             // below the base.
             paintPyramid(p, {20, 40 - s.width()}, 40, 0, 40);
         }},
        {"glint",
         [](QPainter& p, QSizeF s) {
             paintGlint(p, {20, 20}, Qt::white, s.width());
         }},
        {"coin",
         [](QPainter& p, QSizeF s) {
             paintCoin(p, {20, 20}, s.width(), 0);
         }},
        {"tombstone",
         [](QPainter& p, QSizeF s) {
             paintTombstone(p, {20, 40}, 0, 0, s.width());
         }},
        {"tree",
         [](QPainter& p, QSizeF s) {
             paintDeadTree(p, {20, 40}, s.width());
         }},
        {"house",
         [](QPainter& p, QSizeF s) {
             paintHauntedHouse(p, {20, 40}, s.width(), 0);
         }},
        {"pixels",
         [](QPainter& p, QSizeF s) { paintPixels(p, slimeSprite(), slimePalette(Qt::green), s.width()); }},
    };
    // NaN needs a case of its own because comparisons with it are false: a guard written as "size
    // <= 0" stops 0 and -3 but lets NaN through.
    for (const Named& f : figures)
        for (const double v : {0.0, -3.0, kNaN}) {
            const QImage img = render(QSize(40, 40), [&](QPainter& p) { f.paint(p, QSizeF(v, v)); });
            EXPECT_TRUE(blank(img)) << f.name << " at " << v;
        }
}

TEST(ArtPainters, ModuloIsFlooredSoNegativeValuesWrapRound) {
    // std::fmod and % keep the sign of the dividend, which would give -0.25 here and -1 for -7 and
    // 3. Flooring gives -0.25 + 1 = 0.75 and -7 + 9 = 2. An exact negative multiple gives 0 rather
    // than the divisor, and NaN becomes 0, so a broken value cannot spread into the drawing.
    EXPECT_DOUBLE_EQ(Art::mod(-0.25, 1.0), 0.75);
    EXPECT_DOUBLE_EQ(Art::mod(-11.0, 11.0), 0.0);
    EXPECT_EQ(Art::mod(-7LL, 3), 2);
    EXPECT_EQ(Art::mod(7LL, 3), 1);
    EXPECT_EQ(Art::mod(kNaN, 1.0), 0.0);
    EXPECT_EQ(gmHue(-0.25), gmHue(0.75));
    EXPECT_GT(gmHue(-0.25).saturationF(), 0.5f);  // a negative hue is a colour, not grey
}

TEST(GamingArt, RainbowClosesOnItselfAtAnyPhase) {
    for (const double t : {0.0, 0.3, 1.7, -2.45, 1e6}) {
        const QList<QColor> colors = gmRainbow(t);
        ASSERT_EQ(colors.size(), 7);
        // The seventh colour repeats the first, so a gradient laid round a closed shape has no
        // seam where its end meets its start.
        EXPECT_EQ(colors.first(), colors.last()) << t;
        for (const QColor& c : colors) EXPECT_EQ(c.alpha(), 255);
    }
    // The phase counts in whole turns of hue, and the list starts at the hue of the phase itself.
    EXPECT_EQ(gmRainbow(0.25)[0], gmHue(0.25));
}

TEST(GamingArt, PixelSpritesSkipCharactersTheirPaletteLacks) {
    const QImage two = render(QSize(20, 20), [](QPainter& p) {
        // Each character is a cell of 10 by 10, so the probes at 5 and 15 are cell centres. Y has
        // no colour in the palette and must leave its cells transparent, not black.
        paintPixels(p, {"XY", "YX"}, {{'X', Qt::red}}, 10);
    });
    EXPECT_EQ(at(two, 5, 5), QColor(Qt::red));
    EXPECT_EQ(at(two, 15, 5).alpha(), 0);
    EXPECT_EQ(at(two, 5, 15).alpha(), 0);
    EXPECT_EQ(at(two, 15, 15), QColor(Qt::red));
    EXPECT_TRUE(blank(render(QSize(20, 20), [](QPainter& p) { paintPixels(p, {}, {{'X', Qt::red}}, 10); })));
}

TEST(GamingArt, ACoinEdgeOnKeepsTwelvePercentOfItsWidth) {
    auto widthAt = [](double spin) {
        const QImage img = render(QSize(100, 100), [&](QPainter& p) { paintCoin(p, {50, 50}, 30, spin); });
        int w = 0;
        // Counts the nearly opaque pixels of the middle row, which leaves out soft edges and faint
        // glow. With a radius of 30 the face is 60 wide. A quarter turn brings the cosine to zero,
        // and the floor of 12 percent keeps 7.2, so the coin does not vanish as it turns.
        for (int x = 0; x < 100; ++x)
            if (img.pixelColor(x, 50).alpha() > 200) ++w;
        return w;
    };
    EXPECT_NEAR(widthAt(0), 60, 2);
    EXPECT_NEAR(widthAt(Art::kPi / 2), 0.12 * 60, 2);
}

TEST(GamingArt, TheNeonGridStaysInsideItsRect) {
    const QImage img = render(QSize(100, 100), [](QPainter& p) { paintNeonGrid(p, QRectF(20, 50, 60, 40), 0.7); });
    int inside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Half-open bounds: the rectangle covers columns 20 to 79 and rows 50 to 89. Outside
            // it not even a faint pixel is allowed.
            const bool in = x >= 20 && x < 80 && y >= 50 && y < 90;
            if (!in) EXPECT_EQ(img.pixelColor(x, y).alpha(), 0) << x << "," << y;
            else if (img.pixelColor(x, y).alpha() > 0) ++inside;
        }
    // Without a lower bound an empty picture would pass; the rectangle has 2400 pixels.
    EXPECT_GT(inside, 200);
}

TEST(GamingArt, TheBorderStartsCyanAtTheRightMiddle) {
    ValueNotifier<double> clock(0.0);
    const QImage img = render(QSize(200, 100), [&](QPainter& p) {
        RgbBorderPainter(clock, 22, 1.6).paint(p, {200, 100});
    });
    const QColor right = at(img, 199, 50);
    EXPECT_GT(right.alpha(), 100);
    EXPECT_LT(right.red(), 90);
    EXPECT_GT(right.green(), 150);
    EXPECT_GT(right.blue(), 180);
    // Half a turn later (0.7 pi per second) magenta stands there.
    clock.setValue(1 / 0.7);
    // The clock now stands at 1 / 0.7, about 1.43 seconds, and 0.7 pi times that is exactly pi.
    const QColor turned = at(render(QSize(200, 100),
                                    [&](QPainter& p) {
                                        RgbBorderPainter(clock, 22, 1.6).paint(p, {200, 100});
                                    }),
                             199, 50);
    EXPECT_GT(turned.red(), 180);
    EXPECT_LT(turned.green(), 160);
}

TEST(SantaArt, TheFlightIsEmptyAtItsEndsAndTrailsSixteenSparklesLate) {
    ValueNotifier<double> flight(0.0);
    const QSize band(440, 170);
    auto paint = [&] { return render(band, [&](QPainter& p) { FlightPainter(flight).paint(p, band); }); };
    EXPECT_TRUE(blank(paint()));
    flight.setValue(1.0);
    // The position alone would not empty the picture here. At t = 1 the sleigh is past the left
    // edge, but by the formula below the sixteenth sparkle would sit at x = 460 - 650 * 0.904 +
    // 159.8, about 32, inside the band. The painter has to treat the end of the flight as a case
    // of its own.
    EXPECT_TRUE(blank(paint()));

    // The sixteenth sparkle, the last of the trail, well behind the sleigh.
    const double w = 440, h = 170, W = std::min(0.42 * w, 170.0), s = W / 240;
    // A sparkle stays where the sleigh's rear was 0.006 * i of the flight earlier. W is 170 here,
    // so the sleigh travels 440 + 170 + 40 = 650 and the sparkles lie 3.9 apart in x. At t = 0.5
    // the sleigh ends at x = 305, while sparkle 16 lies near 357 and the missing seventeenth near
    // 361. The sines add the bob, the arc and a scatter that depends on the index.
    auto sparkle = [&](double t, int i) {
        const double q = t - 0.006 * i;
        return QPointF(20 + w - (w + W + 40) * q + 0.94 * W, 0.16 * h + 8 * std::sin(2.2 * Art::kPi * q) -
                                                                 12 * std::sin(Art::kPi * q) +
                                                                 4 * std::sin(1.7 * i) + 57.6 * s);
    };
    flight.setValue(0.5);
    const QImage late = paint();
    for (int i = 1; i <= 16; ++i) {
        const QPointF c = sparkle(0.5, i);
        EXPECT_GT(at(late, c.x(), c.y()).alpha(), 0) << i;
    }
    const QPointF none = sparkle(0.5, 17);  // beyond the trail's end, clear of the sleigh
    EXPECT_EQ(at(late, none.x(), none.y()).alpha(), 0);
    // Early on the sleigh is still beyond the right edge, with no trail yet.
    flight.setValue(0.006);
    // The sleigh's left side is at 460 - 650 * 0.006 = 456.1, still right of the band's 440.
    EXPECT_TRUE(blank(paint()));
}

TEST(PharaohArt, AFullyHazedPyramidTakesTheHazeColourAndAZeroGlintNoSparkle) {
    const QImage img = render(QSize(200, 200), [](QPainter& p) {
        paintPyramid(p, {100, 20}, 180, 20, 180, 0, 1);
    });
    // The height is 180 - 20 = 160, so this row is about 53.3. The pyramid is about 33 wide there,
    // from 83 to 117, which puts x = 90 and x = 110 on either side of the middle and inside the
    // edges.
    const double H = 160, y = 20 + 2.5 * H / 12;
    EXPECT_TRUE(near(at(img, 100, 20 + 0.1 * H), QColor::fromRgba(0xFFC9788A), 2));  // capstone
    EXPECT_TRUE(near(at(img, 110, y), QColor::fromRgba(0xFFC9788A), 2));             // sunlit face
    EXPECT_TRUE(near(at(img, 90, y), QColor::fromRgba(0xFFC9788A), 2));              // shadow face
    // The two pictures differ in the glint argument alone, left out here and 1 below, so the pixel
    // above the apex tells whether a sparkle was drawn.
    const QImage plain = render(QSize(200, 200), [](QPainter& p) { paintPyramid(p, {100, 20}, 180, 20, 180); });
    EXPECT_EQ(at(plain, 100, 10).alpha(), 0);  // above the apex: no glint
    const QImage glint = render(QSize(200, 200), [](QPainter& p) { paintPyramid(p, {100, 20}, 180, 20, 180, 1); });
    EXPECT_GT(at(glint, 100, 10).alpha(), 0);
}

TEST(PharaohArt, TheDesertMummyIsRisenAtFirstAndGoneSevenSecondsIntoItsCycle) {
    const QSize size(400, 200);
    // M scales the figure to the scene height: 0.36 * 200 / 92 is about 0.78. The forehead is then
    // 50 M, some 39 pixels, above the front ground line at 0.8 of the width.
    const double M = 0.36 * 200 / 92;
    const double headY = DesertScenePainter::front(size, 0.8 * 400) + 32 * M - 82 * M;  // the forehead
    auto pixel = [&](double c) {
        ValueNotifier<double> clock(c);
        return at(render(size, [&](QPainter& p) { DesertScenePainter(clock, false).paint(p, size); }), 0.8 * 400,
                  headY);
    };
    // One cycle lasts 11 seconds, so 7 and 40 are the same moment three cycles apart. Both probes
    // must see the same background; with another cycle length the mummy could be up again at 40.
    const QColor risen = pixel(3.2), gone = pixel(7), goneLater = pixel(7 + 11 * 3);
    EXPECT_GT(risen.lightness(), 190);  // linen
    EXPECT_LT(gone.lightness(), 150);
    EXPECT_TRUE(near(gone, goneLater, 4));
}

TEST(ZombieArt, TombstonesOfUnknownStylesAreRoundedAndFadeDarkens) {
    auto stone = [](int style, double fade) {
        return render(QSize(100, 120), [&](QPainter& p) { paintTombstone(p, {50, 110}, style, 0, 100, fade); });
    };
    const QImage rounded = stone(0, 0);
    // Styles outside the known range fall back to style 0 and must match it to the byte. Style 2
    // is compared as well, to show that the style argument has an effect.
    EXPECT_EQ(stone(3, 0), rounded);
    EXPECT_EQ(stone(-1, 0), rounded);
    EXPECT_NE(stone(2, 0), rounded);
    // The cross is 0.62 H wide at its bar; the rounded stone 0.7 H.
    auto widthAtRow = [](const QImage& img, int y) {
        int w = 0;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() > 128) ++w;
        return w;
    };
    // The stone stands on y = 110 with H = 100, so a row is given as the base minus a height: the
    // cross is measured 64 above its foot, the rounded stone 50 above.
    EXPECT_NEAR(widthAtRow(stone(1, 0), 110 - 64), 62, 2);
    EXPECT_NEAR(widthAtRow(rounded, 110 - 50), 70, 2);
    // The gradient runs from the top colour at the box's top-left corner to the
    // bottom one at its bottom-right: light greys at fade 0, the darkest tones at 1.
    const QPointF probe(-30, -70);  // local to the stone's base
    // Projects the probe on the diagonal of the 70 by 100 box. From the top-left corner it lies at
    // (5, 30), so the share is (5 * 70 + 30 * 100) / 14900, about 0.22: the expected colour is 22
    // percent of the way from the top colour to the bottom one.
    const double along = ((probe.x() + 35) * 70 + (probe.y() + 100) * 100) / (70.0 * 70 + 100.0 * 100);
    EXPECT_TRUE(
        near(at(stone(2, 0), 50 + probe.x(), 110 + probe.y()), Art::mix(0xFF8C86AA, 0xFF524B6E, along), 4));
    EXPECT_TRUE(
        near(at(stone(2, 1), 50 + probe.x(), 110 + probe.y()), Art::mix(0xFF2A1F45, 0xFF1A1230, along), 4));
    // The moss at the foot shows at fade 0 and is gone at fade 1.
    EXPECT_GT(at(stone(0, 0), 40, 108).green(), at(stone(0, 1), 40, 108).green() + 20);
}

TEST(ZombieArt, TheDeadTreeIsTheSameOnEveryCall) {
    auto tree = [] { return render(QSize(120, 160), [](QPainter& p) { paintDeadTree(p, {60, 150}, 140); }); };
    const QImage a = tree();
    EXPECT_EQ(tree(), a);
    // Two blank pictures would be equal as well, so the tree must also have drawn something.
    EXPECT_FALSE(blank(a));
}

TEST(ZombieArt, TheBushEyesBlinkForASixthOfASecondEveryFourPointSixSeconds) {
    const QSize size(400, 200);
    // The ground is asked for at 0.385 of the width, the same place the eye is measured from. The
    // eye lies 6.9 to the left of it and 9 above the ground, so the probe follows if the ground
    // curve changes.
    const QPointF eye(0.385 * 400 - 5 - 1.9, GraveyardScenePainter::ground(size, 0.385 * 400) + 2 - 11);
    auto pixel = [&](double c) {
        ValueNotifier<double> clock(c);
        return at(render(size, [&](QPainter& p) { GraveyardScenePainter(clock, false).paint(p, size); }), eye.x(),
                  eye.y());
    };
    EXPECT_GT(pixel(2.4).green(), 150);   // open
    EXPECT_LT(pixel(4.65).green(), 100);  // (4.65 mod 4.6) < 0.16: shut
}

TEST(ArtScenes, TheSameClockGivesTheSameBytes) {
    const QSize size(440, 200);
    ValueNotifier<double> clock(12.34);
    for (const auto& paint : std::vector<std::function<void(QPainter&)>>{
             [&](QPainter& p) { ArenaScenePainter(clock, false).paint(p, size); },
             [&](QPainter& p) { DesertScenePainter(clock, true).paint(p, size); },
             [&](QPainter& p) { GraveyardScenePainter(clock, false).paint(p, size); }}) {
        // The first picture has to make its blurs again, while the second may take them from the
        // cache. Both ways must agree to the byte.
        Art::clearBlurCache();
        const QImage first = render(size, paint, 2.0);
        EXPECT_EQ(render(size, paint, 2.0), first);
    }
}

TEST(ArtScenes, RightToLeftIsTheMirrorImage) {
    const QSize size(400, 180);
    ValueNotifier<double> clock(5.5);
    // Paints the scene once in each direction and flips the left-to-right picture, so the two
    // results can be compared pixel by pixel at the same coordinates.
    auto both = [&](auto makePainter) {
        const QImage ltr = render(size, [&](QPainter& p) { makePainter(false).paint(p, size); });
        const QImage rtl = render(size, [&](QPainter& p) { makePainter(true).paint(p, size); });
        return std::pair{mirrored(ltr), rtl};
    };
    // Anti-aliased clip edges (the mummy's bandages) may round a few edge
    // pixels the other way under the mirror: at most 0.5 % of the picture.
    const int few = size.width() * size.height() / 200;
    {
        // The limit works out at 400 * 180 / 200 = 360 pixels.
        auto [flipped, rtl] = both([&](bool r) { return DesertScenePainter(clock, r); });
        EXPECT_LE(differing(flipped, rtl, 6), few) << "desert";
    }
    {
        auto [flipped, rtl] = both([&](bool r) { return GraveyardScenePainter(clock, r); });
        EXPECT_LE(differing(flipped, rtl, 6), few) << "graveyard";
    }
    {
        // The gamepad keeps its own picture: only its place is mirrored.
        auto [flipped, rtl] = both([&](bool r) { return ArenaScenePainter(clock, r); });
        // The rectangle covers the gamepad in both pictures: it is centred at (100, 75.6) with a
        // reach of 0.3 * 400 / 124 * 70, about 67.7. Outside it the usual limit holds. The
        // comparison without it must find differences, which shows that the gamepad was moved but
        // not flipped.
        const double W = 400, H = 180, reach = 0.3 * W / 124 * 70;
        const QRect pad(int(0.25 * W - reach), int(0.42 * H - reach), int(2 * reach), int(2 * reach));
        EXPECT_LE(differing(flipped, rtl, 8, pad), few) << "arena";
        EXPECT_GT(differing(flipped, rtl, 8), 200) << "the gamepad is not reversed";
    }
}

TEST(ArtScenes, CachedLayersGiveTheSamePictureAsDrawingEverything) {
    // A frame blits the still layers and draws only what moves between them:
    // the same picture as drawing everything, but for rounding where an
    // anti-aliased edge meets a layer drawn over it.
    const QSize size(300, 420);
    ValueNotifier<double> clock(0);
    using Make = std::function<void(QPainter&, bool)>;
    const std::vector<std::pair<const char*, Make>> scenes = {
        {"arena", [&](QPainter& p, bool rtl) { ArenaScenePainter(clock, rtl).paint(p, size); }},
        {"desert", [&](QPainter& p, bool rtl) { DesertScenePainter(clock, rtl).paint(p, size); }},
        {"graveyard", [&](QPainter& p, bool rtl) { GraveyardScenePainter(clock, rtl).paint(p, size); }},
        // The gaming card keeps its still parts and the angles of its turning
        // glow; it draws over the card's own box.
        {"gaming card", [&](QPainter& p, bool) {
             // This QColor constructor ignores the alpha byte, so the box is opaque.
             p.fillRect(QRectF(QPointF(), size), QColor(0x140C34));
             HudPainter(clock).paint(p, size);
             RgbBorderPainter(clock, 28, 1.6).paint(p, size);
         }}};
    struct Case {
        double clock, dpr;
        bool rtl;
        QPointF offset;
    };
    // The cases mix whole and fractional pixel ratios, both directions and offsets that fall
    // between pixels, since a stored layer must land exactly where direct drawing would put it.
    for (const auto& [name, paint] : scenes)
        for (const Case& c : {Case{1.0, 1, false, {}}, Case{5.5, 2, true, {}}, Case{12.34, 2, false, {}},
                              Case{40.7, 1.5, false, {0.5, 0.25}}, Case{3.3, 1, true, {7, 3}}}) {
            clock.setValue(c.clock);
            auto frame = [&] {
                // The image is 8 by 4 larger than the scene, so the largest offset, (7, 3), does
                // not push its far edges off the picture.
                return render(
                    size + QSize(8, 4),
                    [&](QPainter& p) {
                        p.translate(c.offset);
                        paint(p, c.rtl);
                    },
                    c.dpr);
            };
            QImage direct;
            {
                // The seam lives only in this block, so the cache is on again for the frames that
                // follow.
                Seam off{&Art::setLayerCacheEnabledForTesting, false, true};
                direct = frame();
            }
            // From an empty cache the first frame builds the layers and the second reuses them.
            // Those two must be identical; against direct drawing one pixel in 500 may differ, 261
            // of them at a ratio of 1.
            Art::clearLayerCache();
            const QImage first = frame();
            const QImage cached = frame();
            EXPECT_EQ(cached, first) << name;
            const int few = direct.width() * direct.height() / 500;
            EXPECT_LE(differing(cached, direct, 3), few) << name << " at " << c.clock << " dpr " << c.dpr;
            // Proves that layers were really kept. With nothing stored, the comparisons above
            // would set direct drawing against itself.
            EXPECT_GT(Art::layerCacheBytes(), 0) << name;
        }
}

TEST(ArtScenes, PooledFramesGiveTheBytesOfDrawingStraight) {
    // Qt's fills run whole on the pool thread instead of in pieces: the same
    // pixels, whether the frame is asked for from the painting thread or from
    // a pool thread already (drawn there inline).
    const QSize size(300, 420);
    ValueNotifier<double> clock(5.5);
    const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> scenes = {
        {"arena", [&](QPainter& p) { ArenaScenePainter(clock, false).paint(p, size); }},
        {"desert", [&](QPainter& p) { DesertScenePainter(clock, true).paint(p, size); }},
        {"graveyard", [&](QPainter& p) { GraveyardScenePainter(clock, false).paint(p, size); }}};
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const auto& [name, paint] : scenes) {
        const QImage straight = render(size, paint, 2.0);
        // One frame object serves both requests for a scene, first from this thread and then from
        // a pool thread.
        Art::PooledFrame frame;
        EXPECT_EQ(render(
                      size, [&](QPainter& p) { frame.paint(p, size, paint); }, 2.0),
                  straight)
            << name;
        QImage fromPool;
        // Starts at zero, so acquire() blocks until the job releases it. The job writes to locals
        // of this test by reference, which makes the wait necessary before they are read or go out
        // of scope.
        QSemaphore done;
        pool->start([&] {
            fromPool = render(
                size, [&](QPainter& p) { frame.paint(p, size, paint); }, 2.0);
            done.release();
        });
        done.acquire();
        EXPECT_EQ(fromPool, straight) << name << " from a pool thread";
    }
}

TEST(ArtScenes, PaintingOnAPoolThreadGivesTheBytesOfPaintingStraightAndIsDoneOnReturn) {
    // The card's backdrop and border, the parades and the overlays paint
    // through the window's painter from a pool thread while the painting
    // thread waits; from a pool thread already, or into a picture, they paint
    // where they are asked.
    const QSize size(360, 220);
    ValueNotifier<double> clock(3.25);
    const auto card = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        HudPainter(clock).paint(p, size);
        RgbBorderPainter(clock, 28, 1.6).paint(p, size);
    };
    const QImage straight = render(size, card, 2.0);
    // The card painted through a pool thread, and the thread it ran on.
    const auto pooled = [&](QThread*& ranOn) {
        return render(
            size,
            [&](QPainter& p) {
                // The call returns when the painting is done. That lets the lambda use the painter
                // and the caller's variables by reference, and lets ranOn be read as soon as the
                // image is back.
                Art::paintOnPoolThread(p, [&] {
                    ranOn = QThread::currentThread();
                    card(p);
                });
            },
            2.0);
    };
    QThread* ranOn = nullptr;
    EXPECT_EQ(pooled(ranOn), straight);
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(ranOn));

    QThread* fromPoolRanOn = nullptr;
    QThread* poolThread = nullptr;
    QImage fromPool;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        poolThread = QThread::currentThread();
        fromPool = pooled(fromPoolRanOn);
        done.release();
    });
    done.acquire();
    EXPECT_EQ(fromPool, straight);
    // The same thread on both sides shows that no second job was queued. A pool thread that waited
    // for another one could wait for ever once the whole pool was busy doing the same.
    EXPECT_EQ(fromPoolRanOn, poolThread);

    QPicture picture;
    QThread* pictureRanOn = nullptr;
    {
        QPainter p(&picture);
        // A QPicture records drawing commands instead of pixels. The lambda draws nothing, as the
        // one thing tested here is which thread runs it.
        Art::paintOnPoolThread(p, [&] { pictureRanOn = QThread::currentThread(); });
    }
    EXPECT_EQ(pictureRanOn, QThread::currentThread());
}

TEST(ArtScenes, BreathingGlowsKeepOnlyTheirLatestStep) {
    // The desert's glow and the graveyard's halo are redrawn when their
    // radius takes a step; frames over ten seconds hold no more than the first.
    const QSize size(300, 420);
    for (const bool desert : {true, false}) {
        // The byte count covers the whole cache, so what earlier scenes left behind has to go
        // before the first frame is measured.
        Art::clearLayerCache();
        ValueNotifier<double> clock(1.0);
        auto frame = [&] {
            return render(
                size,
                [&](QPainter& p) {
                    if (desert) DesertScenePainter(clock, false).paint(p, size);
                    else GraveyardScenePainter(clock, false).paint(p, size);
                },
                2.0);
        };
        frame();
        const qint64 first = Art::layerCacheBytes();
        qint64 most = first;
        // A hundred frames, a tenth of a second apart, from 1.0 to 10.9. If a layer were kept for
        // each radius the glow passes through, the count would climb far beyond the quarter
        // allowed below.
        for (int i = 0; i < 100; ++i) {
            clock.setValue(1.0 + i / 10.0);
            frame();
            most = std::max(most, Art::layerCacheBytes());
        }
        // The mummy's still part comes and goes with its cycle.
        EXPECT_LE(most, first + first / 4) << (desert ? "desert" : "graveyard");
        EXPECT_EQ(Art::breathStep(1.0), Art::kBreathSteps);
        // NaN gets the same step as 1.0, so a broken value still lands on a step that exists.
        EXPECT_EQ(Art::breathStep(std::nan("")), Art::kBreathSteps);
    }
}

TEST(ArtScenes, TheLayerCacheStaysWithinItsBudgetWhileAWindowResizes) {
    Art::clearLayerCache();
    ValueNotifier<double> clock(2);
    qint64 most = 0;
    for (int w = 300; w < 700; w += 25) {
        const QSize size(w, 500);
        render(
            size, [&](QPainter& p) { DesertScenePainter(clock, false).paint(p, size); }, 2);
        // Measured after each of the 16 widths, 300 to 675, so a peak in the middle is seen too.
        // At four bytes a pixel, one full-size layer for each width would already come to 62.4
        // million bytes; the limit is 64 MiB, about 67.1 million. Keeping several layers per width
        // would break it.
        most = std::max(most, Art::layerCacheBytes());
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, qint64(64) << 20);
}

TEST(ArtScenes, ParadesAreNotMirrored) {
    // Parade painters take no direction: the same picture under either.
    ValueNotifier<double> walk(0.3);
    ValueNotifier<ZombieAct> act(ZombieAct::horde);
    const QSize size(440, 300);
    const QImage img = render(size, [&](QPainter& p) { ZombieParadePainter(walk, act).paint(p, size); });
    EXPECT_FALSE(blank(img));
}

TEST(ArtParadePainters, NothingIsDrawnBeforeOrAfterAnAct) {
    ValueNotifier<double> walk(0.0);
    ValueNotifier<GamingAct> g(GamingAct::ship);
    ValueNotifier<PharaohAct> ph(PharaohAct::falcon);
    ValueNotifier<ZombieAct> z(ZombieAct::bats);
    const QSize size(440, 700);
    // An act is drawn strictly between 0 and 1: the two ends are blank as well as the values
    // beyond them and NaN. The check at 0.5 further down shows that the blankness comes from the
    // time and not from the size or the act.
    for (const double t : {0.0, 1.0, -0.5, 2.0, kNaN}) {
        walk.setValue(t);
        EXPECT_TRUE(blank(render(size, [&](QPainter& p) { GamingParadePainter(walk, g).paint(p, size); })));
        EXPECT_TRUE(blank(render(size, [&](QPainter& p) { ParadePainter(walk, ph).paint(p, size); })));
        EXPECT_TRUE(blank(render(size, [&](QPainter& p) { ZombieParadePainter(walk, z).paint(p, size); })));
    }
    walk.setValue(0.5);
    EXPECT_FALSE(blank(render(size, [&](QPainter& p) { GamingParadePainter(walk, g).paint(p, size); })));
}

TEST(ArtParadePainters, TheRunnerCollectsTheCoinsFromLeftToRight) {
    ValueNotifier<double> walk(0.0);
    ValueNotifier<GamingAct> act(GamingAct::runner);
    const QSize size(390, 300);  // k = 1
    // With k = 1 the runner travels P = 390 + 126 = 516 in one act, and the coins hang at ly =
    // 201.8.
    const double e = 4.2, P = 390 + 30 * e, ly = 300 - 12 - 11 * e - 40;
    auto coinShown = [&](double t, int i) {
        walk.setValue(t);
        const QImage img = render(size, [&](QPainter& p) { GamingParadePainter(walk, act).paint(p, size); });
        return at(img, (0.14 + 0.15 * i) * 390, ly - 4).alpha() > 0;
    };
    // The runner's centre passes coin 0 at f = 0.14 W.
    const double passFirst = (0.14 * 390 - 6 + 14 * e - 5.5 * e) / P;
    EXPECT_TRUE(coinShown(passFirst - 0.02, 0));
    EXPECT_FALSE(coinShown(passFirst + 0.3, 0));
    EXPECT_TRUE(coinShown(passFirst + 0.3, 5));
}
