#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "support/async.h"
#include "support/seams.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"

// Animations off and time still: what every toolkit test starts from.
class ToolkitTest : public ::testing::Test {
protected:
    // Lets deleteLater() and queued calls run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    ScopedClock clock;
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
};

// A navigator as the window, phone-sized, shown and active so keys reach it.
class NavigatorWindowTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        nav = std::make_unique<Navigator>();
        nav->resize(440, 700);
        nav->show();
        nav->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    }
    void TearDown() override {
        nav.reset();
        // The routes' waiters resume on the event loop: give them that turn,
        // or their coroutine frames outlive the test.
        settle();
        ToolkitTest::TearDown();
    }

    std::unique_ptr<Navigator> nav;
};
