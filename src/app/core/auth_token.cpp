#include "core/auth_token.h"

bool AuthToken::fitsHeader(const QString& token) {
    if (token.isEmpty()) return false;
    for (const QChar c : token)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    return true;
}
