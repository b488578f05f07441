#include "theme/amount_input.h"

#include "flow_fixture.h"

namespace {

struct Typed {
    const char16_t* typed;
    const char* shown;
};

// Every case typed key by key from an empty field.
const Typed kTyped[] = {
    {u"", ""},
    {u"0", "0"},
    {u"00", "0"},
    {u"012", "12"},
    {u"\u0661\u0662\u0663\u0664", "1,234"},  // Arabic-Indic
    {u"1\u06623", "123"},                    // one Arabic-Indic digit in the middle
    {u"12.50", "1,250"},
    {u"-5", "5"},
    {u"1 000", "1,000"},
    {u"1234567", "1,234,567"},
    {u"\u06F1\u06F2", ""},  // Extended Arabic-Indic digits are dropped
    {u"7\u06F58", "78"},
};

class AmountInputTest : public FlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AmountInputTest, TypedKeyByKeyTheFieldShowsGroupedDigitsWithTheCaretAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(rtl(GetParam()));
    for (const Typed& c : kTyped) {
        QLineEdit field;
        ThousandsFormatter::attach(&field);
        field.show();
        type(&field, QString::fromUtf16(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(field.cursorPosition(), field.text().size());
        EXPECT_EQ(field.layoutDirection(), Qt::LeftToRight);
    }
}

TEST_P(AmountInputTest, EditsInsideAGroupedNumberRegroupIt) {
    ASSERT_NO_FATAL_FAILURE(rtl(GetParam()));
    QLineEdit field;
    ThousandsFormatter::attach(&field);
    field.show();
    type(&field, QStringLiteral("1234"));
    ASSERT_EQ(field.text(), QStringLiteral("1,234"));
    type(&field, QStringLiteral("5"));  // "1,2345"
    EXPECT_EQ(field.text(), QStringLiteral("12,345"));

    // Delete the 3 of 12,345: the field holds "12,45" before it regroups.
    field.setCursorPosition(4);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("1,245"));
    EXPECT_EQ(field.cursorPosition(), 5);

    field.setText(QStringLiteral("12,345"));
    field.setCursorPosition(5);                  // after the 4
    QTest::keyClick(&field, Qt::Key_Backspace);  // "12,35"
    EXPECT_EQ(field.text(), QStringLiteral("1,235"));

    // Undo lands on a formatted text too, never on a raw one.
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text(), ThousandsFormatter::format(field.text()));
}

INSTANTIATE_TEST_SUITE_P(Directions, AmountInputTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "RightToLeft" : "LeftToRight"; });

TEST(ThousandsFormatter, FormatsAsTheTableSays) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"1,2345", "12,345"}, {u"1,245", "1,245"}, {u"12,35", "1,235"}, {u"000", "0"},
        {u"0007", "7"},        {u"123", "123"},     {u"abc", ""},        {u"\u0660\u0660\u0665", "5"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(ThousandsFormatter::format(QString::fromUtf16(typed)), QString::fromLatin1(shown));
}

TEST(ParseAmount, ReadsGroupedAndPlainNumbersAndNothingElse) {
    EXPECT_EQ(parseAmount(QStringLiteral("1,234")), 1234.0);
    EXPECT_EQ(parseAmount(QStringLiteral("  12.5 ")), 12.5);
    EXPECT_EQ(parseAmount(QStringLiteral("1,2,3")), 123.0);
    EXPECT_EQ(parseAmount(QStringLiteral("-5")), -5.0);
    EXPECT_EQ(parseAmount(QStringLiteral("1e3")), 1000.0);
    for (const char* none : {"", "   ", "abc", "1 000", "NaN", "Infinity", "12,5x"})
        EXPECT_FALSE(parseAmount(QString::fromLatin1(none)).has_value()) << none;
}

}  // namespace
