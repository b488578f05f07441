#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>

#include "toolkit/value_notifier.h"

// The display currency and the rates that turn the backend's dollars into
// it. Euro and lira rates come from a public rate service at most every six
// hours and are remembered in the session box; the dinar rate comes from the
// backend through the screens and lives in memory only.
class CurrencyService {
public:
    CurrencyService() = delete;

    // "IQD", "USD", "EUR" or "TRY"; starts from the stored choice. Its
    // listeners also hear new rates that change the shown amounts; the app
    // root redraws on it.
    static ValueNotifier<QString>& currencyNotifier();
    static QString selectedCurrency();

    // Stores a display currency and tells the notifier; any other code
    // selects "IQD".
    static QCoro::Task<> setCurrency(const QString& code);

    // Loads the saved rates and fetches new ones when they are 6 hours old
    // or more. Never fails.
    static QCoro::Task<> refreshRates();

    // A dollar amount in the selected currency: "1,310 IQD", "$1,234.50",
    // "-₺34,000.00".
    static QString format(double usd);
    // A dinar amount in the selected currency.
    static QString formatIqd(double iqd);

    // Units of `code` per dollar; 1 for an unknown code.
    static double rateOf(const QString& code);

    // Dinars per dollar, 1310 at every start. Screens set it from the
    // backend's rate; a value that is not above 0 is ignored.
    static double iqdPerUsd();
    static void setIqdPerUsd(double rate);

    // The last fetch (or the saved record's time); null until there is one.
    static QDateTime ratesFetchedAt();

    // Test seam: the rate service's base address; empty restores the build's.
    static void setRatesBaseUrlForTesting(const QString& base);
    // Test seam: the built-in rates, nothing fetched, the stored choice
    // read again at next use, as in a new process. Keeps the base address.
    static void resetForTesting();

private:
    static void loadSaved();
    static QString commas(const QString& digits);
};
