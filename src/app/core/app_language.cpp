#include "core/app_language.h"

#include <QFile>
#include <QHash>
#include <array>
#include <mutex>

#include "config/api_config.h"
#include "core/settings.h"

namespace {

constexpr std::array<const char*, 4> kCodes = {"en", "ar", "ku", "tr"};

int indexOfCode(const QString& code) {
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (code == QLatin1String(kCodes[i])) return int(i);
    return -1;
}

QString settingFor(QStringView name) {
    if (name == u"MAIL_DOMAIN") return ApiConfig::mailDomain();
    if (name == u"SHOP_DOMAIN") return ApiConfig::shopDomain();
    if (name == u"SUPPORT_MAIL") return ApiConfig::supportMail();
    if (name == u"SUPPORT_PHONE_1") return ApiConfig::supportPhone1();
    if (name == u"SUPPORT_PHONE_2") return ApiConfig::supportPhone2();
    if (name == u"MAKER") return ApiConfig::makerName();
    if (name == u"YEAR") return QString::number(ApiConfig::termsYear);
    return {};
}

// Digits in groups ("0770 000 0001", "+964 770"): in a right-to-left
// sentence the bidi rules would order the groups from the right.
bool isGroupedNumber(QStringView value) {
    bool digit = false;
    for (QChar c : value) {
        if (c.isDigit()) {
            digit = true;
        } else if (!QStringView(u" +-()./").contains(c)) {
            return false;
        }
    }
    return digit;
}

// Texts that name build settings carry markers such as @MAIL_DOMAIN@, so one
// setting serves all four languages. One pass: a substituted value (a mail
// address has an "@") is never read as the start of another marker. A
// grouped number goes in isolated left to right, as amounts do.
QString withSettings(const QString& text) {
    if (!text.contains(QLatin1Char('@'))) return text;
    QString out;
    out.reserve(text.size() + 32);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype at = text.indexOf(QLatin1Char('@'), i);
        if (at < 0) break;
        out += QStringView(text).mid(i, at - i);
        const qsizetype end = text.indexOf(QLatin1Char('@'), at + 1);
        const QString value = end > at + 1 ? settingFor(QStringView(text).mid(at + 1, end - at - 1)) : QString();
        if (value.isEmpty()) {
            out += QLatin1Char('@');
            i = at + 1;
        } else {
            if (isGroupedNumber(value)) {
                out += QChar(0x2066) + value + QChar(0x2069);
            } else {
                out += value;
            }
            i = end + 1;
        }
    }
    out += QStringView(text).mid(i);
    return out;
}

using Texts = QHash<QString, QString>;

// Lines are key<TAB>text. A malformed line or an empty text is skipped, so
// the English text (or the key) shows instead of a blank label.
Texts loadLanguage(const char* code) {
    Texts texts;
    QFile file(QStringLiteral(":/translations/%1.tsv").arg(QLatin1String(code)));
    if (!file.open(QIODevice::ReadOnly)) return texts;
    const QByteArray data = file.readAll();
    texts.reserve(1024);
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0) end = data.size();
        qsizetype lineEnd = end;
        if (lineEnd > pos && data[lineEnd - 1] == '\r') --lineEnd;
        const qsizetype tab = data.indexOf('\t', pos);
        if (tab > pos && tab < lineEnd - 1) {
            const QString key = QString::fromUtf8(data.constData() + pos, tab - pos);
            const QString text = QString::fromUtf8(data.constData() + tab + 1, lineEnd - tab - 1);
            texts.insert(key, withSettings(text));
        }
        pos = end + 1;
    }
    return texts;
}

// A language is read when first asked for: the start needs one or two.
const Texts& table(int lang) {
    static std::array<Texts, 4> all;
    static std::array<std::once_flag, 4> read;
    std::call_once(read[size_t(lang)], [lang] { all[size_t(lang)] = loadLanguage(kCodes[size_t(lang)]); });
    return all[size_t(lang)];
}

}  // namespace

QString AppLanguage::translate(const QString& key) {
    const int lang = indexOfCode(Settings::get(Setting::Locale));
    if (lang > 0) {
        const Texts& t = table(lang);
        const auto it = t.constFind(key);
        if (it != t.cend()) return *it;
    }
    const Texts& english = table(0);
    const auto it = english.constFind(key);
    return it != english.cend() ? *it : key;
}

QString AppLanguage::translate(TextKey key) { return translate(key.text()); }

bool AppLanguage::isRtl() {
    const QString code = Settings::get(Setting::Locale);
    return code == QLatin1String("ar") || code == QLatin1String("ku");
}

QString canonicalLanguageCode(const QString& locale) {
    // Up to the first separator; no pattern to compile on the way to the first frame.
    const QString trimmed = locale.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !QStringView(u"-_.@").contains(trimmed.at(end))) ++end;
    const QString lang = trimmed.left(end).toLower();
    // The IANA registry's deprecated language subtags and their successors.
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    return replaced.value(lang, lang);
}

QString AppLanguage::currentLocale() { return safeLocaleFromCode(Settings::get(Setting::Locale)); }

QString AppLanguage::safeLocaleFromCode(const QString& code) {
    return indexOfCode(code) >= 0 ? code : QStringLiteral("en");
}

const QStringList& AppLanguage::supportedLocales() {
    static const QStringList list = [] {
        QStringList l;
        for (const char* c : kCodes) l << QLatin1String(c);
        return l;
    }();
    return list;
}

ValueNotifier<QString>& AppLanguage::localeNotifier() {
    static ValueNotifier<QString> notifier(currentLocale());
    return notifier;
}

void AppLanguage::resetForTesting() { localeNotifier().setValue(currentLocale()); }

QCoro::Task<BoxResult> AppLanguage::setLocale(const QString& code) {
    const QString accepted = safeLocaleFromCode(code);
    const BoxResult stored = co_await Settings::set(Setting::Locale, accepted);
    // The notifier and the views must not claim a language the box lacks.
    if (!stored.ok()) co_return stored;
    localeNotifier().setValue(accepted);
    co_return stored;
}
