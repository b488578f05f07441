#include "core/json.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <limits>

namespace JsonRead {

namespace {
const Json& nullJson() {
    static const Json n;
    return n;
}

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Decimal forms only: [sign] digits [. digits] [e [sign] digits], or
// [sign] . digits ...; no hex, no "inf"/"nan" spellings of the C library.
bool isDecimalForm(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++intDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    return i == s.size();
}
}  // namespace

const Json& at(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullJson();
    auto it = obj.find(key);
    return it == obj.end() ? nullJson() : *it;
}

std::optional<double> parseNumber(std::string_view raw) {
    const std::string_view s = trim(raw);
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (!isDecimalForm(s)) return std::nullopt;
    std::string_view body = s;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity and underflow as zero, as a double would.
        const auto e = body.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

std::optional<qint64> parseWhole(std::string_view raw) {
    std::string_view s = trim(raw);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    // Parse as unsigned so that the most negative value fits.
    unsigned long long u = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), u);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (u > limit) return std::nullopt;
    if (negative) return u == limit ? std::numeric_limits<qint64>::min() : -qint64(u);
    return qint64(u);
}

std::string realText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const double mag = std::fabs(v);
    if (v == std::trunc(v) && mag < 1e21) {
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        std::string s(buf, p);
        if (s == "-0") s = "-0";
        return s + ".0";
    }
    if (mag >= 1e-6 && mag < 1e21) {
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return std::string(buf, p);
    }
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, p);
    // "1e+21" style, as JavaScript-like runtimes write it.
    const auto e = s.find('e');
    if (e != std::string::npos && e + 1 < s.size() && s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
    // ...and without leading zeros in the exponent ("1.5e-7", not "1.5e-07").
    if (e != std::string::npos)
        while (s.size() > e + 3 && s[e + 2] == '0') s.erase(e + 2, 1);
    return s;
}

double number(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return parseNumber(v.get_ref<const std::string&>()).value_or(0.0);
    return 0.0;
}

double number(const Json& obj, std::string_view key) { return number(at(obj, key)); }

qint64 whole(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(u);
    }
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        const double r = std::round(d);  // halves away from zero
        if (r >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
        if (r <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
        return qint64(r);
    }
    if (v.is_string()) return parseWhole(v.get_ref<const std::string&>()).value_or(0);
    return 0;
}

qint64 whole(const Json& obj, std::string_view key) { return whole(at(obj, key)); }

QString text(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("null");
    case Json::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Json::value_t::number_float:
        return QString::fromStdString(realText(v.get<double>()));
    default:
        return dumpText(v);
    }
}

QString text(const Json& obj, std::string_view key) { return text(at(obj, key)); }

QString textOr(const Json& obj, std::string_view key, const QString& fallback) {
    const Json& v = at(obj, key);
    return v.is_null() ? fallback : text(v);
}

bool isTrue(const Json& obj, std::string_view key) {
    const Json& v = at(obj, key);
    return v.is_boolean() && v.get<bool>();
}

QString dumpText(const Json& v) {
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json parse(std::string_view s) { return Json::parse(s.begin(), s.end(), nullptr, false); }

Json parse(const QByteArray& bytes) { return parse(std::string_view(bytes.constData(), size_t(bytes.size()))); }

}  // namespace JsonRead
