#include "theme/decorations.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "core/currency_service.h"
#include "flow_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/shimmer.h"
#include "theme/success_sheet.h"
#include "toolkit/kept_fade_effect.h"

namespace {

using DecorationsTest = FlowTest;

// A row about to rise, in a small window of its own, shown.
struct RisingRow {
    QWidget host;
    QLabel* label = new QLabel(QStringLiteral("A rising row"));
    FadeInUp* fade = nullptr;
    RisingRow() {
        host.resize(160, 60);
        label->setStyleSheet(QStringLiteral("background: #5B3FD0; color: white;"));
        fade = new FadeInUp(label, 0, &host);
        fade->setGeometry(5, 5, 150, 40);
        host.show();
    }
};

TEST_F(DecorationsTest, FadeInUpWaitsBySlotUpToTheTwelfthAndThenRises) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    const struct {
        int index, delay, total;
    } cases[] = {{0, 0, 420}, {12, 720, 1140}, {13, 720, 1140}, {40, 720, 1140}};
    for (const auto& c : cases) {
        auto* label = new QLabel(QStringLiteral("row"));
        FadeInUp fade(label, c.index);
        EXPECT_EQ(fade.delayMs(), c.delay);
        EXPECT_EQ(fade.durationMs(), c.total);
        fade.resize(100, 40);
        fade.show();
        EXPECT_EQ(fade.progress(), 0.0);
        if (c.delay > 0) {
            runFor(c.delay - 32);
            EXPECT_EQ(fade.progress(), 0.0) << "still waiting at index " << c.index;
            EXPECT_GT(fade.rise(), 17);
        }
        runFor(c.total + 32 - std::max(0, c.delay - 32));
        EXPECT_EQ(fade.progress(), 1.0);
        EXPECT_EQ(label->geometry(), QRect(0, 0, 100, 40));
        EXPECT_EQ(label->graphicsEffect(), nullptr);
    }
}

// Halfway up the row looks as it would moved down under Qt's own opacity
// effect, and rising renders it once: it is drawn lower, not moved.
TEST_F(DecorationsTest, FadeInUpDrawsItsRowAsMovedDownAndRendersItOnce) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    RisingRow row;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.host));
    auto* effect = qobject_cast<KeptFadeEffect*>(row.label->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    std::vector<int> rises;
    while (row.fade->progress() < 0.5) {
        runFor(16);
        row.host.repaint();
        rises.push_back(row.fade->rise());
    }
    EXPECT_EQ(effect->renders(), 1);
    EXPECT_EQ(row.label->geometry(), QRect(0, 0, 150, 40));
    EXPECT_GT(rises.front(), rises.back()) << "it rises";
    EXPECT_EQ(row.fade->rise(), qRound((1 - row.fade->progress()) * FadeInUp::kRisePx));
    const QImage ours = row.host.grab().toImage();

    QWidget plain;
    plain.resize(row.host.size());
    auto* box = new QWidget(&plain);
    box->setGeometry(row.fade->geometry());
    auto* moved = new QLabel(row.label->text(), box);
    moved->setStyleSheet(row.label->styleSheet());
    moved->setGeometry(0, row.fade->rise(), 150, 40);
    auto* qts = new QGraphicsOpacityEffect(moved);
    qts->setOpacity(effect->opacity());
    moved->setGraphicsEffect(qts);
    EXPECT_EQ(plain.grab().toImage(), ours);
}

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A step of the rise that changes neither the opacity as drawn (in 256ths)
// nor the whole-pixel shift paints nothing; the row is in place and drawn
// directly once the drawn look is the final one.
TEST_F(DecorationsTest, FadeInUpPaintsOnlyTheStepsThatLookDifferent) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    RisingRow row;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.host));
    row.host.repaint();
    PaintCount count(&row.host);
    int steps = 0, looks = 0, painted = 0;
    std::pair<int, int> last{-1, -1};
    auto* effect = qobject_cast<KeptFadeEffect*>(row.label->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    while (row.label->graphicsEffect()) {
        ASSERT_LT(steps, 100) << "the rise ends";
        clock.advance(8);
        FrameTicker::tickForTesting();
        ++steps;
        const double u = row.fade->progress();
        const std::pair<int, int> look{qRound(u * 256), qRound((1 - u) * FadeInUp::kRisePx)};
        const int before = count.paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        painted += count.paints > before ? 1 : 0;
        if (look != last) ++looks;
        else EXPECT_EQ(count.paints, before) << "a step that looks the same at " << u;
        last = look;
    }
    EXPECT_LT(row.fade->progress(), 1.0) << "done once it looks done, before the last step";
    EXPECT_GE(qRound(row.fade->progress() * 256), 256);
    EXPECT_LT(looks, steps);
    EXPECT_GT(painted, 0);
    EXPECT_EQ(row.label->geometry(), QRect(0, 0, 150, 40));
}

