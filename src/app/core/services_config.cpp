#include "core/services_config.h"

#include <map>

#include "core/api_result.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/settings.h"

namespace {

struct ConfigState {
    ServicesConfig::ModesSink modesSink;
    QStringList order;
    std::map<QString, Json> items;
    bool modesChanged = false;
};

ConfigState& state() {
    static ConfigState s;
    return s;
}

// A list and objects are what the server sends; anything else there reads
// as nothing listed.
void apply(const Json& config) {
    QStringList order;
    const Json& listed = JsonRead::at(config, "order");
    if (listed.is_array())
        for (const Json& key : listed) order << JsonRead::text(key);
    std::map<QString, Json> items;
    const Json& entries = JsonRead::at(config, "items");
    if (entries.is_object())
        for (auto it = entries.begin(); it != entries.end(); ++it)
            items[JsonRead::qstr(it.key())] = it.value().is_object() ? it.value() : Json::object();
    state().order = std::move(order);
    state().items = std::move(items);
}

const Json* entryOf(const QString& key) {
    const auto it = state().items.find(key);
    return it == state().items.end() ? nullptr : &it->second;
}

}  // namespace

const QStringList& ServicesConfig::order() { return state().order; }

void ServicesConfig::resetForTesting() {
    state().order.clear();
    state().items.clear();
    state().modesChanged = false;
}

bool ServicesConfig::modesChanged() { return state().modesChanged; }

void ServicesConfig::setModesSink(ModesSink sink) { state().modesSink = std::move(sink); }

QCoro::Task<bool> ServicesConfig::refresh() {
    const ApiResult answer = co_await RemoteShopApi::servicesConfig();
    state().modesChanged = false;
    if (!ApiAnswers::succeeded(answer)) co_return false;
    if (state().modesSink) {
        const ServicesConfig::ModesSink sink = state().modesSink;
        state().modesChanged = co_await sink(JsonRead::at(answer, "modes"));
    }

    Json config = Json::object();
    config["order"] = JsonRead::at(answer, "order");
    config["items"] = JsonRead::at(answer, "items");
    const QString text = JsonRead::dumpText(config);
    if (text == Settings::get(Setting::ServicesConfig)) co_return false;
    apply(config);
    co_await Settings::set(Setting::ServicesConfig, text);
    co_return true;
}

void ServicesConfig::loadCached() {
    const QString cached = Settings::get(Setting::ServicesConfig);
    if (cached.isEmpty()) return;
    const Json config = JsonRead::parse(cached.toUtf8());
    if (!config.is_object()) return;
    apply(config);
}

bool ServicesConfig::isHidden(const QString& key) {
    const Json* entry = entryOf(key);
    return entry && JsonRead::isTrue(*entry, "hidden");
}

bool ServicesConfig::isLocked(const QString& key) {
    const Json* entry = entryOf(key);
    return entry && JsonRead::isTrue(*entry, "locked");
}

QString ServicesConfig::note(const QString& key) {
    const Json* entry = entryOf(key);
    if (!entry) return QString();
    return JsonRead::textOr(*entry, "note").trimmed();
}
