#pragma once

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/remote_shop_api.h"
#include "support/store_fixture.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A signed-in user (id 7) with an open session box, the fake backend, and a
// navigator window with a home page under whatever a test pushes.
class PageTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        Clock::setTimerScaleForTesting(0.01);
        Clock::setLimitScaleForTesting(1.0);
        AnimationPreference::setDisabledForTesting(true);
        LocalAuthStore::setPinIterationsForTesting(1000);
        ASSERT_TRUE(backend.start());
        RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
        ASSERT_TRUE(waitFor(LocalAuthStore::init()).ok());
        const Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
        ASSERT_TRUE(waitFor(LocalAuthStore::saveCurrentUser(user)).ok());
        ASSERT_TRUE(waitFor(LocalAuthStore::saveAuthToken(QStringLiteral("tok-7"))).ok());
        nav = std::make_unique<Navigator>();
        nav->resize(440, 700);
        nav->push(new QLabel(QStringLiteral("home")));
        nav->show();
        settle();
    }
    void TearDown() override {
        nav.reset();
        settle();
        if (AppLanguage::currentLocale() != QStringLiteral("en"))
            waitFor(AppLanguage::setLocale(QStringLiteral("en")));
        RemoteShopApi::setBaseUrlForTesting(QString());
        StoreFixture::TearDown();
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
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

    fake::FakeBackend backend;
    std::unique_ptr<Navigator> nav;
};
