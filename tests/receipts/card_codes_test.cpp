#include <gtest/gtest.h>

#include "core/json.h"
#include "receipts/card_barcode.h"
#include "receipts/sim_recharge.h"

namespace {

Json card(const char* category, const std::string& code, const char* name = "Card") {
    return Json{{"category", category}, {"secret_code", code}, {"name", name}};
}

CardBarcode pattern(int modules) {
    CardBarcode b{QStringLiteral("X"), std::vector<bool>(size_t(modules))};
    for (int i = 0; i < modules; i += 2) b.modules[size_t(i)] = true;
    return b;
}

// The columns that are black in the first row, as runs [from, to).
std::vector<std::pair<int, int>> bars(const QImage& img) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < img.width(); ++x) {
        if (qGray(img.pixel(x, 0)) >= 128) continue;
        if (!out.empty() && out.back().second == x) out.back().second = x + 1;
        else out.push_back({x, x + 1});
    }
    return out;
}

}  // namespace

TEST(CardBarcodeTest, OnlyOnlineCardsWithPrintableCodesGetOne) {
    EXPECT_TRUE(CardBarcode::of(card("online", "ABC-123")));
    EXPECT_TRUE(CardBarcode::of(card(" ONLINE ", "ABC-123")));
    EXPECT_EQ(CardBarcode::of(card("online", "  ABC 123 "))->code, "ABC 123");
    for (const Json& c : {card("online-gift", "ABC"), card("gift", "ABC"), card("online", "-"),
                          card("online", "  "), card("online", std::string(77, 'A')), card("online", "AB\tC"),
                          card("online", "AB\u0628C"), Json{{"category", "online"}}})
        EXPECT_FALSE(CardBarcode::of(c)) << c.dump();
    EXPECT_TRUE(CardBarcode::of(card("online", std::string(26, 'A'))));
}

TEST(CardBarcodeTest, ModuleCountsAndTheLineLimit) {
    // 31 letters: start, 31 symbols and the check of 11 modules each, and a
    // stop of 13; one dot a module.
    const auto fits = CardBarcode::forCode(QString(31, 'A'));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->modules.size(), 376u);
    EXPECT_EQ(fits->width(), 376);
    EXPECT_EQ(fits->image().width(), 376);
    EXPECT_FALSE(CardBarcode::forCode(QString(32, 'A')));  // 387 modules
    // The pattern runs from the start's first bar to the stop's last.
    EXPECT_TRUE(fits->modules.front());
    EXPECT_TRUE(fits->modules.back());
}

TEST(CardBarcodeTest, RasterWidthsAndOffsets) {
    struct Case {
        int modules, width, raster;
    };
    for (const Case& c : {Case{90, 360, 360}, Case{57, 228, 232}, Case{96, 384, 384}, Case{97, 384, 384},
                          Case{101, 384, 384}, Case{256, 384, 384}, Case{257, 257, 264}, Case{384, 384, 384}}) {
        const CardBarcode b = pattern(c.modules);
        EXPECT_EQ(b.width(), c.width) << c.modules;
        const QImage img = b.image();
        EXPECT_EQ(img.width(), c.raster) << c.modules;
        EXPECT_EQ(img.height(), 96);
        EXPECT_EQ(img.format(), QImage::Format_RGB888);
    }

    // 57 modules: 2 white columns each side of the 228 dots.
    const auto b57 = bars(pattern(57).image());
    EXPECT_EQ(b57.front(), std::make_pair(2, 6));
    EXPECT_EQ(b57.back(), std::make_pair(226, 230));

    // 101 modules over exactly 384 dots, edges at round(i * 384 / 101).
    const CardBarcode b101 = pattern(101);
    const auto runs = bars(b101.image());
    ASSERT_EQ(runs.size(), 51u);
    for (size_t k = 0; k < runs.size(); ++k) {
        const int i = int(2 * k);
        EXPECT_EQ(runs[k].first, int(std::round(i * 384.0 / 101))) << i;
        EXPECT_EQ(runs[k].second, int(std::round((i + 1) * 384.0 / 101))) << i;
    }
    // Bars of unequal whole widths: 4, 4, then 3 dots.
    EXPECT_EQ(b101.edge(1), 4);
    EXPECT_EQ(b101.edge(2), 8);
    EXPECT_EQ(b101.edge(3), 11);

    // Every pixel is pure black or pure white over the full height.
    const QImage img = CardBarcode::forCode("TEST-1234")->image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            ASSERT_TRUE(p == img.pixel(x, 0) && (qRed(p) == 0 || qRed(p) == 255) && qRed(p) == qGreen(p) &&
                        qGreen(p) == qBlue(p));
        }
}

TEST(SimRechargeTest, OperatorsByAliasInTableOrder) {
    struct Case {
        QString name, op;
    };
    const std::vector<Case> cases = {
        {"Asia Cell card", "asiacell"},
        {"ASIACELL 10$", "asiacell"},
        {"asia and zain", "asiacell"},
        {"Korek 5000", "korek"},
        {"Zain 5000", "zain"},
        {QStringLiteral("\u0643\u0627\u0631\u062A \u0643\u0648\u0631\u0643"), "korek"},  // Arabic kaf
        {QStringLiteral("\u06A9\u06C6\u0631\u06D5\u06A9 5000"), "korek"},                // Kurdish keheh
        {QStringLiteral("\u06A9\u0648\u0631\u06D5\u06A9"), "korek"},
        {QStringLiteral("\u0632\u06CC\u0646"), "zain"},
        {QStringLiteral("\u0626\u0627\u0633\u06CC\u0627 \u0633\u06CE\u0644"), "asiacell"},
        // Arabic kaf with Kurdish letters matches none of the spellings.
        {QStringLiteral("\u0643\u06C6\u0631\u06D5\u0643"), ""},
        {"Google Play", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SimRecharge::operatorOf(c.name), c.op) << c.name.toStdString();
}

TEST(SimRechargeTest, DialCodes) {
    EXPECT_EQ(SimRecharge::dialCode(card("mobile", "1234 5678 9012 34", "Zain 5000")), "*101*12345678901234#");
    EXPECT_EQ(SimRecharge::dialCode(card(" Mobile ", "0000-1111", "Asiacell")), "*133*00001111#");
    EXPECT_EQ(SimRecharge::dialCode(card("mobile", std::string(24, '9'), "korek")),
              "*221*" + QString(24, '9') + "#");
    for (const Json& c : {card("mobile", "1234567", "Zain"), card("mobile", std::string(25, '1'), "Zain"),
                          card("mobile", "12345678", "Google"), card("online", "12345678", "Zain"),
                          card("mobile", "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", "Zain")})
        EXPECT_FALSE(SimRecharge::dialCode(c)) << c.dump();
}
