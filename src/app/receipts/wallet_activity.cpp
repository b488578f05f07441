#include "receipts/wallet_activity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "theme/tovira_theme.h"
#include "toolkit/text_direction.h"

namespace ActivityText {
namespace {

enum class Tint { Fixed, Primary, Muted };
enum class SignRule { Fixed, ApprovedOnly, PendingOrPaid, NotRefunded };

struct KindRow {
    const char* kind;
    ActivityIcon icon;
    Tint tint;
    QRgb colour;
    int sign;
    SignRule rule;
    const char* prefix;
};

// The other kind (unknown or absent) is the last row.
constexpr KindRow kKinds[] = {
    {"sent", ActivityIcon::NorthEast, Tint::Fixed, 0xF97316, -1, SignRule::Fixed, "TR"},
    {"received", ActivityIcon::SouthWest, Tint::Fixed, 0x059669, +1, SignRule::Fixed, "TR"},
    {"voucher", ActivityIcon::Redeem, Tint::Fixed, 0xF59E0B, +1, SignRule::Fixed, "VC"},
    {"newyear_gift", ActivityIcon::Celebration, Tint::Fixed, 0xF59E0B, +1, SignRule::Fixed, "NY"},
    {"milestone_gift", ActivityIcon::CardGiftcard, Tint::Fixed, 0xF59E0B, +1, SignRule::Fixed, "SG"},
    {"deposit", ActivityIcon::AccountBalanceWallet, Tint::Fixed, 0x059669, +1, SignRule::ApprovedOnly, "DP"},
    {"topup", ActivityIcon::QrCode2, Tint::Fixed, 0x0EA5E9, +1, SignRule::Fixed, "QR"},
    {"saving_in", ActivityIcon::Savings, Tint::Fixed, 0xEC4899, -1, SignRule::Fixed, "SV"},
    {"saving_out", ActivityIcon::Savings, Tint::Fixed, 0xEC4899, +1, SignRule::Fixed, "SV"},
    {"payout", ActivityIcon::Payments, Tint::Fixed, 0x059669, -1, SignRule::PendingOrPaid, "PO"},
    {"purchase", ActivityIcon::ShoppingBag, Tint::Primary, 0, -1, SignRule::Fixed, "CD"},
    {"bundle", ActivityIcon::SimCard, Tint::Fixed, 0xEC4899, -1, SignRule::NotRefunded, "BN"},
    {"gift_sent", ActivityIcon::CardGiftcard, Tint::Fixed, 0xDB2777, -1, SignRule::Fixed, "GF"},
    {"gift_received", ActivityIcon::CardGiftcard, Tint::Fixed, 0xDB2777, 0, SignRule::Fixed, "GF"},
    {"card_request", ActivityIcon::Bolt, Tint::Primary, 0, -1, SignRule::NotRefunded, "CR"},
    {"gaming_entry", ActivityIcon::SportsEsports, Tint::Fixed, 0x8B5CF6, -1, SignRule::Fixed, "GZ"},
    {"gaming_win", ActivityIcon::EmojiEvents, Tint::Fixed, 0xF59E0B, +1, SignRule::Fixed, "GZ"},
    {"adjust_add", ActivityIcon::AddCard, Tint::Fixed, 0x059669, +1, SignRule::Fixed, "AD"},
    {"adjust_sub", ActivityIcon::RemoveCircle, Tint::Fixed, 0xEF4444, -1, SignRule::Fixed, "AD"},
    {"", ActivityIcon::SwapHoriz, Tint::Muted, 0, 0, SignRule::Fixed, "AC"},
};

const KindRow& rowOf(const QString& kind) {
    for (const KindRow& row : kKinds)
        if (row.kind[0] && kind == QLatin1String(row.kind)) return row;
    return kKinds[std::size(kKinds) - 1];
}

QString tr(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }

bool is(const QString& s, const char* word) { return s == QLatin1String(word); }

const QString kDot = QStringLiteral(" \u00B7 ");

// Rounds half away from zero into a range that fits.
qint64 whole(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double limit = 9.0e15;
    return std::llround(std::clamp(v, -limit, limit));
}

}  // namespace

Look look(const QString& kind, const QString& st) {
    const KindRow& row = rowOf(kind);
    QColor colour = row.tint == Tint::Primary ? ToviraTheme::purple()
                    : row.tint == Tint::Muted ? ToviraTheme::muted()
                                              : QColor::fromRgb(row.colour);
    int sign = row.sign;
    switch (row.rule) {
    case SignRule::Fixed:
        break;
    case SignRule::ApprovedOnly:
        sign = is(st, "approved") ? +1 : 0;
        break;
    case SignRule::PendingOrPaid:
        sign = is(st, "pending") || is(st, "paid") ? -1 : 0;
        break;
    case SignRule::NotRefunded:
        sign = is(st, "refunded") ? 0 : -1;
        break;
    }
    return {row.icon, colour, sign};
}

QString typeName(const ActivityEntry& entry) {
    const QString kind = entry.kind;
    const QString name = entry.name;
    QString out;
    if (is(kind, "sent")) out = tr("det_sent_title");
    else if (is(kind, "received")) out = tr("det_received_title");
    else if (is(kind, "voucher")) out = tr("act_voucher");
    else if (is(kind, "newyear_gift")) out = tr("act_newyear_gift") + u' ' + entry.title;
    else if (is(kind, "milestone_gift")) out = tr("act_shop_gift");
    else if (is(kind, "deposit")) out = tr("svc_deposit");
    else if (is(kind, "topup")) out = tr("act_topup");
    else if (is(kind, "saving_in")) out = tr("act_saving_in");
    else if (is(kind, "saving_out")) out = tr("act_saving_out");
    else if (is(kind, "payout")) out = tr(is(entry.payoutKind, "bank") ? "svc_to_bank" : "svc_withdraw");
    else if (is(kind, "purchase")) out = tr("act_purchase");
    else if (is(kind, "bundle")) out = tr("act_bundle");
    else if (is(kind, "gift_sent")) out = tr("act_gift_sent") + u' ' + name;
    else if (is(kind, "gift_received")) out = tr("act_gift_received") + u' ' + name;
    else if (is(kind, "card_request")) out = tr("act_card_request");
    else if (is(kind, "gaming_entry")) out = tr("act_gaming_entry");
    else if (is(kind, "gaming_win")) out = tr("act_gaming_win");
    else if (is(kind, "adjust_add")) out = tr("act_adjust_add");
    else if (is(kind, "adjust_sub")) out = tr("act_adjust_sub");
    else out = kind;
    return out.trimmed();
}

namespace {

// The title is the server's (a name, a product, a method): where it is
// shown, it is isolated inside the app's words.
QString composedLabel(const ActivityEntry& entry, bool isolateTitle) {
    const QString kind = entry.kind;
    QString t = entry.title;
    t.remove(QChar(0x2026));
    if (isolateTitle) t = TextDirection::isolate(t);
    QString out;
    if (is(kind, "sent")) out = tr("act_sent") + u' ' + t;
    else if (is(kind, "received")) out = tr("act_received") + u' ' + t;
    else if (is(kind, "voucher")) out = tr("act_voucher") + u' ' + t;
    else if (is(kind, "newyear_gift")) out = tr("act_newyear_gift") + u' ' + t;
    else if (is(kind, "milestone_gift")) out = tr("act_shop_gift_for").replace(QStringLiteral("{n}"), t);
    else if (is(kind, "deposit")) out = tr("svc_deposit") + kDot + t;
    else if (is(kind, "topup")) out = tr("act_topup");
    else if (is(kind, "saving_in")) out = tr("act_saving_in");
    else if (is(kind, "saving_out")) out = tr("act_saving_out");
    else if (is(kind, "payout")) out = typeName(entry) + kDot + t;
    else if (is(kind, "purchase") || is(kind, "bundle") || is(kind, "gift_sent") || is(kind, "gift_received") ||
             is(kind, "card_request"))
        out = t;
    else if (is(kind, "gaming_entry")) out = tr("act_gaming_entry") + u' ' + t;
    else if (is(kind, "gaming_win")) out = tr("act_gaming_win") + u' ' + t;
    else out = typeName(entry);
    return out.trimmed();
}

}  // namespace

QString label(const ActivityEntry& entry) { return composedLabel(entry, false); }
QString shownLabel(const ActivityEntry& entry) { return composedLabel(entry, true); }

StatusLook statusLook(const ActivityEntry& entry) {
    const QString st = entry.status;
    const QString kind = entry.kind;
    if (is(st, "pending"))
        return {tr(is(kind, "payout")         ? "po_pending"
                   : is(kind, "card_request") ? "creq_status_pending"
                                              : "rcpt_status_pending"),
                QColor(0xD97706)};
    if (is(st, "rejected")) return {tr("rcpt_status_rejected"), QColor(0xEF4444)};
    if (is(st, "cancelled")) return {tr("rcpt_status_cancelled"), ToviraTheme::muted()};
    if (is(st, "refunded")) return {tr("rcpt_status_refunded"), QColor(0x0EA5E9)};
    if (is(st, "paid")) return {tr("po_paid"), QColor(0x059669)};
    return {tr("rcpt_status_done"), QColor(0x059669)};
}

QString categoryName(const QString& category) {
    if (is(category, "internet")) return tr("svc_internet");
    if (is(category, "online")) return tr("svc_online");
    if (is(category, "mobile")) return tr("svc_mobile");
    if (is(category, "esim")) return tr("svc_esim");
    return category;
}

QString receiptNo(const ActivityEntry& entry) {
    const qint64 n = whole(entry.ref);
    if (n < 1) return {};
    return QLatin1String(rowOf(entry.kind).prefix) + u'-' + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString when(const ActivityEntry& entry, bool timeOnly) {
    const QString text = AppDates::shortText(entry.at);
    if (timeOnly && text.size() > 15) return text.mid(11);
    return text;
}

QString iqd(double value) {
    const qint64 n = whole(value);
    const QString plain = QString::number(n < 0 ? -n : n);
    QString digits;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) digits += u',';
        digits += plain[i];
    }
    return (n < 0 ? QStringLiteral("-") : QString()) + digits + QStringLiteral(" IQD");
}

