#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "account/pin_screens.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/success_sheet.h"
#include "toolkit/biometrics.h"
#include "toolkit/snack_bar.h"

// A signed-in user with the PIN turned off, the fake backend, a navigator
// window and a connectivity link the test switches off.
class MoneyPageTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        biometrics.supported = false;
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        backend.on(QStringLiteral("get_exchange_rate"),
                   fake::Reply::json({{"success", true}, {"usd_to_iqd", 1310}}));
        openWindow(homePage(), true);
    }
    void goOffline() {
        link->up = false;
        clock.advance(21'000);  // past the freshness of the last good check
    }
    // Enters the PIN on the page the gate pushed.
    void enterPin(const QString& pin = QStringLiteral("1234")) {
        ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; }));
        settle();
        QPointer<EnterPinScreen> page = top<EnterPinScreen>();
        for (const QChar k : pin) {
            auto* key = page->findChild<QWidget*>(QStringLiteral("pin_key_") + k);
            ASSERT_NE(key, nullptr);
            MouseClicks::click(key);
        }
        ASSERT_TRUE(spinUntil([&] { return !page; }));
        settle();
    }
    Json bodyOf(const char* action, int index = 0) const {
        const auto list = backend.requestsFor(QString::fromLatin1(action));
        return index < list.size() ? list[index].json() : Json();
    }
    int sent(const char* action) const { return backend.count(QString::fromLatin1(action)); }
    static void press(QWidget* w, Qt::Key key) {
        QTest::keyClick(w, key);
        settle();
    }
    // Every text a widget shows in its labels, in one string.
    static QString textsOf(QWidget* w) {
        QStringList out;
        if (w)
            for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
        return out.join(u'|');
    }

    Reset connectivity{&ConnectivityService::resetForTesting};
    Seam rate{&CurrencyService::setIqdPerUsd, 1310.0, 1310.0};
    FakeBiometrics biometrics;
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
};
