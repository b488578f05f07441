#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "art/art_canvas.h"
#include "modes/app_modes.h"
#include "modes/snow_clock.h"
#include "modes/views/mode_overlays.h"
#include "modes/views/overlay_painters.h"
#include "support/mouse_clicks.h"
#include "support/painted_area.h"
#include "support/seams.h"
#include "theme/snow_cap.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/overlay_layer.h"

namespace {

QImage render(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    return img;
}

bool blank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0) return false;
    return true;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override { NewYear::enabled().setValue(false); }
    void TearDown() override { NewYear::enabled().setValue(false); }
    void advance(qint64 ms) {
        for (qint64 done = 0; done < ms; done += 16) {
            clock.advance(16);
            FrameTicker::tickForTesting();
        }
    }
    ScopedClock clock;
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
};

}  // namespace

TEST_F(OverlayTest, SnowCountsFollowTheWindowArea) {
    struct Case {
        QSizeF size;
        int far, middle, near;
    };
    for (const Case& c : {Case{{440, 700}, 216, 86, 31}, Case{{400, 800}, 224, 90, 32},
                          Case{{1280, 800}, 420, 230, 84}, Case{{0, 0}, 0, 0, 0}, Case{{440, 0}, 0, 0, 0}}) {
        EXPECT_EQ(Snowfall::visibleCount(0, c.size), c.far) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(Snowfall::visibleCount(1, c.size), c.middle);
        EXPECT_EQ(Snowfall::visibleCount(2, c.size), c.near);
    }
    Snowfall field;
    EXPECT_EQ(field.layers[0].size(), 420u);
    EXPECT_EQ(field.layers[2].size(), 84u);
    EXPECT_EQ(std::count_if(field.layers[2].begin(), field.layers[2].end(),
                            [](const SnowFlake& f) { return f.crystal; }),
              28);
    EXPECT_TRUE(
        blank(render(QSize(20, 20), [&](QPainter& p) { SnowPainter(field, 3, true).paint(p, QSizeF(0, 0)); })));
    EXPECT_FALSE(blank(render(QSize(440, 700), [&](QPainter& p) {
        SnowPainter(field, 3, true).paint(p, {440, 700});
    })));
}

