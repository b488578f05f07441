#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "support/seams.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/one_shot_timer.h"

namespace {

class SecretClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.install();
        manualTimers.emplace(&OneShotTimer::setManualForTesting, true);
    }
    void TearDown() override {
        manualTimers.reset();
        Clock::resetForTesting();
    }
    std::optional<Seam> manualTimers;
    void pass(qint64 ms) {
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
    }
    ManualClock clock;
};

}  // namespace

TEST_F(SecretClipboardTest, TheSystemClipboardCarriesTheSecretHint) {
    QClipboard* system = QGuiApplication::clipboard();
    ASSERT_TRUE(Clipboard::setSecretText(QStringLiteral("4000123456789010")));
    const QMimeData* data = system->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "4000123456789010");
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), "secret");
    pass(Clipboard::kSecretClearMs);
    EXPECT_TRUE(system->text(QClipboard::Clipboard).isEmpty());
}

TEST_F(SecretClipboardTest, ClearedAfterAMinuteUnlessSomethingElseWasCopied) {
    FakeClipboard fake;
    Seam backend{&Clipboard::setBackendForTesting, &fake};
    const struct {
        const char* name;
        QString copiedMeanwhile;
        QString after;
    } cases[] = {
        {"still there", QString(), QString()},
        {"the user copied a text", QStringLiteral("hello"), QStringLiteral("hello")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Clipboard::setSecretText(QStringLiteral("4000123456789010")));
        EXPECT_TRUE(fake.secret) << c.name;
        pass(30'000);
        if (!c.copiedMeanwhile.isEmpty()) Clipboard::setText(c.copiedMeanwhile);
        pass(29'999);
        EXPECT_FALSE(fake.value.isEmpty()) << c.name;
        pass(1);
        EXPECT_EQ(fake.value, c.after) << c.name;
    }
    // A failed write reports it and arms nothing.
    fake.fail = true;
    EXPECT_FALSE(Clipboard::setSecretText(QStringLiteral("1")));
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
}
