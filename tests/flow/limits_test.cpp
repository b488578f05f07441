#include "core/currency_service.h"
#include "flow_fixture.h"
#include "theme/limit_hint.h"

namespace {

using fake::Reply;

class LimitsTest : public FlowTest {
protected:
    void answer(const Json& limits, bool success = true) {
        backend.on(QStringLiteral("wallet_limits"), Reply::json({{"success", success}, {"limits", limits}}));
    }
    // Waits until the hint has heard the answer.
    static void loaded(LimitHint& hint) {
        ASSERT_TRUE(spinUntil([&] { return hint.hasEntry(); }));
        settle();
    }
    static QString pill(LimitHint& hint, const char* name, const char* part = "pill_value") {
        auto* p = hint.findChild<QWidget*>(QString::fromLatin1(name));
        if (!p || p->isHidden()) return QStringLiteral("(none)");
        auto* l = p->findChild<QLabel*>(QString::fromLatin1(part));
        return l->isHidden() ? QString() : bare(l->text());
    }
    static bool shown(LimitHint& hint, const char* name) {
        auto* w = hint.findChild<QWidget*>(QString::fromLatin1(name));
        return w && !w->isHidden();
    }
};

TEST(WalletLimitsFee, RoundsHalvesAwayFromZero) {
    const struct {
        double percent, fixed, amount, fee;
    } cases[] = {
        {1.5, 250, 25000, 625}, {0.25, 0, 1000, 3}, {1.5, 0, 1234, 19}, {1.5, 250, 0, 0},
        {1.5, 250, -10, 0},     {0, 0, 5000, 0},    {0.5, 0, 100, 1},   {0, 250, 1, 250},
    };
    for (const auto& c : cases) {
        LimitEntry e;
        e.feePercent = c.percent;
        e.feeFixedIqd = c.fixed;
        EXPECT_EQ(WalletLimits::feeIqd(e, c.amount), c.fee)
            << c.percent << "% + " << c.fixed << " on " << c.amount;
    }
    // Numeric text counts as the number; anything else as 0.
    const Json entry = {{"fee_percent", "2.0"}, {"fee_fixed_iqd", "x"}};
    EXPECT_EQ(WalletLimits::feeIqd(entry, 1000), 20);
    EXPECT_EQ(feeSideText(FeeSide::receive), QStringLiteral("FeeSide.receive"));
}

TEST_F(LimitsTest, HintsBuiltBeforeTheAnswerShareOneRequest) {
    backend.on(QStringLiteral("wallet_limits"),
               Reply::json({{"success", true}, {"limits", {{"send", {{"min_iqd", 1000}}}}}}).delayed(150));
    LimitHint a(QStringLiteral("send"), true, nullptr, FeeSide::pay);
    LimitHint b(QStringLiteral("send"), true, nullptr, FeeSide::pay);
    ASSERT_NO_FATAL_FAILURE(loaded(a));
    ASSERT_NO_FATAL_FAILURE(loaded(b));
    LimitHint c(QStringLiteral("send"), true, nullptr, FeeSide::pay);
    ASSERT_NO_FATAL_FAILURE(loaded(c));
    EXPECT_EQ(backend.count(QStringLiteral("wallet_limits")), 1);
    EXPECT_TRUE(WalletLimits::isLoaded());
}

TEST_F(LimitsTest, ARefusedOrShapelessAnswerIsAskedAgainByTheNextHint) {
    // success false; then success true but limits not a map; then a good one.
    backend.once(QStringLiteral("wallet_limits"), Reply::json({{"success", false}, {"message", "no"}}));
    backend.once(QStringLiteral("wallet_limits"), Reply::json({{"success", true}, {"limits", "broken"}}));
    answer({{"send", {{"max_iqd", 500000}}}});

    EXPECT_TRUE(waitFor(WalletLimits::load()).empty());
    EXPECT_FALSE(WalletLimits::isLoaded());
    EXPECT_TRUE(waitFor(WalletLimits::load()).empty());
    EXPECT_FALSE(WalletLimits::isLoaded());
    LimitHint hint(QStringLiteral("send"), true, nullptr, FeeSide::pay);
    ASSERT_NO_FATAL_FAILURE(loaded(hint));
    EXPECT_EQ(pill(hint, "limit_range_pill", "pill_label"), AppLanguage::translate(Tk::limit_max));
    waitFor(WalletLimits::load());
    EXPECT_EQ(backend.count(QStringLiteral("wallet_limits")), 3);
}

TEST_F(LimitsTest, ARefusedAnswerShowsNoHint) {
    answer({{"send", {{"min_iqd", 1000}}}}, false);
    auto* field = new QLineEdit;
    LimitHint hint(QStringLiteral("send"), true, field, FeeSide::pay);
    waitFor(WalletLimits::load());
    settle();
    field->setText(QStringLiteral("5"));
    EXPECT_FALSE(hint.hasEntry());
    EXPECT_TRUE(hint.isHidden());
    delete field;
}

TEST_F(LimitsTest, PillTexts) {
    const auto iqd = [](double v) { return CurrencyService::formatIqd(v); };
    const struct {
        Json entry;
        QString rangeLabel, range, fee;
    } cases[] = {
        {{{"min_iqd", 1000}}, AppLanguage::translate(Tk::limit_min), iqd(1000), QStringLiteral("(none)")},
        {{{"max_iqd", "500000"}}, AppLanguage::translate(Tk::limit_max), iqd(500000), QStringLiteral("(none)")},
        {{{"min_iqd", 1000}, {"max_iqd", 500000}, {"fee_percent", "2.0"}},
         QString(),
         iqd(1000) + QStringLiteral(" \u2013 ") + iqd(500000),
         QStringLiteral("2%")},
        {{{"fee_percent", 1.5}, {"fee_fixed_iqd", 250}},
         QStringLiteral("(none)"),
         QStringLiteral("(none)"),
         QStringLiteral("1.5% + ") + iqd(250)},
        {{{"fee_fixed_iqd", 250}}, QStringLiteral("(none)"), QStringLiteral("(none)"), iqd(250)},
    };
    Json limits = Json::object();
    for (size_t i = 0; i < std::size(cases); ++i) limits["k" + std::to_string(i)] = cases[i].entry;
    limits["zero"] = Json::object();
    answer(limits);
    for (size_t i = 0; i < std::size(cases); ++i) {
        LimitHint hint(QStringLiteral("k%1").arg(i), true, nullptr, FeeSide::pay);
        ASSERT_NO_FATAL_FAILURE(loaded(hint));
        EXPECT_EQ(pill(hint, "limit_range_pill", "pill_label"), cases[i].rangeLabel) << i;
        EXPECT_EQ(pill(hint, "limit_range_pill"), cases[i].range) << i;
        EXPECT_EQ(pill(hint, "limit_fee_pill"), cases[i].fee) << i;
        EXPECT_FALSE(hint.isHidden());
    }
    // An entry of zeros has no pill: without a field the hint shows nothing.
    LimitHint zero(QStringLiteral("zero"), true, nullptr, FeeSide::pay);
    ASSERT_NO_FATAL_FAILURE(loaded(zero));
    EXPECT_TRUE(zero.isHidden());
    // No entry under the key: nothing, ever.
    LimitHint missing(QStringLiteral("other"), true, nullptr, FeeSide::pay);
    waitFor(WalletLimits::load());
    settle();
    EXPECT_FALSE(missing.hasEntry());
    EXPECT_TRUE(missing.isHidden());
}

TEST_F(LimitsTest, TypingShowsTheWarningOrTheBreakdown) {
    answer({{"send", {{"min_iqd", 1000}, {"max_iqd", 0}, {"fee_percent", 1.5}, {"fee_fixed_iqd", 250}}},
            {"card", {{"fee_percent", 50}, {"fee_fixed_iqd", 1000}}},
            {"free", Json::object()}});
    QLineEdit field;
    LimitHint hint(QStringLiteral("send"), true, &field, FeeSide::pay);
    ASSERT_NO_FATAL_FAILURE(loaded(hint));
    for (const char* nothing : {"", "0", "abc"}) {
        field.setText(QString::fromLatin1(nothing));
        EXPECT_FALSE(shown(hint, "limit_warning")) << nothing;
        EXPECT_FALSE(shown(hint, "fee_breakdown")) << nothing;
        EXPECT_TRUE(shown(hint, "limit_range_pill"));
    }
    field.setText(QStringLiteral("999"));
    ASSERT_TRUE(shown(hint, "limit_warning"));
    EXPECT_EQ(hint.findChild<QLabel*>(QStringLiteral("warning_label"))->text(),
              AppLanguage::translate(Tk::limit_min_is));
    EXPECT_EQ(bare(hint.findChild<QLabel*>(QStringLiteral("warning_value"))->text()),
              CurrencyService::formatIqd(1000));
    field.setText(QStringLiteral("1,000"));
    EXPECT_FALSE(shown(hint, "limit_warning"));
    ASSERT_TRUE(shown(hint, "fee_breakdown"));
    auto value = [&](LimitHint& h, const char* row) {
        return bare(h.findChild<QWidget*>(QString::fromLatin1(row))
                        ->findChild<QLabel*>(QStringLiteral("sum_value"))
                        ->text());
    };
    // 1000 at 1.5 % plus 250 is 265; the payer pays 1265.
    EXPECT_EQ(value(hint, "sum_fee"), QStringLiteral("+") + CurrencyService::formatIqd(265));
    EXPECT_EQ(value(hint, "sum_total"), CurrencyService::formatIqd(1265));

    // On the receive side a fee above the amount leaves a total of 0.
    QLineEdit cardField;
    LimitHint card(QStringLiteral("card"), true, &cardField, FeeSide::receive);
    ASSERT_NO_FATAL_FAILURE(loaded(card));
    cardField.setText(QStringLiteral("1,000"));
    EXPECT_EQ(value(card, "sum_fee"), QStringLiteral("\u2212") + CurrencyService::formatIqd(1500));
    EXPECT_EQ(value(card, "sum_total"), CurrencyService::formatIqd(0));

    // No fee at all: "no_fee" and the amount as the total; the request side adds what you receive.
    QLineEdit freeField;
    LimitHint free(QStringLiteral("free"), true, &freeField, FeeSide::request);
    ASSERT_NO_FATAL_FAILURE(loaded(free));
    EXPECT_TRUE(free.isHidden());
    freeField.setText(QStringLiteral("2000"));
    EXPECT_FALSE(free.isHidden());
    EXPECT_EQ(value(free, "sum_fee"), AppLanguage::translate(Tk::no_fee));
    EXPECT_EQ(value(free, "sum_receive"), CurrencyService::formatIqd(2000));
    EXPECT_EQ(value(free, "sum_total"), CurrencyService::formatIqd(2000));
}

}  // namespace
