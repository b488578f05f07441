#include "toolkit/navigator.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "support/mouse_clicks.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/grow_fade_effect.h"
#include "toolkit/view.h"
#include "toolkit_fixture.h"

namespace {

// A page with a field, and a switch to refuse the back action.
class Page : public View {
public:
    explicit Page(const QString& name) : field(new QLineEdit(this)) {
        setObjectName(name);
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(field);
        lay->addStretch();
    }
    bool willPop() override {
        ++asked;
        return !refuse;
    }
    QLineEdit* field;
    void refresh() override {
        ++refreshed;
        View::refresh();
    }
    bool refuse = false;
    int asked = 0;
    int refreshed = 0;
};

// Content of a given natural height for sheets and dialogs.
class Block : public QWidget {
public:
    explicit Block(int h, int w = 200) : m_h(h), m_w(w) {}
    QSize sizeHint() const override { return {m_w, m_h}; }

private:
    int m_h, m_w;
};

class NavigatorTest : public NavigatorWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NavigatorWindowTest::SetUp());
        home = new Page("home");
        watch(nav->push(home));
    }
    void back() { QTest::keyClick(nav.get(), Qt::Key_Escape); }
    // A click where the user would click: on whatever widget lies there.
    void clickAt(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        MouseClicks::clickAt(nav->windowHandle(), nav->mapTo(nav->window(), p), MouseClicks::kApart, b);
    }
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& r : nav->routes()) out.push_back(r.widget->objectName());
        return out;
    }

    Page* home = nullptr;
};

}  // namespace

// ---- Results ---------------------------------------------------------------

TEST_F(NavigatorTest, APushedPageCompletesWithTheValueItIsPoppedWith) {
    auto result = watch(nav->push(new Page("details")));
    EXPECT_EQ(nav->depth(), 2);
    settle();
    EXPECT_FALSE(result->has_value());  // still showing

    EXPECT_TRUE(nav->pop(QVariant(42)));
    settle();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(routeValue<int>(**result), 42);
    EXPECT_EQ(nav->currentWidget(), home);
}

TEST_F(NavigatorTest, PopWithoutAValueAndRemovalBothAnswerNothing) {
    auto plain = watch(nav->push(new Page("a")));
    nav->pop();
    settle();
    ASSERT_TRUE(plain->has_value());
    EXPECT_FALSE(plain->value().has_value());
}

TEST_F(NavigatorTest, PushAndRemoveAllLeavesOneRouteAndAnswersTheRemovedWithNothing) {
    auto a = watch(nav->push(new Page("a")));
    auto sheet = watch(nav->showSheet(new Block(100)));
    QPointer<QWidget> oldHome = home;
    auto login = watch(nav->pushAndRemoveAll(new Page("login")));
    EXPECT_EQ(names(), std::vector<QString>{"login"});
    settle();
    ASSERT_TRUE(a->has_value());
    ASSERT_TRUE(sheet->has_value());
    EXPECT_FALSE(a->value().has_value());
    EXPECT_FALSE(sheet->value().has_value());
    EXPECT_FALSE(login->has_value());
    EXPECT_TRUE(oldHome.isNull());
}

TEST_F(NavigatorTest, PushAndRemoveUntilKeepsTheRoutesFromTheFirstThatMatches) {
    watch(nav->push(new Page("a")));
    watch(nav->push(new Page("b")));
    watch(
        nav->pushAndRemoveUntil(new Page("c"), [](const RouteInfo& r) { return r.widget->objectName() == "a"; }));
    EXPECT_EQ(names(), (std::vector<QString>{"home", "a", "c"}));
}

TEST_F(NavigatorTest, ReplacementAnswersTheOldRouteAndKeepsTheDepth) {
    auto splash = watch(nav->push(new Page("splash")));
    auto shell = watch(nav->pushReplacement(new Page("shell"), {}, QVariant("replaced")));
    EXPECT_EQ(names(), (std::vector<QString>{"home", "shell"}));
    settle();
    ASSERT_TRUE(splash->has_value());
    EXPECT_EQ(routeValue<QString>(**splash), "replaced");
    EXPECT_FALSE(shell->has_value());
}

