#pragma once

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "core/app_language.h"
#include "support/screen_fixture.h"
#include "toolkit/view.h"

// A signed-in user (id 7) with an open session box, the fake backend, and a
// navigator window with a home page under whatever a test pushes. A language
// change redraws every view, as the app root does.
class PageTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        AppLanguage::localeNotifier().listen([] { Toolkit::redrawAll(); }, &languageRoot);
        ASSERT_NO_FATAL_FAILURE(signIn());
        openWindow(homePage());
    }
    void TearDown() override {
        nav.reset();
        settle();
        if (AppLanguage::currentLocale() != QStringLiteral("en"))
            waitFor(AppLanguage::setLocale(QStringLiteral("en")));
        ScreenFixture::TearDown();
    }

    void setLanguage(const QString& code) { ASSERT_TRUE(waitFor(AppLanguage::setLocale(code)).ok()); }

    // Pushes a page built now and lets it lay out.
    template <class Page>
    Page* open() {
        auto* page = new Page;
        nav->push(page);
        settle();
        return page;
    }

    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.01, 1.0};
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    QObject languageRoot;
};
