#pragma once

#include <QString>

// A key of the translation table. The constants in core/text_keys.h (Tk::...)
// are generated from the table's key list, so a misspelt key does not build.
// Keys that are data (a kind's label from a table) still go by text.
struct TextKey {
    const char* name;

    constexpr explicit TextKey(const char* key) : name(key) {}
    QString text() const { return QString::fromLatin1(name); }
};