TEST_F(NavigatorTest, ReplaceSwapsARouteInThePlaceItHeld) {
    auto* middle = new Page("middle");
    auto old = watch(nav->push(middle));
    watch(nav->push(new Page("top")));
    watch(nav->replace(middle, new Page("fresh")));
    EXPECT_EQ(names(), (std::vector<QString>{"home", "fresh", "top"}));
    settle();
    EXPECT_TRUE(old->has_value());
    EXPECT_EQ(nav->currentWidget()->objectName(), "top");
}

TEST_F(NavigatorTest, PopUntilFirstAnswersEveryRouteAboveTheFirst) {
    auto a = watch(nav->push(new Page("a")));
    auto b = watch(nav->showDialog(new Block(80)));
    nav->popUntilFirst();
    settle();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(a->has_value() && b->has_value());
}

TEST_F(NavigatorTest, TheOnlyRouteCannotBePopped) {
    EXPECT_FALSE(nav->canPop());
    EXPECT_FALSE(nav->pop(QVariant(1)));
    back();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(home->asked, 1);  // still asked, so a shell can switch tabs
}

TEST_F(NavigatorTest, AWidgetIsPushedOnlyOnce) {
    auto again = watch(nav->push(home));
    auto none = watch(nav->push(nullptr));
    settle();
    EXPECT_EQ(nav->depth(), 1);
    ASSERT_TRUE(again->has_value() && none->has_value());
    EXPECT_FALSE(again->value().has_value());
}

// ---- Back ------------------------------------------------------------------

TEST_F(NavigatorTest, ASheetOverAPagePopsFirstOnBack) {
    auto* page = new Page("page");
    auto pageResult = watch(nav->push(page));
    auto* sheetContent = new Block(200);
    auto sheet = watch(nav->showSheet(sheetContent));
    EXPECT_EQ(nav->currentKind(), RouteKind::Sheet);
    EXPECT_TRUE(page->isVisible());  // seen under the scrim

    back();
    settle();
    EXPECT_TRUE(sheet->has_value());
    EXPECT_FALSE(pageResult->has_value());
    EXPECT_EQ(nav->currentWidget(), page);

    back();
    settle();
    EXPECT_TRUE(pageResult->has_value());
}

