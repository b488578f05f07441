#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace JsonRead;

TEST(JsonRead, NumberTable) {
    struct Case {
        Json in;
        double out;
    };
    const Case cases[] = {
        {Json(5), 5},       {Json(2.5), 2.5},    {Json("12"), 12},      {Json(" 3.25 "), 3.25}, {Json("-7"), -7},
        {Json("+4"), 4},    {Json("1e3"), 1000}, {Json(".5"), 0.5},     {Json("abc"), 0},       {Json(""), 0},
        {Json("12abc"), 0}, {Json("0x10"), 0},   {Json("inf"), 0},      {Json("nan"), 0},       {Json("1,000"), 0},
        {Json(nullptr), 0}, {Json(true), 0},     {Json::array({1}), 0}, {Json::object(), 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(number(c.in), c.out) << c.in.dump();
}

TEST(JsonRead, NumberExactWordsOnly) {
    EXPECT_TRUE(std::isnan(number(Json("NaN"))));
    EXPECT_EQ(number(Json("Infinity")), INFINITY);
    EXPECT_EQ(number(Json("-Infinity")), -INFINITY);
    EXPECT_EQ(number(Json("infinity")), 0);
    EXPECT_EQ(number(Json("NAN")), 0);
    EXPECT_EQ(number(Json("1e999")), INFINITY);
    EXPECT_EQ(number(Json("1e-999")), 0);
    EXPECT_EQ(number(Json("1E-999")), 0);
    EXPECT_EQ(number(Json("-1E999")), -INFINITY);
}

TEST(JsonRead, NumberByKeyIsZeroWhenAbsentOrNotAnObject) {
    const Json obj = {{"a", "9.5"}};
    EXPECT_EQ(number(obj, "a"), 9.5);
    EXPECT_EQ(number(obj, "b"), 0);
    EXPECT_EQ(number(Json::array({1, 2}), "a"), 0);
    EXPECT_EQ(number(Json("x"), "a"), 0);
}

TEST(JsonRead, WholeTable) {
    struct Case {
        Json in;
        qint64 out;
    };
    const Case cases[] = {
        {Json(42), 42},
        {Json("42"), 42},
        {Json(" -3 "), -3},
        {Json("x"), 0},
        {Json("90.5"), 0},
        {Json(2.5), 3},
        {Json(-2.5), -3},
        {Json(2.4), 2},
        {Json(1e30), std::numeric_limits<qint64>::max()},
        {Json(nullptr), 0},
        {Json("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {Json("9223372036854775808"), 0},
        {Json("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {Json("010"), 10},
        {Json(false), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(whole(c.in), c.out) << c.in.dump();
}

TEST(JsonRead, TextFormTable) {
    struct Case {
        Json in;
        const char* out;
    };
    const Case cases[] = {
        {Json(nullptr), "null"},  {Json("hi"), "hi"},
        {Json(5), "5"},           {Json(5.0), "5.0"},
        {Json(0.1), "0.1"},       {Json(-2.5), "-2.5"},
        {Json(true), "true"},     {Json(false), "false"},
        {Json(1e21), "1e+21"},    {Json(1e20), "100000000000000000000.0"},
        {Json(1.5e-7), "1.5e-7"}, {Json::array({1, "a"}), "[1,\"a\"]"},
        {Json("é"), "é"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.in), QString::fromUtf8(c.out)) << c.in.dump();
    const Json obj = {{"a", 1}};
    EXPECT_EQ(text(obj, "missing"), "null");
    EXPECT_EQ(textOr(obj, "missing"), "");
    EXPECT_EQ(textOr(obj, "a", "z"), "1");
}

TEST(JsonRead, KeyOrderAndNumberKindSurviveARoundTrip) {
    const Json j = parse(std::string_view(R"({"z":1,"a":5.0,"m":"1"})"));
    EXPECT_EQ(j.dump(), R"({"z":1,"a":5.0,"m":"1"})");
    EXPECT_TRUE(parse(std::string_view("{bad")).is_discarded());
    EXPECT_TRUE(isTrue(Json{{"ok", true}}, "ok"));
    EXPECT_FALSE(isTrue(Json{{"ok", "true"}}, "ok"));
    EXPECT_FALSE(isTrue(Json{{"ok", 1}}, "ok"));
}

TEST(JsonRead, DumpTextReplacesBrokenUtf8InsteadOfThrowing) {
    const Json j = {{"n", 5.0}, {"s", std::string("a\xff")}};
    EXPECT_EQ(dumpText(j), QString::fromUtf8("{\"n\":5.0,\"s\":\"a\xef\xbf\xbd\"}"));
    EXPECT_EQ(dumpText(Json("x")), "\"x\"");
}
