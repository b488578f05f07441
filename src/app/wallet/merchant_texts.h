#pragma once

#include <QString>
#include <QtGlobal>

// The merchant search and payment pages carry their own texts in four
// languages, not the app's table: each lookup reads the stored language, so a
// language change redraws them. A missing language falls back to English, a
// missing key to its English text, and a key missing everywhere shows itself.
namespace MerchantTexts {

QString find(const char* key);
QString pay(const char* key);

// The picture address of a shop's logo key, the key encoded as a query
// value; empty without a key.
QString logoUrl(const QString& key);
// The first user-perceived character of the name in upper case, or
// `fallback` for an empty name.
QString initial(const QString& name, const QString& fallback = QString());
// Whole dinars, halves away from zero, with "," between groups of three.
QString number(double value);
// number() and the unit word of the payment page.
QString iqd(double value);

}  // namespace MerchantTexts
