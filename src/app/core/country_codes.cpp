#include "core/country_codes.h"

const std::vector<CountryCode>& CountryCode::all() {
    static const std::vector<CountryCode> list{
        {QStringLiteral("\U0001F1EE\U0001F1F6"), QStringLiteral("+964")},  // Iraq
        {QStringLiteral("\U0001F1F9\U0001F1F7"), QStringLiteral("+90")},   // Turkey
        {QStringLiteral("\U0001F1E6\U0001F1EA"), QStringLiteral("+971")},  // United Arab Emirates
        {QStringLiteral("\U0001F1F8\U0001F1E6"), QStringLiteral("+966")},  // Saudi Arabia
        {QStringLiteral("\U0001F1EF\U0001F1F4"), QStringLiteral("+962")},  // Jordan
        {QStringLiteral("\U0001F1F1\U0001F1E7"), QStringLiteral("+961")},  // Lebanon
        {QStringLiteral("\U0001F1EA\U0001F1EC"), QStringLiteral("+20")},   // Egypt
        {QStringLiteral("\U0001F1EC\U0001F1E7"), QStringLiteral("+44")},   // United Kingdom
        {QStringLiteral("\U0001F1E9\U0001F1EA"), QStringLiteral("+49")},   // Germany
        {QStringLiteral("\U0001F1FA\U0001F1F8"), QStringLiteral("+1")},    // United States
    };
    return list;
}
