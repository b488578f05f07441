#pragma once

#include <QString>
#include <vector>

// A phone country of the dial-code drop-down: its flag and dial code.
struct CountryCode {
    QString flag;
    QString dialCode;

    // The drop-down's label: flag, a space, the dial code.
    QString label() const { return flag + QLatin1Char(' ') + dialCode; }

    // The countries offered, in the order shown.
    static const std::vector<CountryCode>& all();
};
