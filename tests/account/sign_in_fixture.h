#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/account_routes.h"
#include "account/auth_form.h"
#include "account/email_pin_dialog.h"
#include "account/sendaro_field.h"
#include "support/screen_fixture.h"
#include "toolkit/link_opener.h"

// Nobody signed in, an open session box, the fake backend and a navigator
// window; a sign-in ends on a plain page named "shell". Timers run a
// hundred times faster.
class SignInTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        openWindow();
    }

    static QWidget* plainShell() {
        auto* shell = new QLabel(QStringLiteral("shell"));
        shell->setObjectName(QStringLiteral("shell"));
        return shell;
    }

    bool onShell() const { return nav->currentWidget() && nav->currentWidget()->objectName() == "shell"; }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        MouseClicks::click(w);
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

    FakeLinkOpener links;
    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.01, 1.0};
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    Seam linksSeam{&LinkOpener::setBackendForTesting, &links};
    Seam shellSeam{&AccountRoutes::setShellFactory, &SignInTest::plainShell};
};
