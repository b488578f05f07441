#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include "core/box_store.h"
#include "core/text_keys.h"
#include "toolkit/value_notifier.h"

// The language subtag of a locale code, lower-cased, with deprecated codes
// replaced by their current ones ("iw" is "he").
QString canonicalLanguageCode(const QString& locale);

// Every visible text of the app in four languages, and the user's choice of
// language. The choice lives in the session box and is read on every call, so
// a stored change shows at the next redraw of any view, listener or not.
class AppLanguage {
public:
    AppLanguage() = delete;

    // The text of `key` in the stored language, else in English, else the key
    // itself. Placeholders in braces ("{n}") are left for the caller to fill.
    static QString translate(const QString& key);
    static QString translate(TextKey key);

    // True when the stored code is exactly "ar" or "ku".
    static bool isRtl();

    // The stored code when it is supported, else "en".
    static QString currentLocale();

    // "en", "ar", "ku", "tr", in this order.
    static const QStringList& supportedLocales();

    // The current locale code; the app root redraws the views when it changes.
    static ValueNotifier<QString>& localeNotifier();

    // Stores the code ("en" for an unsupported one), then sets the notifier.
    // A failed write comes back as the result's error and leaves the notifier
    // as it was.
    static QCoro::Task<BoxResult> setLocale(const QString& code);

    // Test seam: the notifier reads the box again, as at a new process's
    // first use.
    static void resetForTesting();

private:
    static QString safeLocaleFromCode(const QString& code);
};
