#include "core/help_content.h"

#include <QFile>
#include <array>
#include <map>

#include "config/api_config.h"
#include "core/json.h"

namespace {

struct TopicLook {
    const char* icon;
    quint32 accent;
};

// Icons and colours belong to the position, not to the language.
constexpr std::array<TopicLook, 12> kTopicLooks{{
    {"rocket_launch_rounded", 0xFF7C3AED},
    {"add_card_rounded", 0xFF16A34A},
    {"style_rounded", 0xFF7C3AED},
    {"receipt_long_rounded", 0xFF475569},
    {"send_rounded", 0xFF0284C7},
    {"card_giftcard_rounded", 0xFFDB2777},
    {"account_balance_rounded", 0xFF16A34A},
    {"savings_rounded", 0xFFDB2777},
    {"redeem_rounded", 0xFFD97706},
    {"credit_card_rounded", 0xFF7C3AED},
    {"sports_esports_rounded", 0xFF16A34A},
    {"support_agent_rounded", 0xFF0284C7},
}};

constexpr std::array<const char*, 9> kPointIcons{
    "dns_rounded",     "https_rounded",         "pin_rounded",
    "timer_rounded",   "key_rounded",           "visibility_off_rounded",
    "ac_unit_rounded", "verified_user_rounded", "system_update_rounded",
};

// The shop's web site in the tips is a build setting, not a translated text.
const QString kSitePlaceholder = QStringLiteral("{site}");

Json loadFile(const QString& lang) {
    QFile f(QStringLiteral(":/help/%1.json").arg(lang));
    if (lang.isEmpty() || lang.contains(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) return Json();
    Json doc = JsonRead::parse(f.readAll());
    return doc.is_object() ? doc : Json();
}

// The language's content, or English when it has none; loaded once each.
const Json& content(const QString& lang) {
    static std::map<QString, Json> cache;
    if (auto it = cache.find(lang); it != cache.end()) return it->second;
    Json doc = loadFile(lang);
    if (doc.is_null() && lang != QStringLiteral("en")) return content(QStringLiteral("en"));
    return cache.emplace(lang, std::move(doc)).first->second;
}

QStringList textList(const Json& arr) {
    QStringList out;
    if (!arr.is_array()) return out;
    for (const Json& v : arr) out << JsonRead::text(v).replace(kSitePlaceholder, ApiConfig::shopDomain());
    return out;
}

}  // namespace

QList<HelpTopic> helpTopics(const QString& lang) {
    QList<HelpTopic> out;
    const Json& topics = JsonRead::at(content(lang), "topics");
    if (!topics.is_array()) return out;
    for (size_t i = 0; i < topics.size() && i < kTopicLooks.size(); ++i) {
        const Json& t = topics[i];
        out.append(HelpTopic{QString::fromLatin1(kTopicLooks[i].icon), kTopicLooks[i].accent,
                             JsonRead::textOr(t, "title"), textList(JsonRead::at(t, "lines"))});
    }
    return out;
}

std::pair<QList<SecurityPoint>, QStringList> securityPoints(const QString& lang) {
    QList<SecurityPoint> points;
    const Json& security = JsonRead::at(content(lang), "security");
    const Json& list = JsonRead::at(security, "points");
    if (list.is_array()) {
        for (size_t i = 0; i < list.size() && i < kPointIcons.size(); ++i) {
            const Json& p = list[i];
            points.append(SecurityPoint{QString::fromLatin1(kPointIcons[i]), JsonRead::textOr(p, "title"),
                                        JsonRead::textOr(p, "body")});
        }
    }
    return {points, textList(JsonRead::at(security, "tips"))};
}