// The row under a fade is rendered once while only the fade changes, again
// when the row itself changes or takes a new size, and looks as Qt's own
// opacity effect draws it.
TEST_F(DecorationsTest, TheFadeRendersItsRowOnceWhileOnlyTheFadeChanges) {
    QWidget host;
    host.resize(200, 80);
    auto* row = new QLabel(QStringLiteral("A row"), &host);
    row->setGeometry(10, 10, 150, 40);
    row->setStyleSheet(QStringLiteral("background: #5B3FD0; color: white;"));
    auto* fade = new KeptFadeEffect(row);
    row->setGraphicsEffect(fade);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.repaint();
    PaintCount count(row);
    const int first = fade->renders();

    // Qt's opacity starts at 0.7: the row was rendered once at that.
    for (int step = 1; step <= 8; ++step) {
        fade->setOpacity(step / 10.0);
        host.repaint();
    }
    EXPECT_EQ(fade->renders(), first);
    EXPECT_EQ(count.paints, 0);

    row->setText(QStringLiteral("Another row"));
    host.repaint();
    EXPECT_EQ(fade->renders(), first + 1);
    row->resize(120, 40);
    fade->setOpacity(0.5);
    host.repaint();
    EXPECT_EQ(fade->renders(), first + 2);
    // Changed while fully in, it is not shown from the old picture later.
    fade->setOpacity(1.0);
    host.repaint();
    row->setText(QStringLiteral("A third row"));
    host.repaint();
    fade->setOpacity(0.5);
    host.repaint();
    EXPECT_EQ(fade->renders(), first + 3);
    EXPECT_EQ(count.paints, 4);
    const QImage ours = host.grab().toImage();

    auto* qts = new QGraphicsOpacityEffect(row);
    qts->setOpacity(0.5);
    row->setGraphicsEffect(qts);
    EXPECT_EQ(host.grab().toImage(), ours);

    // Fully in, the row paints itself.
    auto* again = new KeptFadeEffect(row);
    row->setGraphicsEffect(again);
    again->setOpacity(1.0);
    host.repaint();
    EXPECT_EQ(again->renders(), 0);
}

TEST_F(DecorationsTest, CountBadgeShowsADigitOrNinePlusAndNothingAtZeroOrBelow) {
    QWidget host;
    host.resize(200, 200);
    auto* tile = new QWidget;
    tile->setFixedSize(60, 60);
    auto* badge = new CountBadge(tile, 0, false, &host);
    badge->move(50, 50);
    badge->resize(60, 60);
    host.show();
    EXPECT_EQ(badge->bubble(), nullptr);
    badge->setCount(-1);
    EXPECT_EQ(badge->bubble(), nullptr);
    badge->setCount(9);
    ASSERT_NE(badge->bubble(), nullptr);
    EXPECT_EQ(CountBadge::label(9), QStringLiteral("9"));
    EXPECT_EQ(CountBadge::label(10), QStringLiteral("9+"));
    // The bubble reaches 6 above the tile and 6 past its end edge, outside its box.
    const int shadow = 6;
    const QRect b = badge->bubble()->geometry().adjusted(shadow, shadow, -shadow, -shadow);
    EXPECT_EQ(b.top(), 50 - 6);
    EXPECT_EQ(b.right() + 1, 50 + 60 + 6);
    EXPECT_EQ(b.height(), 21);
    EXPECT_TRUE(badge->bubble()->isVisible());
    badge->setCount(0);
    EXPECT_EQ(badge->bubble(), nullptr);
}