TEST_F(NavigatorTest, EscapeFromAFocusedFieldAndTheMouseBackButtonBothGoBack) {
    auto* page = new Page("page");
    watch(nav->push(page));
    page->field->setFocus();
    QTest::keyClick(page->field, Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 1);

    watch(nav->push(new Page("other")));
    clickAt(QPoint(20, 20), Qt::BackButton);  // the click lands wherever the pointer is
    MouseClicks::click(nav->currentWidget(), Qt::BackButton);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(NavigatorTest, ARouteThatRefusesBackStays) {
    auto* lock = new Page("lock");
    lock->refuse = true;
    auto result = watch(nav->pushFullscreenDialog(lock));
    back();
    MouseClicks::click(lock, Qt::BackButton);
    settle();
    EXPECT_EQ(nav->currentWidget(), lock);
    EXPECT_EQ(lock->asked, 2);
    EXPECT_FALSE(result->has_value());

    // Code may still close it.
    nav->pop(true);
    settle();
    EXPECT_EQ(routeValue<bool>(**result), true);
}

TEST_F(NavigatorTest, ASheetCanRefuseThroughItsOptions) {
    bool allow = false;
    SheetOptions o;
    o.route.willPop = [&] { return allow; };
    auto sheet = watch(nav->showSheet(new Block(100), o));
    back();
    EXPECT_EQ(nav->currentKind(), RouteKind::Sheet);
    allow = true;
    back();
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(NavigatorTest, TheScrimClosesOnlyADismissibleSheetOrDialog) {
    struct Case {
        bool dismissible;
        bool sheet;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "dismissible " << c.dismissible << " sheet " << c.sheet);
        if (c.sheet) {
            SheetOptions o;
            o.dismissible = c.dismissible;
            watch(nav->showSheet(new Block(100), o));
        } else {
            DialogOptions o;
            o.barrierDismissible = c.dismissible;
            watch(nav->showDialog(new Block(100), o));
        }
        clickAt(QPoint(220, 20));  // far above the panel
        EXPECT_EQ(nav->depth(), c.dismissible ? 1 : 2);
        nav->popUntilFirst();
    }
}

TEST_F(NavigatorTest, APopIfCurrentFromAClosingDialogCannotPopThePageBeneath) {
    auto* page = new Page("page");
    watch(nav->push(page));
    auto* ok = new QPushButton("OK");
    watch(nav->showDialog(ok));
    EXPECT_TRUE(nav->popIfCurrent(ok, QVariant(true)));
    EXPECT_FALSE(nav->popIfCurrent(ok, QVariant(true)));  // the second click of a double click
    EXPECT_EQ(nav->currentWidget(), page);
}

// ---- Widgets and their lifetime -------------------------------------------

TEST_F(NavigatorTest, ADeletedRoutesGuardTurnsNullAfterAWait) {
    QPointer<QWidget> guard = new Page("gone");
    watch(nav->push(guard));
    nav->pop();
    EXPECT_FALSE(guard.isNull());  // deleteLater: alive until the event loop runs
    settle();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(NavigatorTest, AnExitTransitionKeepsTheWidgetUntilItEnds) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    QPointer<QWidget> guard = new Page("animated");
    auto result = watch(nav->push(guard));
    clock.advance(1000);
    FrameTicker::tickForTesting();
    nav->pop(QVariant(7));
    settle();
    EXPECT_EQ(routeValue<int>(**result), 7);  // answered at the pop
    EXPECT_FALSE(guard.isNull());             // still sliding out
    EXPECT_TRUE(home->isVisible());
    clock.advance(1000);
    FrameTicker::tickForTesting();
    settle();
    EXPECT_TRUE(guard.isNull());
}

// A page pushed with a fade comes in place at an even pace over its own
// time, the page beneath showing until it is in, and goes the same way.
TEST_F(NavigatorTest, AFadingPageComesInPlaceOverItsOwnTime) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    QPointer<Page> page = new Page("faded");
    watch(nav->push(page, RouteOptions{QStringLiteral("faded"), {}, 400}));
    QWidget* frame = page;
    while (frame->parentWidget() != nav.get()) frame = frame->parentWidget();
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    for (const double want : {0.25, 0.5, 0.75}) {
        clock.advance(100);
        FrameTicker::tickForTesting();
        EXPECT_NEAR(opacity(), want, 0.01);
        EXPECT_EQ(frame->geometry(), nav->rect());
        EXPECT_TRUE(home->isVisible());
    }
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_EQ(frame->graphicsEffect(), nullptr);
    EXPECT_FALSE(home->isVisible());

    nav->pop();
    clock.advance(200);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(opacity(), 0.5, 0.01);
    EXPECT_TRUE(home->isVisible());
    clock.advance(200);
    FrameTicker::tickForTesting();
    settle();
    EXPECT_TRUE(page.isNull());
}

// A page's entrance ends once it looks as it will, before the tail of its
// ease-out, whose steps would draw the same frame again; its exit, which
// speeds up to its end, still goes.
TEST_F(NavigatorTest, APageTransitionEndsOnceItLooksAsItWill) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    QPointer<Page> page = new Page("rising");
    watch(nav->push(page));
    QWidget* frame = page;
    while (frame->parentWidget() != nav.get()) frame = frame->parentWidget();
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    int ms = 0;
    while (frame->graphicsEffect() || frame->geometry() != nav->rect()) {
        ASSERT_LT(ms, 400) << "the entrance ends";
        clock.advance(8);
        ms += 8;
        FrameTicker::tickForTesting();
        EXPECT_EQ(opacity() * 256, std::round(opacity() * 256)) << "drawn in whole 256ths";
    }
    EXPECT_LT(ms, 220) << "in place before its time is up";
    EXPECT_FALSE(home->isVisible()) << "and settled: the page beneath is covered";

    nav->pop();
    ms = 0;
    while (!page.isNull()) {
        ASSERT_LT(ms, 400) << "the exit ends";
        clock.advance(8);
        ms += 8;
        FrameTicker::tickForTesting();
        settle();
    }
    EXPECT_TRUE(home->isVisible());
}

