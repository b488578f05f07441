#include "wallet/wallet_library.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <array>
#include <cmath>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "wallet/exchange_rate_answers.h"

namespace WalletLibrary {

double walletNumber(const Json& value) { return JsonRead::number(value); }

QCoro::Task<> loadRate() {
    const ApiResult answer = co_await RemoteShopApi::getExchangeRate();
    if (const std::optional<double> rate = readExchangeRate(answer).iqdPerUsd)
        CurrencyService::setIqdPerUsd(*rate);
}

QCoro::Task<bool> online(QWidget* context, std::function<void(const QString&)> onError) {
    const QPointer<QWidget> shown(context);
    const bool up = co_await ConnectivityService::checkNow();
    if (up) co_return true;
    if (shown && onError) onError(AppLanguage::translate(Tk::no_internet_connection_detail));
    co_return false;
}

namespace {

struct Rule {
    const char16_t* key;
    QRgb colour;
    const char16_t* sign;
};
// First match wins: "asiahawala" before "asia".
constexpr std::array<Rule, 12> kRules = {{
    {u"fib", 0x00A19A, u"FIB"},
    {u"firstiraqi", 0x00A19A, u"FIB"},
    {u"fastpay", 0xE4002B, u"FP"},
    {u"zain", 0x6E2C91, u"ZC"},
    {u"asiahawala", 0xD7262F, u"AH"},
    {u"asia", 0xD7262F, u"AH"},
    {u"qi", 0xF7941D, u"Qi"},
    {u"nass", 0x1E88E5, u"NW"},
    {u"switch", 0x0EA5E9, u"SW"},
    {u"korek", 0x0072BC, u"KR"},
    {u"rafidain", 0x0B6E4F, u"RB"},
    {u"rasheed", 0x8B5E3C, u"RS"},
}};
constexpr std::array<QRgb, 8> kFallback = {0x7C3AED, 0x0EA5E9, 0x10B981, 0xF97316,
                                           0xEC4899, 0x6366F1, 0x14B8A6, 0xEAB308};

QString reduced(const QString& name) {
    QString out;
    for (const QChar c : name.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (u >= 0x0600 && u <= 0x06FF)) out += c;
    }
    return out;
}

// The first `n` user-perceived characters: a letter with its combining marks
// is one.
QString graphemes(const QString& word, int n) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype end = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return word.left(end);
}

QStringList words(const QString& name) {
    QStringList out;
    QString current;
    for (const QChar c : name) {
        if (c.isSpace()) {
            if (!current.isEmpty()) out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}

}  // namespace

BankLook bankLook(const QString& name) {
    const QString key = reduced(name);
    for (const Rule& r : kRules)
        if (key.contains(QString::fromUtf16(r.key)))
            return {QColor::fromRgb(r.colour), QString::fromUtf16(r.sign)};
    const QStringList parts = words(name);
    QString sign = QStringLiteral("?");
    if (parts.size() == 1) sign = graphemes(parts[0], 2).toUpper();
    else if (parts.size() > 1) sign = (graphemes(parts[0], 1) + graphemes(parts[1], 1)).toUpper();
    // The units of the name as given, blanks and all.
    unsigned sum = 0;
    for (const QChar c : name) sum += c.unicode();
    return {QColor::fromRgb(kFallback[sum % kFallback.size()]), sign};
}

std::optional<double> iqdToUsd(const QString& typed) {
    const QString digits = typed.trimmed().remove(u',');
    const std::optional<double> iqd = JsonRead::parseNumber(digits.toStdString());
    if (!iqd || !std::isfinite(*iqd) || *iqd <= 0) return std::nullopt;
    return *iqd / CurrencyService::iqdPerUsd();
}

Qt::Alignment startAlign(const QWidget* context) {
    const Qt::LayoutDirection dir = context ? context->layoutDirection() : QGuiApplication::layoutDirection();
    return (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
}

}  // namespace WalletLibrary
