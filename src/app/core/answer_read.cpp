#include "core/answer_read.h"

#include <cmath>
#include <limits>

#include "core/api_result.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"

namespace AnswerRead {

namespace {
// The largest doubles on either side that still convert to a qint64.
constexpr double kMaxWhole = 9223372036854774784.0;
constexpr double kMinWhole = -9223372036854775808.0;

qint64 clamped(double whole) {
    if (!std::isfinite(whole)) return 0;
    if (whole >= kMaxWhole) return std::numeric_limits<qint64>::max();
    if (whole <= kMinWhole) return std::numeric_limits<qint64>::min();
    return qint64(whole);
}
}  // namespace

QString Outcome::messageOr(const QString& fallback) const {
    return message && !message->trimmed().isEmpty() ? *message : fallback;
}

QString Outcome::refusal() const { return messageOr(AppLanguage::translate(Tk::try_again)); }

Outcome outcome(const ApiResult& r) { return {ApiAnswers::succeeded(r), textIfText(r, "message")}; }

qint64 rounded(double v) { return clamped(std::round(v)); }

qint64 truncated(double v) { return clamped(std::trunc(v)); }

std::optional<QString> textIfText(const Json& obj, std::string_view key) {
    const Json& v = JsonRead::at(obj, key);
    if (!v.is_string()) return std::nullopt;
    return JsonRead::text(v);
}

QString trimmedText(const Json& obj, std::string_view key) { return JsonRead::textOr(obj, key).trimmed(); }

std::vector<std::reference_wrapper<const Json>> objects(const Json& obj, std::string_view key) {
    std::vector<std::reference_wrapper<const Json>> out;
    const Json& list = JsonRead::at(obj, key);
    if (!list.is_array()) return out;
    for (const Json& item : list)
        if (item.is_object()) out.push_back(std::cref(item));
    return out;
}

bool isAfterMark(const QString& text, const QString& mark) { return !mark.isEmpty() && text > mark; }

}  // namespace AnswerRead
