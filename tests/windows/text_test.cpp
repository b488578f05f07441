#include "runner/windows/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHello = "h\xc3\xa9llo";                               // héllo
const std::string kArabic = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // marhaba

TEST(WideToUtf8, ConvertsValidTextAndEmptiesInvalidText) {
    struct Case {
        const wchar_t* in;
        std::string out;
    };
    const Case cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"plain", "plain"},
        {L"h\u00e9llo", kHello},
        {L"\u0645\u0631\u062d\u0628\u0627", kArabic},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair
        {L"a\xD800z", ""},                    // a lone high surrogate
        {L"\xDC00", ""},                      // a lone low surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(WideToUtf8(c.in), c.out) << testing::PrintToString(c.out);
}

TEST(WideToUtf8, ReadsAtMost32767Units) {
    const std::wstring longText(40000, L'a');
    EXPECT_EQ(WideToUtf8(longText.c_str()), std::string(32767, 'a'));
}

TEST(ArgumentsFromCommandLine, DropsTheProgramAndKeepsTheRest) {
    struct Case {
        const wchar_t* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {L"", {}},
        {L"tovira.exe", {}},
        {L"\"C:\\Program Files\\Tovira\\tovira.exe\"", {}},
        {L"tovira.exe h\u00e9llo \u0645\u0631\u062d\u0628\u0627", {kHello, kArabic}},
        {L"tovira.exe \"two words\" last", {"two words", "last"}},
        {L"tovira.exe first \xD800 last", {"first", "", "last"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentsFromCommandLine(c.line), c.args) << testing::PrintToString(c.args);
}

}  // namespace
