#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/account_routes.h"
#include "account/auth_form.h"
#include "account/email_pin_dialog.h"
#include "account/sendaro_field.h"
#include "backend/fake_backend.h"
#include "core/remote_shop_api.h"
#include "support/scoped_backend.h"
#include "support/seams.h"
#include "support/store_fixture.h"
#include "toolkit/animation_preference.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Nobody signed in, an open session box, the fake backend and a navigator
// window; a sign-in ends on a plain page named "shell". Timers run a
// hundred times faster.
class SignInTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        Clock::setTimerScaleForTesting(0.01);
        Clock::setLimitScaleForTesting(1.0);
        ASSERT_TRUE(backend.serve());
        ASSERT_TRUE(waitFor(LocalAuthStore::init()).ok());
        nav = std::make_unique<Navigator>();
        nav->resize(440, 700);
        nav->show();
    }
    void TearDown() override {
        nav.reset();
        settle();
        StoreFixture::TearDown();
    }

    static QWidget* plainShell() {
        auto* shell = new QLabel(QStringLiteral("shell"));
        shell->setObjectName(QStringLiteral("shell"));
        return shell;
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    template <class T>
    T* top() const {
        return qobject_cast<T*>(nav->currentWidget());
    }
    template <class T>
    T* waitForTop(int ms = 5000) const {
        spinUntil([&] { return top<T>() != nullptr; }, ms);
        settle();
        return top<T>();
    }
    bool onShell() const { return nav->currentWidget() && nav->currentWidget()->objectName() == "shell"; }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static void type(AuthField* f, const QString& text) {
        f->edit()->clear();
        QTest::keyClicks(f->edit(), text);
    }
    // The backend asks for a code first and accepts "123456".
    void codeStep(const QString& action, const fake::Json& success) {
        backend.on(action, [success](const fake::RecordedRequest& r) {
            const fake::Json body = r.json();
            const std::string pin = body.value("email_pin", "");
            if (pin.empty()) return fake::Reply::json({{"success", false}, {"needs_verification", true}});
            if (pin != "123456")
                return fake::Reply::json({{"success", false}, {"needs_verification", true}, {"message", "x"}});
            return fake::Reply::json(success);
        });
    }
    fake::Json lastBody(const QString& action) const {
        const auto list = backend.requestsFor(action);
        return list.isEmpty() ? fake::Json() : list.last().json();
    }

    ScopedBackend backend;
    FakeLinkOpener links;
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
    Seam linksSeam{&LinkOpener::setBackendForTesting, &links};
    Seam shellSeam{&AccountRoutes::setShellFactory, &SignInTest::plainShell};
    std::unique_ptr<Navigator> nav;
};
