#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "core/app_language.h"
#include "support/screen_fixture.h"
#include "theme/wallet_limits.h"
#include "toolkit/frame_ticker.h"

// Drops the isolate marks that keep amounts left to right.
inline QString bare(QString s) {
    s.remove(QChar(0x2066));
    s.remove(QChar(0x2069));
    return s;
}

// Runs a task that answers nothing and tells when it has ended.
inline std::shared_ptr<bool> watchDone(QCoro::Task<> task) {
    auto out = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> o) -> QCoro::Task<> {
        co_await std::move(t);
        *o = true;
    }(std::move(task), out);
    return out;
}

// A signed-in session, the fake backend, animations off, and a navigator as
// the window with a base page under whatever a test pushes.
class FlowTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(waitFor(Session::saveAuthToken(QStringLiteral("tok"))).ok());
        openWindow(new QWidget, true);
    }
    void TearDown() override {
        nav.reset();
        settle();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ScreenFixture::TearDown();
    }

    void rtl(bool on) {
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(on ? QStringLiteral("ar") : QStringLiteral("en"))).ok());
        QApplication::setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // Types one character as the keyboard would, Arabic digits included.
    static void typeChar(QWidget* w, QChar c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) typeChar(w, c);
    }

    // Lets animations run on the hand-moved clock.
    void runFor(qint64 ms) {
        for (qint64 t = 0; t < ms; t += 16) {
            clock.advance(16);
            FrameTicker::tickForTesting();
        }
    }

    Reset limits{&WalletLimits::resetForTesting};
};