TEST_F(OverlayTest, ASnowFrameIsTheSameInAnotherProcess) {
    const QString tool = QCoreApplication::applicationDirPath() + "/art_render";
    if (!QFileInfo::exists(tool)) GTEST_SKIP() << "art_render not built";
    QTemporaryDir dir;
    QStringList hashes;
    for (int run = 0; run < 2; ++run) {
        const QString out = dir.filePath(QStringLiteral("snow%1.png").arg(run));
        QProcess proc;
        proc.start(tool, {"snow", "440", "700", "12.5", out, "dark"});
        ASSERT_TRUE(proc.waitForFinished(60000));
        ASSERT_EQ(proc.exitCode(), 0);
        QImage img(out);
        ASSERT_FALSE(img.isNull());
        img = img.convertToFormat(QImage::Format_ARGB32);
        hashes << QCryptographicHash::hash(QByteArrayView(img.constBits(), img.sizeInBytes()),
                                           QCryptographicHash::Sha256)
                      .toHex();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(OverlayTest, ClicksAndTypingReachTheControlsBeneathEveryOverlay) {
    for (int kind = 0; kind < 4; ++kind) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* button = new QPushButton(QStringLiteral("Tap"));
        auto* field = new QLineEdit;
        layout->addWidget(button);
        layout->addWidget(field);
        std::unique_ptr<ModeOverlay> overlay;
        switch (kind) {
        case 0:
            overlay = std::make_unique<SnowOverlay>(true, page);
            break;
        case 1:
            overlay = std::make_unique<PixelOverlay>(true, page);
            break;
        case 2:
            overlay = std::make_unique<SandOverlay>(true, page);
            break;
        default:
            overlay = std::make_unique<SporeOverlay>(true, page);
            break;
        }
        overlay->resize(440, 300);
        overlay->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay.get()));
        ASSERT_TRUE(overlay->layer()->isVisible());
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        const QPoint centre = button->mapTo(overlay.get(), button->rect().center());
        QWidget* hit = overlay->childAt(centre);
        EXPECT_EQ(hit, button) << kind;
        if (hit) MouseClicks::click(hit, hit->mapFrom(overlay.get(), centre));
        EXPECT_EQ(clicks, 1) << kind;
        field->setFocus();
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : field, QStringLiteral("hi"));
        EXPECT_EQ(field->text(), QStringLiteral("hi")) << kind;
        EXPECT_EQ(overlay->layer()->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(OverlayTest, PauseAndResumeContinueWhereTheyStood) {
    auto* page = new QWidget;
    PixelOverlay pixels(true, page);
    advance(2000);
    EXPECT_NEAR(pixels.clock().value(), 2.0, 0.02);
    pixels.setModeOn(false);
    EXPECT_FALSE(pixels.isTicking());
    advance(5000);
    EXPECT_NEAR(pixels.clock().value(), 2.0, 0.02);
    pixels.setModeOn(true);
    advance(1000);
    EXPECT_NEAR(pixels.clock().value(), 3.0, 0.03);
    Seam animations{&AnimationPreference::setDisabledForTesting, true};
    EXPECT_FALSE(pixels.isTicking());
    EXPECT_FALSE(pixels.layer()->isHidden());  // frozen, still shown
    advance(1000);
    EXPECT_NEAR(pixels.clock().value(), 3.0, 0.03);
    Seam animations2{&AnimationPreference::setDisabledForTesting, false};
    advance(500);
    EXPECT_NEAR(pixels.clock().value(), 3.5, 0.03);

    const double snowBefore = SnowClock::time().value();
    SnowOverlay snow(true, new QWidget);
    advance(1000);
    EXPECT_NEAR(SnowClock::time().value(), snowBefore + 1.0, 0.03);
    snow.setModeOn(false);
    advance(1000);
    EXPECT_NEAR(SnowClock::time().value(), snowBefore + 1.0, 0.03);
}

TEST_F(OverlayTest, NothingTicksWithTheModeOffOrAnimationsDisabled) {
    const int before = FrameTicker::subscriberCount();
    SnowOverlay snow(false, new QWidget);
    PixelOverlay pixels(false, new QWidget);
    SandOverlay sand(false, new QWidget);
    SporeOverlay spores(false, new QWidget);
    EXPECT_EQ(FrameTicker::subscriberCount(), before);
    EXPECT_FALSE(snow.layer()->isVisible());
    Seam animations{&AnimationPreference::setDisabledForTesting, true};
    snow.setModeOn(true);
    EXPECT_EQ(FrameTicker::subscriberCount(), before);
}

TEST_F(OverlayTest, ParticleFieldsAreTheSameOnEveryRun) {
    const auto a = makePixels(), b = makePixels();
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a[7].x, b[7].x);
    EXPECT_TRUE(a[0].plus && a[6].plus && !a[5].plus);
    const auto grains = makeGrains();
    ASSERT_EQ(grains.size(), 44u);
    EXPECT_TRUE(grains[9].glint && !grains[10].glint);
    EXPECT_EQ(makeSpores().size(), 30u);
    // Sand drifts right and wraps round; the picture is the same for the same time.
    auto sand = [&](double t) {
        return render(QSize(300, 300), [&](QPainter& p) { SandPainter(grains, t, true).paint(p, {300, 300}); });
    };
    EXPECT_EQ(sand(4.5), sand(4.5));
    EXPECT_NE(sand(4.5), sand(4.6));
}