// A page that paints every pixel itself fades on screen like any other: the
// window shows it over the page beneath, more of it at each frame.
TEST_F(NavigatorTest, AnOpaquePageFadesOnScreenOverThePageBeneath) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    class Solid : public View {
    public:
        Solid() { setAttribute(Qt::WA_OpaquePaintEvent); }

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::blue); }
    };
    QPalette white = home->palette();
    white.setColor(QPalette::Window, Qt::white);
    home->setPalette(white);
    home->setAutoFillBackground(true);
    settle();
    QPointer<Solid> page = new Solid;
    watch(nav->push(page, RouteOptions{QStringLiteral("solid"), {}, 400}));
    const QPoint probe(220, 600);  // clear of the home page's field
    for (const int red : {191, 128, 64}) {
        clock.advance(100);
        FrameTicker::tickForTesting();
        settle();
        const QColor shown = nav->screen()->grabWindow(nav->winId()).toImage().pixelColor(probe);
        EXPECT_NEAR(shown.red(), red, 3);
        EXPECT_EQ(shown.blue(), 255);
    }
    clock.advance(100);
    FrameTicker::tickForTesting();
    settle();
    EXPECT_EQ(nav->screen()->grabWindow(nav->winId()).toImage().pixelColor(probe), QColor(Qt::blue));
    EXPECT_TRUE(page->testAttribute(Qt::WA_OpaquePaintEvent));  // once in, opaque again
}

// The routes beneath an entrance or an exit are painted once for it, not at
// each of its steps, and still show under it: through the fading page, in
// the strip the rising one uncovers, and at a new size.
TEST_F(NavigatorTest, TheRoutesBeneathATransitionArePaintedOnceForIt) {
    class Counted : public View {
    public:
        Counted() { setAttribute(Qt::WA_OpaquePaintEvent); }
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override {
            ++paints;
            QPainter(this).fillRect(rect(), Qt::red);
        }
    };
    auto* below = new Counted;
    watch(nav->push(below));
    settle();
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    const auto shown = [&](QPoint at) {
        settle();
        return nav->screen()->grabWindow(nav->winId()).toImage().pixelColor(at);
    };
    const auto step = [&](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
    };

    int before = below->paints;
    auto* faded = new Page("faded");
    watch(nav->push(faded, RouteOptions{QStringLiteral("faded"), {}, 400}));
    const QColor window = faded->palette().color(QPalette::Window);
    for (const double t : {0.25, 0.5, 0.75}) {
        step(100);
        const QColor c = shown({220, 600});
        EXPECT_NEAR(c.red(), 255 * (1 - t) + window.red() * t, 3) << t;
        EXPECT_NEAR(c.green(), window.green() * t, 3) << t;
    }
    EXPECT_LE(below->paints - before, 1);
    step(100);
    EXPECT_EQ(shown({220, 600}), window);

    // Its exit likewise, once the page beneath is shown again.
    nav->pop();
    step(100);
    before = below->paints;
    for (const double t : {0.5, 0.25}) {
        step(100);
        const QColor c = shown({220, 600});
        EXPECT_NEAR(c.red(), 255 * (1 - t) + window.red() * t, 3) << t;
    }
    EXPECT_LE(below->paints - before, 1);
    step(100);
    settle();
    EXPECT_EQ(shown({220, 600}), QColor(Qt::red));

    before = below->paints;
    watch(nav->push(new Page("rising")));
    step(20);
    EXPECT_EQ(shown({220, 1}), QColor(Qt::red)) << "the strip above the rising page";
    step(20);
    EXPECT_EQ(shown({220, 1}), QColor(Qt::red));
    EXPECT_LE(below->paints - before, 1);
    nav->resize(480, 720);
    step(20);
    EXPECT_EQ(shown({470, 1}), QColor(Qt::red)) << "a new size, a new picture";
    EXPECT_LE(below->paints - before, 2);
}

