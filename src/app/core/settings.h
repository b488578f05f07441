#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/box_store.h"

// How a text setting's stored text reads.
enum class TextRule {
    AsStored,  // absent is the default
    Filled,    // absent or empty is the default
    Trimmed,   // without surrounding blanks, also as stored
    Choice,    // one of the choices, else the default, read and written
};

// A setting of the session box: its key there, its type, what it reads as
// when absent or unusable, and its rule or bounds. A stored text that is not
// of the key's type reads as the default.
template <class T>
struct SettingKey;

template <>
struct SettingKey<QString> {
    QString name;
    QString fallback;
    TextRule rule = TextRule::AsStored;
    QStringList choices = {};
};

// A whole number within [low, high]; out-of-range values are clamped.
template <>
struct SettingKey<int> {
    QString name;
    int fallback;
    int low;
    int high;
};

// Stored as "1" or "0"; anything else reads as off.
template <>
struct SettingKey<bool> {
    QString name;
};

// The settings, each declared once: callers name these.
namespace Setting {
inline const SettingKey<QString> ThemeMode{QStringLiteral("app_theme_mode"), QStringLiteral("system")};
inline const SettingKey<QString> Palette{QStringLiteral("app_palette"), QString()};  // "" = the default palette
inline const SettingKey<QString> Locale{QStringLiteral("app_locale"), QStringLiteral("en"), TextRule::Filled};
inline const SettingKey<QString> Currency{
    QStringLiteral("app_currency"),
    QStringLiteral("IQD"),
    TextRule::Choice,
    {QStringLiteral("IQD"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("TRY")}};
// Cached answers as JSON text, "" when none.
inline const SettingKey<QString> FxRates{QStringLiteral("fx_rates"), QString()};
inline const SettingKey<QString> ServicesConfig{QStringLiteral("services_config"), QString()};
inline const SettingKey<bool> OnboardingDone{QStringLiteral("onboarding_done")};
inline const SettingKey<int> PosTopMarginMm{QStringLiteral("pos_top_margin_mm"), 20, 0, 100};
inline const SettingKey<int> PosBottomMarginMm{QStringLiteral("pos_bottom_margin_mm"), 30, 0, 100};
inline const SettingKey<QString> PosPrinterIp{QStringLiteral("pos_printer_ip"), QString(), TextRule::Trimmed};
inline const SettingKey<QString> PosPrinterMode{QStringLiteral("pos_printer_mode"),
                                                QStringLiteral("usb"),
                                                TextRule::Choice,
                                                {QStringLiteral("wifi"), QStringLiteral("usb")}};
}  // namespace Setting

class SettingChanges : public QObject {
    Q_OBJECT
signals:
    // The setting's key, once for each write that changed what it reads as.
    void changed(const QString& key);
};

// The settings of the session box. A get reads memory and never waits:
// before the box is open it gives the default. A set opens the box when
// needed, is seen by a get at once and completes once the value is in the
// file; a failed write comes back as the result's error.
class Settings {
public:
    Settings() = delete;

    static QString get(const SettingKey<QString>& key);
    static int get(const SettingKey<int>& key);
    static bool get(const SettingKey<bool>& key);
    // Stored as it will read, except a text the rule keeps as given.
    static QCoro::Task<BoxResult> set(SettingKey<QString> key, QString value);
    static QCoro::Task<BoxResult> set(SettingKey<int> key, int value);
    static QCoro::Task<BoxResult> set(SettingKey<bool> key, bool value);

    // A free-form text setting ("setting_" + name) that its owner names at
    // run time (the modes, the sounds, the New Year's turns); "" by default.
    static SettingKey<QString> named(const QString& name);

    static SettingChanges& changes();
};
