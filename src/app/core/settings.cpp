#include "core/settings.h"

#include <algorithm>
#include <functional>

#include "core/json.h"
#include "core/session_box.h"

namespace {

// The stored text, null when absent.
QString stored(const QString& name) { return SessionBox::text(name, QString()); }

QString readable(const SettingKey<QString>& key, const QString& text) {
    switch (key.rule) {
    case TextRule::AsStored:
        return text.isNull() ? key.fallback : text;
    case TextRule::Filled:
        return text.isEmpty() ? key.fallback : text;
    case TextRule::Trimmed:
        return text.isNull() ? key.fallback : text.trimmed();
    case TextRule::Choice:
        return key.choices.contains(text) ? text : key.fallback;
    }
    return key.fallback;
}

int readable(const SettingKey<int>& key, const QString& text) {
    const auto v = JsonRead::parseWhole(JsonRead::utf8(text));
    return int(std::clamp<qint64>(v.value_or(key.fallback), key.low, key.high));
}

// Tells the listeners when what the key reads as differs after the put,
// which is seen at once; a refused put changes nothing.
QCoro::Task<BoxResult> store(QString name, QString text, std::function<QString()> read) {
    const auto opened = co_await SessionBox::open();
    if (!opened.box) co_return BoxResult{opened.error};
    const QString before = read();
    auto written = opened.box->put(name, text);
    if (read() != before) emit Settings::changes().changed(name);
    co_return co_await std::move(written);
}

}  // namespace

QString Settings::get(const SettingKey<QString>& key) { return readable(key, stored(key.name)); }
int Settings::get(const SettingKey<int>& key) { return readable(key, stored(key.name)); }
bool Settings::get(const SettingKey<bool>& key) { return stored(key.name) == QLatin1String("1"); }

QCoro::Task<BoxResult> Settings::set(SettingKey<QString> key, QString value) {
    const bool asGiven = key.rule == TextRule::AsStored || key.rule == TextRule::Filled;
    const QString text = asGiven ? value : readable(key, value);
    return store(key.name, text, [key] { return get(key); });
}

QCoro::Task<BoxResult> Settings::set(SettingKey<int> key, int value) {
    const QString text = QString::number(std::clamp(value, key.low, key.high));
    return store(key.name, text, [key] { return QString::number(get(key)); });
}

QCoro::Task<BoxResult> Settings::set(SettingKey<bool> key, bool value) {
    return store(key.name, value ? QStringLiteral("1") : QStringLiteral("0"),
                 [key] { return get(key) ? QStringLiteral("1") : QStringLiteral("0"); });
}

SettingKey<QString> Settings::named(const QString& name) { return {QStringLiteral("setting_") + name, QString()}; }

SettingChanges& Settings::changes() {
    static SettingChanges c;
    return c;
}