// A dialog with an entrance scale is drawn scaled about its centre while it
// comes: its painted width follows the scale.
TEST_F(NavigatorTest, ADialogGrowsFromItsEntranceScale) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* block = new Block(200, 300);
    block->setAutoFillBackground(true);
    QPalette red = block->palette();
    red.setColor(QPalette::Window, Qt::red);
    block->setPalette(red);
    DialogOptions options;
    options.scrim = Qt::transparent;
    options.enterScale = 0.5;
    watch(nav->showDialog(block, options));
    QWidget* panel = block->parentWidget();
    const auto paintedWidth = [&] {
        const QImage shot = nav->grab().toImage();
        const int y = panel->geometry().center().y();
        int n = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() - c.green() > 40) ++n;
        }
        return n;
    };
    clock.advance(75);  // half way: past its size already, on the overshoot
    FrameTicker::tickForTesting();
    auto* look = qobject_cast<GrowFadeEffect*>(panel->graphicsEffect());
    ASSERT_NE(look, nullptr);
    EXPECT_NEAR(paintedWidth(), panel->width() * look->scale(), 3);
    clock.advance(75);
    FrameTicker::tickForTesting();
    EXPECT_EQ(panel->graphicsEffect(), nullptr);
    EXPECT_EQ(paintedWidth(), panel->width());
    nav->pop();
    clock.advance(75);
    FrameTicker::tickForTesting();
    look = qobject_cast<GrowFadeEffect*>(panel->graphicsEffect());
    ASSERT_NE(look, nullptr);
    EXPECT_LT(look->scale(), 1.0);
    EXPECT_NEAR(paintedWidth(), panel->width() * look->scale(), 3);
}

TEST_F(NavigatorTest, AWidgetDeletedByItsOwnerLeavesTheStack) {
    auto* page = new Page("page");
    auto result = watch(nav->push(page));
    delete page;
    settle();
    EXPECT_EQ(nav->depth(), 1);
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(result->value().has_value());
}

TEST_F(NavigatorTest, ANavigatorThatGoesAwayAnswersEveryRouteAndClearsItsKey) {
    nav->setKey(&rootNavigatorKey());
    EXPECT_EQ(rootNavigatorKey().currentState(), nav.get());
    auto a = watch(nav->push(new Page("a")));
    auto s = watch(nav->showSheet(new Block(100)));
    nav.reset();
    settle();
    EXPECT_TRUE(a->has_value() && s->has_value());
    EXPECT_EQ(rootNavigatorKey().currentState(), nullptr);
}

TEST_F(NavigatorTest, CoveredPagesAreHiddenAndKeepWhatWasTyped) {
    home->field->setText("typed");
    home->field->setFocus();
    auto* next = new Page("next");
    watch(nav->push(next));
    EXPECT_FALSE(home->isVisible());
    EXPECT_TRUE(nav->isCurrent(next->field));
    EXPECT_FALSE(nav->isCurrent(home->field));
    nav->pop();
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->field->text(), "typed");
    EXPECT_EQ(QApplication::focusWidget(), home->field);
}

TEST_F(NavigatorTest, ThePageUnderASheetTakesNoClicks) {
    int clicks = 0;
    auto* button = new QPushButton("under");
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    home->layout()->addWidget(button);
    QCoreApplication::processEvents();
    const QPoint at = button->mapTo(nav.get(), button->rect().center());
    watch(nav->showSheet(new Block(50)));
    clickAt(at);
    EXPECT_EQ(clicks, 0);
    nav->pop();
    clickAt(at);
    EXPECT_EQ(clicks, 1);
}

