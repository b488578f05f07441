#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// Records travel as ordered JSON: key order and the integer/real distinction
// survive a round trip, which request bodies and stored records rely on.
using Json = nlohmann::ordered_json;

// Lenient readers for values that come from the server or the session box.
// The server sends numbers as numbers or as numeric text, and nothing here
// may throw into a screen.
namespace JsonRead {

// A number: a JSON number as it is; any other value by its text form read as
// a decimal number (blanks at the ends allowed); what does not read is 0.
// NaN and the infinities are read only from the exact words "NaN",
// "Infinity" and "-Infinity".
double number(const Json& v);
double number(const Json& obj, std::string_view key);

// A whole number: a JSON integer as it is, a real rounded half away from
// zero, a text read as a decimal integer (optional sign); anything else is 0.
qint64 whole(const Json& v);
qint64 whole(const Json& obj, std::string_view key);

// The text form of any value: a text as it is, null (and an absent key) as
// "null", an integer "5", a real "5.0" or "0.1", true/false, containers as JSON.
QString text(const Json& v);
QString text(const Json& obj, std::string_view key);
// The text form, or `fallback` when the key is absent or null.
QString textOr(const Json& obj, std::string_view key, const QString& fallback = QString());

// True only for the JSON boolean true.
bool isTrue(const Json& obj, std::string_view key);

// Parsers over text, for callers that need to know whether it read.
std::optional<double> parseNumber(std::string_view s);
std::optional<qint64> parseWhole(std::string_view s);

// The shortest text that reads back as `v`, with ".0" on integral values.
std::string realText(double v);

// Compact JSON text that never throws: text that is not valid UTF-8 is
// written with replacement characters.
QString dumpText(const Json& v);

// Parses JSON without throwing; a discarded value on failure.
Json parse(std::string_view s);
Json parse(const QByteArray& bytes);

// Key lookup that never throws and never inserts; null for a non-object.
const Json& at(const Json& obj, std::string_view key);

inline std::string utf8(const QString& s) { return s.toStdString(); }
inline QString qstr(const std::string& s) { return QString::fromStdString(s); }

}  // namespace JsonRead
