#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/mouse_clicks.h"
#include "toolkit/chip.h"
#include "toolkit/clipboard.h"
#include "toolkit/completion.h"
#include "toolkit/cross_fade.h"
#include "toolkit/expand_box.h"
#include "toolkit/fade_switcher.h"
#include "toolkit/flow_layout.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit_fixture.h"

namespace {
class Box : public QWidget {
public:
    Box(int w, int h, QWidget* parent = nullptr) : QWidget(parent), m_size(w, h) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};
}  // namespace

// ---- FlowLayout ------------------------------------------------------------

class FlowTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        flow = new FlowLayout(&host, 10, 6);
        for (int w : {100, 100, 60, 240}) {
            boxes.push_back(new Box(w, 30, &host));
            flow->addWidget(boxes.back());
        }
    }
    void layOut(int width) {
        host.resize(width, flow->heightForWidth(width));
        flow->activate();
        flow->setGeometry(host.rect());
    }
    QWidget host;
    FlowLayout* flow = nullptr;
    std::vector<QWidget*> boxes;
};

TEST_F(FlowTest, ItemsWrapWhenTheNextWouldNotFit) {
    layOut(250);
    EXPECT_EQ(boxes[0]->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(boxes[1]->geometry(), QRect(110, 0, 100, 30));
    EXPECT_EQ(boxes[2]->geometry(), QRect(0, 36, 60, 30));   // 220 + 60 > 250
    EXPECT_EQ(boxes[3]->geometry(), QRect(0, 72, 240, 30));  // 70 + 240 > 250
    EXPECT_EQ(flow->heightForWidth(250), 102);
    EXPECT_EQ(flow->heightForWidth(1000), 30);  // one run
}

TEST_F(FlowTest, RightToLeftRunsStartAtTheRightEdge) {
    host.setLayoutDirection(Qt::RightToLeft);
    layOut(250);
    EXPECT_EQ(boxes[0]->geometry(), QRect(150, 0, 100, 30));
    EXPECT_EQ(boxes[1]->geometry(), QRect(40, 0, 100, 30));
    EXPECT_EQ(boxes[2]->geometry(), QRect(190, 36, 60, 30));
}

TEST_F(FlowTest, HiddenItemsTakeNoPlaceAndWideOnesAreNarrowed) {
    boxes[1]->hide();
    layOut(200);
    EXPECT_EQ(boxes[2]->geometry().topLeft(), QPoint(110, 0));
    EXPECT_EQ(boxes[3]->geometry(), QRect(0, 36, 200, 30));
    flow->setContentsMargins(5, 4, 5, 4);
    EXPECT_EQ(flow->heightForWidth(210), 4 + 30 + 6 + 30 + 4);
}

// ---- Chip ------------------------------------------------------------------

TEST_F(ToolkitTest, ACheckableChipTogglesAndGrowsWithItsText) {
    Chip chip("Games");
    chip.setCheckable(true);
    chip.show();
    MouseClicks::click(&chip);
    EXPECT_TRUE(chip.isChecked());
    const int narrow = chip.sizeHint().width();
    chip.setText("Games and gift cards");
    EXPECT_GT(chip.sizeHint().width(), narrow);
}

// ---- CrossFade -------------------------------------------------------------

TEST_F(ToolkitTest, CrossFadeShowsOneChildAndKeepsTheOthersState) {
    auto* field = new QLineEdit;
    auto* spinner = new Box(40, 40);
    CrossFade fade(field, spinner);
    fade.resize(200, 60);
    fade.show();
    field->setText("kept");
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(spinner->isVisible());

    fade.setShowSecond(true);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(fade.sizeHint(), spinner->sizeHint());
    fade.setShowSecond(false);
    EXPECT_EQ(field->text(), "kept");
    EXPECT_TRUE(field->isVisible());
}

TEST_F(ToolkitTest, CrossFadeBlendsBothWhileAnimatingAndOnlyTheTargetTakesClicks) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* a = new QPushButton("a");
    auto* b = new QPushButton("b");
    CrossFade fade(a, b);
    fade.resize(100, 40);
    fade.show();
    fade.setShowSecond(true);
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(fade.progress(), 0.5, 1e-9);
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_TRUE(a->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(200);
    FrameTicker::tickForTesting();
    EXPECT_FALSE(a->isVisible());
}

TEST_F(ToolkitTest, CrossFadeTurnedBackMidwayReturnsFromWhereItStood) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* a = new Box(40, 40);
    auto* b = new Box(40, 40);
    CrossFade fade(a, b);
    fade.show();
    fade.setShowSecond(true);
    clock.advance(50);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(fade.progress(), 0.25, 1e-9);
    fade.setShowSecond(false);
    EXPECT_NEAR(fade.progress(), 0.25, 1e-9);
    clock.advance(50);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(fade.progress(), 0.0, 1e-9);
    EXPECT_FALSE(b->isVisible());
}

