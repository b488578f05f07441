#pragma once

#include <QString>

// The bearer token the backend hands out at sign-in. It travels as a header
// value, so only visible ASCII is a token: anything else (a line break above
// all) would end the header early and write the rest onto the wire raw.
class AuthToken {
public:
    AuthToken() = delete;

    // Not empty, and every character visible ASCII (no space, no control).
    static bool fitsHeader(const QString& token);
};