// ---- Sheet sizes and dragging ----------------------------------------------

TEST_F(NavigatorTest, SheetHeights) {
    struct Case {
        const char* what;
        int natural;
        SheetOptions options;
        int expected;
    };
    SheetOptions scroll;
    scroll.scrollControlled = true;
    SheetOptions handle;
    handle.showDragHandle = true;
    SheetOptions fraction;
    fraction.fraction = SheetOptions::Fraction{0.6, 0.35, 0.92};
    const Case cases[] = {
        {"fits", 200, {}, 200},
        {"at most 9/16 of the window", 1000, {}, 700 * 9 / 16},
        {"scroll-controlled up to the full height", 1000, scroll, 700},
        {"the handle adds its strip", 200, handle, 222},
        {"a fraction of the window", 50, fraction, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* content = new Block(c.natural);
        watch(nav->showSheet(content, c.options));
        QWidget* panel = content->parentWidget();
        EXPECT_EQ(panel->height(), c.expected);
        EXPECT_EQ(panel->geometry().bottom(), 699);
        nav->pop();
    }
}

TEST_F(NavigatorTest, DraggingASheetDownFarEnoughClosesIt) {
    auto* content = new Block(300);
    auto result = watch(nav->showSheet(content));
    QWidget* panel = content->parentWidget();
    const QPoint grip(panel->width() / 2, 5);

    // A short, slow drag settles back.
    MouseClicks::press(panel, grip);
    clock.advance(500);
    MouseClicks::move(panel, grip + QPoint(0, 60));
    EXPECT_EQ(panel->y(), 400 + 60);
    clock.advance(500);
    MouseClicks::release(panel, grip + QPoint(0, 60));
    EXPECT_EQ(panel->y(), 400);
    EXPECT_EQ(nav->depth(), 2);

    // Past half its height it closes.
    MouseClicks::press(panel, grip);
    clock.advance(500);
    MouseClicks::move(panel, grip + QPoint(0, 160));
    clock.advance(500);
    MouseClicks::release(panel, grip + QPoint(0, 160));
    EXPECT_EQ(nav->depth(), 1);
    settle();
    EXPECT_TRUE(result->has_value());
}

TEST_F(NavigatorTest, AFlickClosesButARefusingSheetSettlesBack) {
    SheetOptions o;
    bool allow = false;
    o.route.willPop = [&] { return allow; };
    auto* content = new Block(300);
    watch(nav->showSheet(content, o));
    QWidget* panel = content->parentWidget();
    const QPoint grip(panel->width() / 2, 5);
    MouseClicks::press(panel, grip);
    clock.advance(20);
    MouseClicks::move(panel, grip + QPoint(0, 40));  // 2000 px/s
    clock.advance(20);
    MouseClicks::release(panel, grip + QPoint(0, 40));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(panel->y(), 400);

    allow = true;
    MouseClicks::press(panel, grip);
    clock.advance(20);
    MouseClicks::move(panel, grip + QPoint(0, 40));
    clock.advance(20);
    MouseClicks::release(panel, grip + QPoint(0, 40));
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(NavigatorTest, AFractionSheetDragsBetweenItsBoundsAndClosesBelowTheLowest) {
    SheetOptions o;
    o.fraction = SheetOptions::Fraction{0.5, 0.3, 0.9};
    auto* content = new Block(10);
    watch(nav->showSheet(content, o));
    QWidget* panel = content->parentWidget();
    const QPoint grip(panel->width() / 2, 5);
    MouseClicks::press(panel, grip);
    clock.advance(500);
    MouseClicks::move(panel, grip - QPoint(0, 1000));  // far up: stops at 90 %
    EXPECT_EQ(panel->height(), 630);
    clock.advance(500);
    MouseClicks::release(panel, grip - QPoint(0, 1000));
    EXPECT_EQ(panel->height(), 630);

    const QPoint top(panel->width() / 2, 5);
    MouseClicks::press(panel, top);
    clock.advance(500);
    MouseClicks::move(panel, top + QPoint(0, 630 - 210 + 150));  // to 30 %, then 150 px lower
    clock.advance(500);
    MouseClicks::release(panel, top + QPoint(0, 630 - 210 + 150));
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(NavigatorTest, ASheetFollowsItsContentsNewSize) {
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    auto* a = new Block(100);
    lay->addWidget(a);
    watch(nav->showSheet(content));
    QWidget* panel = content->parentWidget();
    const int before = panel->height();
    lay->addWidget(new Block(80));
    settle();
    EXPECT_EQ(panel->height(), before + 80 + lay->spacing());
    EXPECT_EQ(panel->geometry().bottom(), 699);
}

// The first route has nothing to come in over; the next ones rise as usual.
TEST_F(NavigatorWindowTest, TheFirstRouteShowsAtOnceAndLaterOnesTransition) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* first = new QLabel(QStringLiteral("first"));
    nav->push(first);
    QWidget* frame = first->parentWidget();
    while (frame && frame->parentWidget() != nav.get()) frame = frame->parentWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), nav->rect());
    EXPECT_EQ(frame->graphicsEffect(), nullptr) << "fully opaque from the first frame";

    auto* second = new QLabel(QStringLiteral("second"));
    nav->push(second);
    QWidget* secondFrame = second->parentWidget();
    while (secondFrame && secondFrame->parentWidget() != nav.get()) secondFrame = secondFrame->parentWidget();
    ASSERT_NE(secondFrame, nullptr);
    EXPECT_NE(secondFrame->geometry(), nav->rect()) << "still rising";
    clock.advance(2000);
    FrameTicker::tickForTesting();
    EXPECT_EQ(secondFrame->geometry(), nav->rect());
}

