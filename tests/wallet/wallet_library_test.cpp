// The wallet screens' shared functions: numbers from answers, the rate, the
// internet check, a method's badge, dinars to dollars, the reading start.
#include "wallet/wallet_library.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>

#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "support/async.h"
#include "support/fake_link.h"
#include "support/scoped_backend.h"
#include "support/seams.h"

using namespace WalletLibrary;

namespace {

TEST(WalletNumber, ReadsNumbersAndNumericTextAndCountsTheRestAsZero) {
    const struct {
        Json value;
        double expected;
    } cases[] = {
        {12, 12},   {"12.5", 12.5}, {" 7 ", 7},         {"-3e2", -300},      {"1,000", 0},
        {"abc", 0}, {"", 0},        {Json(), 0},        {true, 0},           {"nan", 0},
        {"inf", 0}, {"0x10", 0},    {Json::array(), 0}, {Json::object(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(walletNumber(c.value), c.expected) << c.value.dump();
    EXPECT_TRUE(std::isnan(walletNumber("NaN")));
    EXPECT_EQ(walletNumber("Infinity"), INFINITY);
    EXPECT_EQ(walletNumber(JsonRead::at(Json::object(), "absent")), 0);
}

TEST(BankLook, KnownNamesByTheTableOthersByInitialsAndTheCodeUnitSum) {
    const QString colours[] = {"#7c3aed", "#0ea5e9", "#10b981", "#f97316",
                               "#ec4899", "#6366f1", "#14b8a6", "#eab308"};
    auto sumColour = [&](const QString& name) {
        unsigned s = 0;
        for (QChar c : name) s += c.unicode();
        return colours[s % 8];
    };
    const QString cafe = QStringLiteral("Cafe\u0301 Noor");             // é as e + combining acute
    const QString noorAr = QStringLiteral("\u0646\u064F\u0648\u0631");  // نُور: the damma rides the first letter
    const struct {
        QString name;
        QString colour;  // empty: by the sum
        QString sign;
    } cases[] = {
        {QStringLiteral("FastPay Wallet"), "#e4002b", "FP"},
        {QStringLiteral("First Iraqi Bank"), "#00a19a", "FIB"},
        {QStringLiteral("Qi Card"), "#f7941d", "Qi"},
        {QStringLiteral("Asia Hawala"), "#d7262f", "AH"},
        {QStringLiteral("ZAIN cash"), "#6e2c91", "ZC"},
        {QStringLiteral("Al-Rafidain"), "#0b6e4f", "RB"},
        {QStringLiteral("Al Noor"), {}, "AN"},
        {QStringLiteral("Noor"), {}, "NO"},
        {QStringLiteral("  Noor  "), {}, "NO"},
        {QStringLiteral("   "), {}, "?"},
        {QString(), "#7c3aed", "?"},
        {QStringLiteral("e\u0301tat"), {}, QStringLiteral("E\u0301T")},
        {cafe, {}, "CN"},
        {noorAr, {}, noorAr.left(3)},
    };
    for (const auto& c : cases) {
        const BankLook look = bankLook(c.name);
        EXPECT_EQ(look.sign, c.sign) << c.name.toStdString();
        EXPECT_EQ(look.colour.name(), c.colour.isEmpty() ? sumColour(c.name) : c.colour) << c.name.toStdString();
    }
    // The sum counts the name as given, so blanks around it move the colour.
    EXPECT_NE(bankLook(QStringLiteral("Noor")).colour, bankLook(QStringLiteral("Noor\t")).colour);
}

TEST(IqdToUsd, TypedDinarsAtTheAppRateOrNothing) {
    CurrencyService::setIqdPerUsd(1310);
    const struct {
        const char* typed;
        std::optional<double> usd;
    } cases[] = {
        {"13,100", 10},        {" 655 ", 0.5},           {"1,965.0", 1.5},
        {"0", std::nullopt},   {"-1,310", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"NaN", std::nullopt},    {"Infinity", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(iqdToUsd(QString::fromLatin1(c.typed)), c.usd) << c.typed;
    CurrencyService::setIqdPerUsd(1500);
    EXPECT_EQ(iqdToUsd(QStringLiteral("15,000")), 10);
    CurrencyService::setIqdPerUsd(1310);
}

TEST(StartAlign, ThePhysicalReadingStartOfTheWidgetsDirection) {
    QWidget w;
    w.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(startAlign(&w), Qt::AlignLeft | Qt::AlignAbsolute);
    w.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(startAlign(&w), Qt::AlignRight | Qt::AlignAbsolute);
}

TEST(LoadRate, TakesOnlyAGoodRateAboveZero) {
    ScopedBackend backend;
    ASSERT_TRUE(backend.serve());
    CurrencyService::setIqdPerUsd(1310);
    const struct {
        Json answer;
        double rate;
    } cases[] = {
        {{{"success", true}, {"usd_to_iqd", "1460"}}, 1460}, {{{"success", true}, {"usd_to_iqd", 0}}, 1460},
        {{{"success", true}, {"usd_to_iqd", -5}}, 1460},     {{{"success", true}, {"usd_to_iqd", "lots"}}, 1460},
        {{{"success", false}, {"usd_to_iqd", 1500}}, 1460},  {{{"success", true}, {"usd_to_iqd", 1480.5}}, 1480.5},
    };
    for (const auto& c : cases) {
        backend.once(QStringLiteral("get_exchange_rate"), fake::Reply::json(c.answer));
        waitFor(loadRate());
        EXPECT_EQ(CurrencyService::iqdPerUsd(), c.rate) << c.answer.dump();
    }
    backend.once(QStringLiteral("get_exchange_rate"), fake::Reply::drop());
    waitFor(loadRate());
    EXPECT_EQ(CurrencyService::iqdPerUsd(), 1480.5);
    CurrencyService::setIqdPerUsd(1310);
}

TEST(Online, TellsTheScreenOnlyWhileItIsShown) {
    ScopedClock clock;
    auto link = std::make_shared<FakeLink>();
    // Not put back: the service keeps its platform, so nothing later falls
    // through to a real lookup.
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    QStringList heard;
    auto hear = [&](const QString& t) { heard << t; };
    auto screen = std::make_unique<QWidget>();
    EXPECT_TRUE(waitFor(online(screen.get(), hear)));
    EXPECT_TRUE(heard.isEmpty());

    link->up = false;
    clock.advance(21'000);  // past the freshness of the last success
    EXPECT_FALSE(waitFor(online(screen.get(), hear)));
    EXPECT_EQ(heard, QStringList{QStringLiteral("Check your Wi-Fi or mobile data and try again.")});

    // The screen goes while the lookup runs: the answer comes, the text does not.
    link->up = true;
    link->hold = true;
    auto check = online(screen.get(), hear);
    ASSERT_TRUE(link->held);
    screen.reset();
    link->held({});
    EXPECT_FALSE(waitFor(std::move(check)));
    EXPECT_EQ(heard.size(), 1);
    link->hold = false;
    clock.advance(21'000);
    EXPECT_TRUE(waitFor(online(nullptr, hear)));
}

}  // namespace