// Colour of a probe point of the tick painted at `progress`.
QColor tickAt(double progress, QPointF at) {
    QImage img(96, 96, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintTick(p, progress, 96, DrawnTick::color());
    p.end();
    return img.pixelColor(at.toPoint());
}

TEST_F(DecorationsTest, TheTickIsEmptyAtTheStartAndWholeAtTheEnd) {
    const TickGeometry start = tickGeometry(0, 96);
    EXPECT_EQ(start.discRadius, 0);
    EXPECT_EQ(start.ringSweepDegrees, 0);
    EXPECT_TRUE(start.check.isEmpty());
    for (QPointF at : {QPointF(48, 48), QPointF(48, 13.44), QPointF(44.64, 60), QPointF(10, 48)})
        EXPECT_EQ(tickAt(0, at).alpha(), 0);

    const TickGeometry end = tickGeometry(1, 96);
    EXPECT_NEAR(end.discRadius, 48, 1e-9);
    EXPECT_NEAR(end.ringSweepDegrees, 360, 1e-9);
    EXPECT_EQ(end.ringBox, QRectF(13.44, 13.44, 69.12, 69.12));
    // The mark runs P1, P2, P3 to its end.
    ASSERT_EQ(end.check.elementCount(), 3);
    EXPECT_NEAR(end.check.elementAt(0).x, 48 - 0.30 * 48, 1e-9);
    EXPECT_NEAR(end.check.elementAt(1).y, 48 + 0.25 * 48, 1e-9);
    EXPECT_NEAR(end.check.elementAt(2).x, 48 + 0.33 * 48, 1e-9);
    EXPECT_NEAR(end.check.elementAt(2).y, 48 - 0.22 * 48, 1e-9);

    const QColor green = DrawnTick::color();
    // Disc inside the ring: the colour at 14 %.
    const QColor disc = tickAt(1, {48, 90});
    EXPECT_NEAR(disc.alphaF(), 0.14, 0.02);
    // The ring at its top and at its right; the corner of the mark.
    for (QPointF at : {QPointF(48, 13.44), QPointF(82.56, 48), QPointF(44.64, 60)}) {
        const QColor c = tickAt(1, at);
        EXPECT_EQ(c.alpha(), 255);
        EXPECT_EQ(c.rgb(), green.rgb());
    }
    // Half way: the ring is drawn to the bottom-left only, no mark yet.
    const TickGeometry half = tickGeometry(0.5, 96);
    EXPECT_TRUE(half.check.isEmpty());
    EXPECT_GT(half.ringSweepDegrees, 180);
    EXPECT_LT(half.ringSweepDegrees, 360);
}

TEST_F(DecorationsTest, CountUpShowsItsFirstValueAtOnceAndRollsToTheNext) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    CountUp up(10);
    EXPECT_EQ(up.shown(), 10);
    EXPECT_EQ(bare(up.text()), CurrencyService::format(10));
    up.setValue(20);
    EXPECT_EQ(up.shown(), 10);
    runFor(450);
    EXPECT_GT(up.shown(), 10);
    EXPECT_LT(up.shown(), 20);
    runFor(500);
    EXPECT_EQ(up.shown(), 20);
    EXPECT_EQ(bare(up.text()), CurrencyService::format(20));
    EXPECT_EQ(up.layoutDirection(), Qt::LeftToRight);
}

TEST_F(DecorationsTest, PressableScaleShrinksOnlyWithATapAction) {
    int taps = 0;
    auto* still = new QLabel(QStringLiteral("a"));
    PressableScale plain(still);
    plain.resize(100, 100);
    plain.show();
    MouseClicks::press(&plain, QPoint(50, 50));
    EXPECT_FALSE(plain.isPressed());
    EXPECT_EQ(still->geometry(), QRect(0, 0, 100, 100));
    MouseClicks::release(&plain, QPoint(50, 50));

    auto* child = new QLabel(QStringLiteral("b"));
    PressableScale tile(child, [&] { ++taps; });
    tile.resize(100, 100);
    tile.show();
    MouseClicks::press(&tile, QPoint(50, 50));
    EXPECT_TRUE(tile.isPressed());
    EXPECT_NEAR(tile.scale(), 0.93, 1e-9);
    EXPECT_EQ(child->width(), 93);
    MouseClicks::release(&tile, QPoint(50, 50));
    EXPECT_FALSE(tile.isPressed());
    EXPECT_EQ(taps, 1);
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
}

