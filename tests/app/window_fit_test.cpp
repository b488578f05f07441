// The start pages at the window's smallest size and at its usual one: no two
// views overlap.
#include <QLabel>
#include <QPushButton>

#include "account/login_screen.h"
#include "app_fixture.h"
#include "root/onboarding_screen.h"
#include "runner/host_window.h"

namespace {

// Leaf views shown on `page`, in the app's coordinates.
std::vector<std::pair<QWidget*, QRect>> shownLeaves(QWidget* page, QWidget* app) {
    std::vector<std::pair<QWidget*, QRect>> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        // children() also holds objects that are not widgets, such as layouts; the cast gives null
        // for those. A widget whose child widgets are all hidden still counts as a leaf.
        const bool leaf = std::none_of(w->children().begin(), w->children().end(), [](QObject* c) {
            auto* cw = qobject_cast<QWidget*>(c);
            return cw && cw->isVisible();
        });
        if (!leaf) continue;
        // The leaves have different parents, so their rectangles can be compared only once mapped
        // to one common ancestor.
        out.emplace_back(w, QRect(w->mapTo(app, QPoint(0, 0)), w->size()));
    }
    return out;
}

class WindowFitTest : public AppTest {
protected:
    void expectNoOverlap(QWidget* page) {
        const auto leaves = shownLeaves(page, app());
        // Guards against a page with next to nothing on it, which would pass the loop below
        // without a real comparison. Touching edges are no overlap: a view covering columns 0 to 9
        // does not intersect one that starts at 10.
        ASSERT_GE(leaves.size(), 3u);
        for (size_t i = 0; i < leaves.size(); ++i)
            for (size_t j = i + 1; j < leaves.size(); ++j)
                EXPECT_FALSE(leaves[i].second.intersects(leaves[j].second))
                    << leaves[i].first->objectName().toStdString() << " "
                    << leaves[i].first->metaObject()->className() << " and "
                    << leaves[j].first->objectName().toStdString() << " "
                    << leaves[j].first->metaObject()->className();
    }
};

TEST_F(WindowFitTest, OnboardingAndSignInFitTheSmallestAndTheUsualWindow) {
    for (QSize size : {HostWindow::kMinimumSize, QSize(440, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        // The app is started and stopped once per size, so the second round begins again at
        // onboarding.
        start(size);
        auto* onboarding = waitForTop<OnboardingScreen>();
        ASSERT_NE(onboarding, nullptr);
        expectNoOverlap(onboarding);
        nav()->push(new LoginScreen);
        settle();
        expectNoOverlap(topAs<LoginScreen>());
        stop();
    }
}

}  // namespace