// A field's frame is wiped out and shown only where it names, so each must
// name every pixel it paints, and far less than the window.
TEST_F(OverlayTest, EachFieldNamesEveryPixelItPaintsAndLittleMore) {
    const auto pixels = makePixels();
    const auto grains = makeGrains();
    const auto spores = makeSpores();
    struct Field {
        const char* name;
        std::function<void(QPainter&, QSizeF, double, bool)> paint;
        std::function<QRegion(QSizeF, double, bool)> area;
    };
    const Field fields[] = {
        {"pixels", [&](QPainter& p, QSizeF s, double t, bool d) { PixelPainter(pixels, t, d).paint(p, s); },
         [&](QSizeF s, double t, bool d) { return PixelPainter(pixels, t, d).area(s); }},
        {"sand", [&](QPainter& p, QSizeF s, double t, bool d) { SandPainter(grains, t, d).paint(p, s); },
         [&](QSizeF s, double t, bool d) { return SandPainter(grains, t, d).area(s); }},
        {"spores", [&](QPainter& p, QSizeF s, double t, bool d) { SporePainter(spores, t, d).paint(p, s); },
         [&](QSizeF s, double t, bool d) { return SporePainter(spores, t, d).area(s); }},
    };
    for (const Field& f : fields)
        for (const QSize size : {QSize(440, 700), QSize(300, 300)})
            for (const qreal dpr : {1.0, 2.0})
                for (const double t : {0.0, 0.7, 3.3, 12.9, 47.1, 301.5}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2x%3 dpr %4 t %5")
                                     .arg(QLatin1String(f.name))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dpr)
                                     .arg(t)
                                     .toStdString());
                    const bool dark = t > 10;
                    const QRegion area = f.area(QSizeF(size), t, dark);
                    const QImage frame =
                        PaintedArea::picture(size, dpr, [&](QPainter& p) { f.paint(p, QSizeF(size), t, dark); });
                    EXPECT_EQ(PaintedArea::pixelsOutside(frame, area), 0);
                    EXPECT_LT(PaintedArea::share(area, size), 0.25);
                }
    EXPECT_TRUE(PixelPainter(pixels, 1, false).area(QSizeF(0, 0)).isEmpty());
}

TEST(SnowPileRules, NarrowCardsGetNoSnowAndTheRadiusIsClamped) {
    EXPECT_TRUE(blank(render(QSize(40, 60), [](QPainter& p) {
        p.translate(0, 40);
        SnowPilePainter(12, 10, 1, true).paint(p, QSizeF(23.9, 20));
    })));
    const auto pile = SnowPile::of(3, 60, 100, 12);
    EXPECT_EQ(pile->rad, 30);
    EXPECT_DOUBLE_EQ(pile->x0, 9);
    EXPECT_DOUBLE_EQ(pile->x1, 51);
    // x1 - x0 below 8: the shape stays empty.
    const auto tiny = SnowPile::of(3, 10, 40, 12);
    EXPECT_TRUE(tiny->outline.isEmpty());
    EXPECT_EQ(tiny->topY, 0);
}

TEST(SnowPileRules, KeysRoundToHalfAPixelAndTheCacheEmptiesPastItsLimit) {
    SnowPile::clearCacheForTesting();
    const auto a = SnowPile::of(7, 300.2, 20, 12);
    EXPECT_EQ(SnowPile::of(7, 300.24, 20, 12), a);
    EXPECT_NE(SnowPile::of(7, 300.3, 20, 12), a);  // 300.5
    EXPECT_EQ(a->w, 300.0);
    SnowPile::clearCacheForTesting();
    for (int i = 0; i < 97; ++i) SnowPile::of(i, 200, 20, 10);
    EXPECT_EQ(SnowPile::cacheSizeForTesting(), 97);
    SnowPile::of(1000, 200, 20, 10);
    EXPECT_EQ(SnowPile::cacheSizeForTesting(), 1);
}

TEST(SnowPileRules, AnySeedGivesItsOwnHeapEveryTime) {
    SnowPile::clearCacheForTesting();
    for (const qint64 seed : {qint64(-5), qint64(0), qint64(1) << 62, std::numeric_limits<qint64>::min(),
                              std::numeric_limits<qint64>::max()}) {
        const SnowPile fresh(320, seed, 24, 14);
        const auto cached = SnowPile::of(seed, 320, 24, 14);
        EXPECT_EQ(fresh.thick, cached->thick) << seed;
        EXPECT_EQ(fresh.outline, cached->outline) << seed;
        EXPECT_FALSE(fresh.outline.isEmpty());
        EXPECT_LT(fresh.topY, 0);
        EXPECT_GT(fresh.bottomY, 1.6);
    }
    EXPECT_NE(SnowPile(320, 1, 24, 14).thick, SnowPile(320, 2, 24, 14).thick);
    // A depth of 0 builds no heap instead of looping for ever.
    EXPECT_TRUE(SnowPile(320, 1, 24, 0).outline.isEmpty());
}