// ---- FadeSwitcher ----------------------------------------------------------

TEST_F(ToolkitTest, FadeSwitcherReleasesWhatItWasToldToAndKeepsTheRest) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    FadeSwitcher place(300);
    place.resize(200, 100);
    auto* kept = new QLineEdit;
    place.setCurrent(kept);
    place.show();
    kept->setText("kept");
    EXPECT_TRUE(kept->isVisible());  // the first child shows at once

    QPointer<QWidget> game = new Box(40, 90);
    place.setCurrent(game);
    clock.advance(150);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(place.fadeProgress(), 0.5, 1e-9);
    EXPECT_EQ(place.sizeHint().height(), (kept->sizeHint().height() + 90 + 1) / 2);
    clock.advance(150);
    FrameTicker::tickForTesting();
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(place.outgoing(), nullptr);

    // A switch during a fade ends the earlier exit at once.
    auto* zone = new Box(40, 60);
    place.setCurrent(zone, FadeSwitcher::Outgoing::Release);
    clock.advance(100);
    FrameTicker::tickForTesting();
    place.setCurrent(kept, FadeSwitcher::Outgoing::Release);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());
    EXPECT_EQ(place.outgoing(), zone);
    clock.advance(300);
    FrameTicker::tickForTesting();
    EXPECT_EQ(place.outgoing(), nullptr);
    EXPECT_EQ(kept->text(), "kept");
    EXPECT_TRUE(kept->isVisible());
}

// ---- ExpandBox -------------------------------------------------------------

TEST_F(ToolkitTest, ExpandBoxGrowsToItsChildAndHidesItWhenClosed) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    auto* child = new Box(100, 200);
    ExpandBox box(child, 200, QEasingCurve(QEasingCurve::Linear));
    box.resize(100, 0);
    box.show();
    EXPECT_EQ(box.heightForWidth(100), 0);
    EXPECT_FALSE(child->isVisible());
    box.setExpanded(true);
    clock.advance(50);
    FrameTicker::tickForTesting();
    EXPECT_EQ(box.heightForWidth(100), 50);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), QRect(0, 0, 100, 200));  // anchored at the top, cut below
    clock.advance(150);
    FrameTicker::tickForTesting();
    EXPECT_EQ(box.heightForWidth(100), 200);
    box.setExpanded(false);
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_EQ(box.heightForWidth(100), 100);
    EXPECT_TRUE(child->isVisible());
    clock.advance(100);
    FrameTicker::tickForTesting();
    EXPECT_FALSE(child->isVisible());
    Seam animations2{&AnimationPreference::setDisabledForTesting, true};
    box.setExpanded(true);
    EXPECT_EQ(box.heightForWidth(100), 200);
}

// ---- PullToRefresh ---------------------------------------------------------

class PullTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        list = new QListWidget;
        for (int i = 0; i < 100; ++i) list->addItem(QString::number(i));
        ptr = new PullToRefresh(list, &window);
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(ptr);
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ptr->setOnRefresh([this]() -> QCoro::Task<> {
            ++runs;
            co_await Toolkit::awaitCompletion(gate);
        });
    }
    void TearDown() override {
        finish();  // a refresh left waiting would keep its coroutine alive past the test
        ToolkitTest::TearDown();
    }
    QWidget* viewport() { return list->viewport(); }
    void drag(int dy) {
        const QPoint start(100, 20);
        MouseClicks::press(viewport(), start);
        MouseClicks::move(viewport(), start + QPoint(0, dy / 2));
        MouseClicks::move(viewport(), start + QPoint(0, dy));
        MouseClicks::release(viewport(), start + QPoint(0, dy));
    }
    void wheelUp(int units) {
        const QPointF at(100, 100);
        QWheelEvent e(at, viewport()->mapToGlobal(at), {}, {0, units}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport(), &e);
    }
    void finish() {
        gate->complete(true);
        settle();
    }

    QWidget window;
    QListWidget* list = nullptr;
    PullToRefresh* ptr = nullptr;
    int runs = 0;
    std::shared_ptr<Toolkit::Completion<bool>> gate = std::make_shared<Toolkit::Completion<bool>>();
};

TEST_F(PullTest, APullPastTheMarkRefreshesOnceUntilItsTaskEnds) {
    drag(2 * PullToRefresh::kTrigger - 10);  // resistance halves the travel: not enough
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(ptr->pullDistance(), 0);

    QSignalSpy finished(ptr, &PullToRefresh::refreshFinished);
    drag(2 * PullToRefresh::kTrigger + 10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ptr->isRefreshing());
    drag(400);  // a second pull while refreshing
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(runs, 1);

    finish();
    EXPECT_FALSE(ptr->isRefreshing());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(PullTest, OnlyAtTheTopDoDragsAndWheelsRefresh) {
    list->verticalScrollBar()->setValue(10);
    drag(400);
    wheelUp(1200);
    EXPECT_EQ(runs, 0);

    list->verticalScrollBar()->setValue(0);
    wheelUp(120);
    EXPECT_EQ(runs, 0);
    wheelUp(120);
    EXPECT_EQ(runs, 1);
}

TEST_F(PullTest, WheelTurnsFarApartDoNotAddUp) {
    wheelUp(120);
    clock.advance(2000);
    wheelUp(120);
    EXPECT_EQ(runs, 0);
}

TEST_F(PullTest, F5RefreshesOnlyTheListInTheCurrentRoute) {
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(runs, 1);
    finish();

    Navigator nav;
    nav.resize(300, 400);
    auto* list2 = new QListWidget;
    auto* inNav = new PullToRefresh(list2);
    int navRuns = 0;
    inNav->setOnRefresh([&]() -> QCoro::Task<> {
        ++navRuns;
        co_return;
    });
    watch(nav.push(inNav));
    watch(nav.showSheet(new QLabel("over it")));
    nav.show();
    nav.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&nav));
    QTest::keyClick(&nav, Qt::Key_F5);
    EXPECT_EQ(navRuns, 0);
    nav.pop();
    QTest::keyClick(&nav, Qt::Key_F5);
    EXPECT_EQ(navRuns, 1);
}

TEST_F(PullTest, AListDeletedWhileRefreshingIsNotTouchedAfterwards) {
    drag(400);
    ASSERT_EQ(runs, 1);
    delete ptr;
    finish();  // must not crash
    SUCCEED();
}

// ---- Clipboard and links ---------------------------------------------------

TEST_F(ToolkitTest, ClipboardAndLinkSeams) {
    FakeClipboard clip;
    Seam clipboard{&Clipboard::setBackendForTesting, &clip};
    EXPECT_TRUE(Clipboard::setText("CODE-123"));
    EXPECT_EQ(Clipboard::text(), "CODE-123");
    clip.fail = true;
    EXPECT_FALSE(Clipboard::setText("other"));

    FakeLinkOpener links;
    Seam opener{&LinkOpener::setBackendForTesting, &links};
    EXPECT_TRUE(LinkOpener::open("mailto:help@tovira.example"));
    EXPECT_FALSE(LinkOpener::open(""));
    EXPECT_FALSE(LinkOpener::open("just words"));
    EXPECT_EQ(links.opened.size(), 1);
}
