#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

// What the typed answers of the operations share: the outcome every answer
// carries and the few reading rules the screens' answers have in common.
namespace AnswerRead {

struct Outcome {
    bool ok = false;                 // `success` is exactly true
    std::optional<QString> message;  // `message`, only when it is a text
    // The message, or the fallback when there is none or it is blank: a
    // refusal never shows an empty box.
    QString messageOr(const QString& fallback) const;
    // The message, else "try_again".
    QString refusal() const;
};
Outcome outcome(const ApiResult& r);

// A real taken to a whole number. NaN and the infinities give 0 and the rest
// is clamped to the range first, so no conversion overflows.
qint64 rounded(double v);  // halves away from zero
qint64 truncated(double v);

// The key's text when it holds a text; nothing for any other value.
std::optional<QString> textIfText(const Json& obj, std::string_view key);
// The key's text form, trimmed; empty when absent or null.
QString trimmedText(const Json& obj, std::string_view key);

// The items of the key's list that are objects, in order; anything that is
// not a list gives none. They lie in `obj`, not copied: a list of thousands
// is read where it is.
std::vector<std::reference_wrapper<const Json>> objects(const Json& obj, std::string_view key);
std::vector<std::reference_wrapper<const Json>> objects(Json&&, std::string_view) = delete;

// Plain text order of UTF-16 code units, as the last-seen marks compare:
// a non-empty mark and a later text.
bool isAfterMark(const QString& text, const QString& mark);

}  // namespace AnswerRead