TEST_F(OverlayTest, ASnowCapDrawsAboveItsCardsTopEdge) {
    NewYear::enabled().setValue(true);
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x60));
    page.setPalette(pal);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(20, 60, 20, 20);
    auto* card = new QWidget;
    card->setMinimumHeight(120);
    auto* cap = new SnowCap(card, 20, 14, 5, true);
    layout->addWidget(cap);
    page.resize(360, 240);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_NE(cap->snowLayer(), nullptr);
    EXPECT_TRUE(cap->snowLayer()->isVisible());
    EXPECT_TRUE(cap->snowLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage shot = page.grab().toImage();
    const QPoint above = cap->geometry().topLeft() + QPoint(cap->width() / 2, -3);
    const QColor c = shot.pixelColor(above * shot.devicePixelRatio());
    EXPECT_GT(c.lightness(), 150) << c.name().toStdString();  // snow, not the dark page
    NewYear::enabled().setValue(false);
    cap->refresh();
    EXPECT_EQ(cap->snowLayer(), nullptr);
}

namespace {

// A snowfall that counts the frames it draws.
class CountedSnow : public SnowOverlay {
public:
    using SnowOverlay::SnowOverlay;
    int frames = 0;

protected:
    void paintLayer(QPainter& canvas, QSizeF size) override {
        ++frames;
        SnowOverlay::paintLayer(canvas, size);
    }
};

}  // namespace

TEST_F(OverlayTest, SettlingSnowMovesInTheSnowfallsFramesWithoutRepaintingItsCard) {
    // The snowfall shows at most 30 frames a second over what lies beneath,
    // kept from its last paint; the caps' settling flakes are drawn in those
    // frames, so neither a cap nor its card paints again for them.
    NewYear::enabled().setValue(true);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 80, 20, 20);
    auto* card = new QWidget;
    card->setMinimumHeight(120);
    auto* cap = new SnowCap(card, 20, 14, 5, true);
    layout->addWidget(cap);
    CountedSnow snow(true, page);
    snow.resize(360, 300);
    snow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&snow));
    ASSERT_NE(cap->snowLayer(), nullptr);
    QCoreApplication::processEvents();
    struct Count : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } capPaints, cardPaints;
    cap->snowLayer()->installEventFilter(&capPaints);
    card->installEventFilter(&cardPaints);
    snow.frames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        clock.advance(16);
        FrameTicker::tickForTesting();
        QCoreApplication::processEvents();
    }
    EXPECT_GE(snow.frames, 20);
    EXPECT_LE(snow.frames, 31);
    EXPECT_EQ(capPaints.paints, 0);
    EXPECT_EQ(cardPaints.paints, 0);

    // The flakes settling on the cap are the snowfall's: its frame differs
    // over the cap once the cap is gone.
    const QRect band = cap->snowLayer()->geometry();
    auto frame = [&] {
        QImage image(snow.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        snow.paintFrame(p, QSizeF(snow.size()));
        return image.copy(band);
    };
    const QImage withCap = frame();
    cap->hide();
    EXPECT_NE(frame(), withCap);
}

TEST_F(OverlayTest, HidingCardsWhoseSnowWentAwayIsSafe) {
    NewYear::enabled().setValue(true);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    QList<SnowCap*> caps;
    for (int i = 0; i < 3; ++i) {
        auto* card = new QWidget;
        card->setMinimumHeight(60);
        caps << new SnowCap(card, 18, 8, 20 + i, false);
        layout->addWidget(caps.back());
    }
    page.resize(360, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_NE(caps[0]->snowLayer(), nullptr);
    // The mode goes off without a refresh; the next hide drops each layer
    // while Qt walks the page's children.
    NewYear::enabled().setValue(false);
    page.hide();
    for (SnowCap* cap : caps) EXPECT_EQ(cap->snowLayer(), nullptr);
    page.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChildren<QWidget*>().size(), 6);
}
