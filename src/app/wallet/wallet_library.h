#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "core/json_fwd.h"

class QWidget;

// What every wallet screen shares: one reading of numbers, the app-wide rate,
// dinars to dollars, the internet check before a money action, a method's
// badge and the reading start.
namespace WalletLibrary {

// Any value of an answer as a real: a number as it is, numeric text read,
// anything else 0 ("1,000", a word, an empty text, an absent key).
double walletNumber(const Json& value);

// Takes get_exchange_rate's `usd_to_iqd` as the app-wide rate when the answer
// succeeded with a value above 0; otherwise changes nothing.
QCoro::Task<> loadRate();

// Whether the internet is reachable. When it is not and `context` is still
// shown, `onError` hears the "no internet" text.
QCoro::Task<bool> online(QWidget* context, std::function<void(const QString&)> onError);

struct BankLook {
    QColor colour;
    QString sign;
};
// A bank's or method's colour and short sign: known names by the rule table,
// others by their initials and a colour from the name's code units.
BankLook bankLook(const QString& name);

// Typed dinars (with "," groups) in dollars at the app-wide rate; nothing when
// the text does not read or is not above 0.
std::optional<double> iqdToUsd(const QString& typed);

// The physical edge where reading starts in `context`'s direction, so a text
// laid out left to right still lines up with the paragraphs around it.
Qt::Alignment startAlign(const QWidget* context);

}  // namespace WalletLibrary