// A page whose content needs more height than the window scrolls.
TEST_F(NavigatorWindowTest, APageTallerThanTheWindowScrollsInsteadOfSqueezing) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    auto* top = new QPushButton(QStringLiteral("top"));
    auto* bottom = new QPushButton(QStringLiteral("bottom"));
    top->setMinimumHeight(500);
    bottom->setMinimumHeight(500);
    col->addWidget(top);
    col->addWidget(bottom);
    nav->push(page);
    settle();
    EXPECT_GE(page->height(), 1000);
    EXPECT_FALSE(top->geometry().intersects(bottom->geometry()));
    auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    bottom->setFocus(Qt::TabFocusReason);
    scroll->ensureWidgetVisible(bottom);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    auto* small = new QLabel(QStringLiteral("fits"));
    nav->push(small);
    settle();
    EXPECT_EQ(small->size(), nav->size()) << "a page that fits fills the window";
}

// ---- Redraws -----------------------------------------------------------------

TEST_F(NavigatorTest, APageBeneathTheTopIsRedrawnWhenItShowsAgainNotOnEveryChange) {
    auto* top = new Page("top");
    watch(nav->push(top));
    settle();
    ASSERT_FALSE(home->isVisible());
    const int homeBefore = home->refreshed, topBefore = top->refreshed;
    Toolkit::redrawAll();
    Toolkit::redrawAll();
    EXPECT_EQ(top->refreshed, topBefore + 2);
    EXPECT_EQ(home->refreshed, homeBefore);
    nav->pop();
    settle();
    ASSERT_TRUE(home->isVisible());
    EXPECT_EQ(home->refreshed, homeBefore + 1);
    // Once shown it follows every change again.
    Toolkit::redrawAll();
    EXPECT_EQ(home->refreshed, homeBefore + 2);
}

TEST(RedrawAll, AWindowNeverShownIsRedrawnAtOnce) {
    Page page("alone");
    const int before = page.refreshed;
    Toolkit::redrawAll();
    EXPECT_EQ(page.refreshed, before + 1);
}