QString money(double usd, double iqdValue) {
    if (CurrencyService::currencyNotifier().value() == QLatin1String("IQD") && iqdValue > 0) return iqd(iqdValue);
    return CurrencyService::format(usd);
}

QString signedAmount(const ActivityEntry& entry) {
    const QString kind = entry.kind;
    const int sign = activitySign(entry);
    const double a = entry.amount;
    const double q = entry.amountIqd;
    const double f = entry.fee;
    const double t = entry.total.value_or(a);
    if (sign == 0) return money(a, q);
    double withFee = 0;
    if (q > 0) {
        const double feeIqd = f * CurrencyService::iqdPerUsd();
        withFee = is(kind, "sent") || is(kind, "saving_in") || is(kind, "payout") ? q + feeIqd : q - feeIqd;
    }
    return (sign < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + money(t, withFee);
}

}  // namespace ActivityText

namespace {

QString textOf(const Json& item, std::string_view key) { return JsonRead::textOr(item, key, QString()); }

double numberOf(const Json& item, std::string_view key) {
    const double v = JsonRead::number(item, key);
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

ActivityEntry readActivityEntry(const Json& item) {
    ActivityEntry e;
    e.kind = textOf(item, "kind");
    e.status = JsonRead::textOr(item, "status", QStringLiteral("done"));
    e.title = textOf(item, "title");
    e.name = textOf(item, "name");
    e.phone = textOf(item, "phone");
    e.product = textOf(item, "product");
    e.category = textOf(item, "category");
    e.reference = textOf(item, "reference");
    e.note = textOf(item, "note");
    e.payoutKind = textOf(item, "payout_kind");
    e.avatar = textOf(item, "avatar");
    e.at = textOf(item, "at");
    e.decidedAt = textOf(item, "decided_at");
    e.amount = numberOf(item, "amount");
    e.amountIqd = numberOf(item, "amount_iqd");
    e.fee = numberOf(item, "fee");
    if (!JsonRead::at(item, "total").is_null()) e.total = numberOf(item, "total");
    e.ref = numberOf(item, "ref");
    e.offer = JsonRead::isTrue(item, "offer");
    return e;
}

WalletActivityAnswer readWalletActivity(const ApiResult& answer, size_t keep) {
    WalletActivityAnswer a;
    a.outcome = AnswerRead::outcome(answer);
    if (!a.outcome.ok) return a;
    const Json& list = JsonRead::at(answer, "items");
    if (!list.is_array()) return a;
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        ActivityEntry e = readActivityEntry(item);
        const int sign = activitySign(e);
        if (sign > 0) a.moneyIn += e.total.value_or(0);
        if (sign < 0) a.moneyOut += e.total.value_or(0);
        if (a.entries.size() < keep) a.entries.push_back(std::move(e));
    }
    return a;
}

int activitySign(const ActivityEntry& entry) { return ActivityText::look(entry.kind, entry.status).sign; }

bool activityIsPending(const ActivityEntry& entry) { return entry.status == QLatin1String("pending"); }

bool activityIsCard(const ActivityEntry& entry) {
    const QString kind = entry.kind;
    for (const char* k : {"purchase", "bundle", "gift_sent", "gift_received", "card_request"})
        if (kind == QLatin1String(k)) return true;
    return false;
}

bool activityMatches(const ActivityEntry& entry, const QString& query) {
    using namespace ActivityText;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    const QStringList texts = {label(entry),    typeName(entry), entry.name,    entry.title,     entry.phone,
                               entry.reference, entry.note,      entry.product, receiptNo(entry)};
    return texts.join(u' ').toLower().contains(q);
}

std::vector<int> activityNewestFirst(const std::vector<ActivityEntry>& entries) {
    std::vector<std::pair<qint64, int>> keyed;
    keyed.reserve(entries.size());
    for (int i = 0; i < int(entries.size()); ++i) {
        const auto at = AppDates::parse(entries[size_t(i)].at);
        keyed.emplace_back(at ? at->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}