TEST_F(DecorationsTest, ShimmerRowsOfZeroIsEmptyAndTheGridHoldsSixCards) {
    ShimmerRows none(0);
    EXPECT_TRUE(none.findChildren<Shimmer*>().isEmpty());
    ShimmerRows rows(4);
    EXPECT_EQ(rows.findChildren<Shimmer*>().size(), 4 * 4);
    ShimmerGrid grid;
    EXPECT_EQ(grid.findChildren<Shimmer*>().size(), 6 * 3);
    // Two columns of cards 0.78 as wide as high, with the paddings round them.
    const double cardW = (400 - 32 - 14) / 2.0;
    EXPECT_EQ(grid.heightForWidth(400), int(std::ceil(16 + 24 + 3 * cardW / 0.78 + 2 * 14)));
}

TEST_F(DecorationsTest, SuccessSheetShowsTickTitleAmountAndDoneAndClosesOnDone) {
    auto done =
        watchDone(showSuccessSheet(nav->currentWidget(), QStringLiteral("25,000 IQD"), QStringLiteral("Paid")));
    settle();
    auto* sheet = nav->findChild<SuccessSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->geometry().top(), 0) << "the theme's sheets have no drag handle above them";
    EXPECT_NE(sheet->findChild<DrawnTick*>(), nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("success_title"))->text(), QStringLiteral("Paid"));
    QLabel* amount = sheet->findChild<QLabel*>(QStringLiteral("success_amount"));
    EXPECT_EQ(bare(amount->text()), QStringLiteral("25,000 IQD"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("success_subtitle")), nullptr);
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("success_print")), nullptr);
    auto* doneBtn = sheet->findChild<QPushButton*>(QStringLiteral("done_btn"));
    ASSERT_NE(doneBtn, nullptr);
    EXPECT_EQ(doneBtn->text(), AppLanguage::translate(Tk::done_btn));
    // The keyboard lands on Done, so Enter closes the sheet, not the page beneath.
    EXPECT_TRUE(doneBtn->hasFocus());
    QTest::keyClick(doneBtn, Qt::Key_Return);
    settle();
    EXPECT_TRUE(*done);
}

TEST_F(DecorationsTest, WithAPrintActionThePrintButtonStandsBetweenAmountAndDone) {
    ASSERT_NO_FATAL_FAILURE(rtl(true));
    int prints = 0;
    SuccessSheet::setPrintButtonFactory([](PrintAction action, QWidget* parent) {
        auto* b = new QPushButton(QStringLiteral("print"), parent);
        b->setObjectName(QStringLiteral("test_print"));
        QObject::connect(b, &QPushButton::clicked, b, [action] { action(); });
        return b;
    });
    SuccessSheetOptions options;
    options.subtitle = QStringLiteral("to Sara");
    options.onPrint = [&prints]() -> QCoro::Task<> {
        ++prints;
        co_return;
    };
    auto done = watchDone(
        showSuccessSheet(nav->currentWidget(), QStringLiteral("$12.50"), QStringLiteral("Sent"), options));
    settle();
    auto* sheet = nav->findChild<SuccessSheet*>();
    ASSERT_NE(sheet, nullptr);
    QWidget* amount = sheet->findChild<QLabel*>(QStringLiteral("success_amount"));
    QWidget* print = sheet->findChild<QPushButton*>(QStringLiteral("test_print"));
    QWidget* doneBtn = sheet->findChild<QPushButton*>(QStringLiteral("done_btn"));
    ASSERT_TRUE(amount && print && doneBtn);
    EXPECT_EQ(amount->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("success_subtitle"))->text(), QStringLiteral("to Sara"));
    EXPECT_LT(amount->y(), print->y());
    EXPECT_LT(print->y(), doneBtn->y());
    MouseClicks::click(print);
    EXPECT_EQ(prints, 1);
    // A tap on the scrim dismisses it as well.
    nav->handleBack();
    settle();
    EXPECT_TRUE(*done);
    SuccessSheet::setPrintButtonFactory({});
}

}  // namespace
