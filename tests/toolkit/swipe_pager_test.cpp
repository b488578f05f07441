#include "toolkit/swipe_pager.h"

#include <QMouseEvent>

#include "support/mouse_clicks.h"
#include "toolkit_fixture.h"

namespace {

class SwipePagerTest : public ToolkitTest {
protected:
    // A drag of `dx` pixels across the pager, `msPerStep` apart per tenth.
    void drag(SwipePager& pager, int dx, int msPerStep) {
        const QPoint start(pager.width() / 2, 20);
        MouseClicks::press(&pager, start);
        for (int i = 1; i <= 10; ++i) {
            clock.advance(msPerStep);
            MouseClicks::move(&pager, start + QPoint(dx * i / 10, 0), msPerStep);
        }
        MouseClicks::release(&pager, start + QPoint(dx, 0));
    }

    SwipePager* makePager(double fraction, Qt::LayoutDirection direction) {
        auto* pager = new SwipePager(fraction, 300, &host);
        pager->setLayoutDirection(direction);
        pager->setPages({new QWidget, new QWidget, new QWidget});
        pager->resize(400, 100);
        host.resize(400, 100);
        host.show();
        pager->show();
        pager->onSettle = [this](int page) { settled.push_back(page); };
        return pager;
    }

    QWidget host;
    std::vector<int> settled;
};

TEST_F(SwipePagerTest, SlowDragsSettleOnTheNearestPageAndFlicksTurnOne) {
    struct Case {
        const char* what;
        Qt::LayoutDirection direction;
        int dx, msPerStep, page;
    } cases[] = {
        {"a third of a page back where it was", Qt::LeftToRight, -130, 100, 0},
        {"over half a page on to the next", Qt::LeftToRight, -230, 100, 1},
        {"a short flick still turns the page", Qt::LeftToRight, -60, 5, 1},
        {"under right to left the next page comes from the left", Qt::RightToLeft, 230, 100, 1},
        {"nothing before the first page", Qt::LeftToRight, 230, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settled.clear();
        SwipePager* pager = makePager(1.0, c.direction);
        drag(*pager, c.dx, c.msPerStep);
        EXPECT_EQ(settled, std::vector<int>{c.page});
        EXPECT_DOUBLE_EQ(pager->position(), c.page);  // animations are off
        delete pager;
    }
}

TEST_F(SwipePagerTest, NeighboursPeekAndPagesOutsideAreHidden) {
    SwipePager* pager = makePager(0.9, Qt::LeftToRight);
    pager->jumpTo(0);
    const auto& pages = pager->pages();
    EXPECT_EQ(pages[0]->geometry(), QRect(20, 0, 360, 100));
    EXPECT_TRUE(pages[1]->isVisibleTo(pager));
    EXPECT_EQ(pages[1]->x(), 380);
    EXPECT_FALSE(pages[2]->isVisibleTo(pager));

    int shown = -1;
    pager->onPageShown = [&](int page) { shown = page; };
    pager->jumpTo(2);
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(pages[0]->isVisibleTo(pager));
    EXPECT_TRUE(pages[2]->isVisibleTo(pager));
    EXPECT_EQ(pages[1]->x(), -340);
    // Under right to left the page before peeks in from the other side.
    pager->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(pages[1]->x(), 380);
    EXPECT_EQ(pages[2]->geometry(), QRect(20, 0, 360, 100));
}

}  // namespace
