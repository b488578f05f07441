#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "core/answer_read.h"
#include "core/json_fwd.h"

// One entry of the wallet's history (`items` of wallet_activity), read once.
// The server may leave any key out, send null or another type: a text is
// the value's text form ("" when absent or null), a number 0 when it does
// not read or is not finite.
struct ActivityEntry {
    QString kind;
    QString status = QStringLiteral("done");  // when absent or null
    QString title;
    QString name;
    QString phone;
    QString product;
    QString category;
    QString reference;
    QString note;
    QString payoutKind;
    QString avatar;
    QString at;
    QString decidedAt;
    double amount = 0;
    double amountIqd = 0;
    double fee = 0;
    // Only when the entry carries one.
    std::optional<double> total;
    double ref = 0;
    bool offer = false;  // the JSON boolean true only
};
ActivityEntry readActivityEntry(const Json& item);

// wallet_activity as the pages read it.
struct WalletActivityAnswer {
    AnswerRead::Outcome outcome;
    // The first entries, as many as were asked for.
    std::vector<ActivityEntry> entries;
    // Over every entry of the answer, before any filter: entries that move no
    // money count nowhere. Dollars.
    double moneyIn = 0;
    double moneyOut = 0;
};
// Entries that are not objects are passed over; a failed answer has none.
WalletActivityAnswer readWalletActivity(const ApiResult& answer, size_t keep);

// How the entry moves the balance: +1 money in, -1 money out, 0 no change.
int activitySign(const ActivityEntry& entry);
// The search filter: the trimmed, lower-cased query is a substring of the
// entry's texts (label, type name, name, title, phone, reference, note,
// product, receipt number). An empty query matches everything.
bool activityMatches(const ActivityEntry& entry, const QString& query);
bool activityIsPending(const ActivityEntry& entry);
// purchase, bundle, gift_sent, gift_received, card_request.
bool activityIsCard(const ActivityEntry& entry);
// The entries' positions, newest first by `at`, whatever order the server
// sent them in; entries of one time keep theirs, undated ones come last.
std::vector<int> activityNewestFirst(const std::vector<ActivityEntry>& entries);

// The kinds' icons (Material's rounded set, drawn by paintActivityIcon).
enum class ActivityIcon {
    NorthEast,
    SouthWest,
    Redeem,
    Celebration,
    CardGiftcard,
    AccountBalanceWallet,
    QrCode2,
    Savings,
    Payments,
    ShoppingBag,
    SimCard,
    Bolt,
    SportsEsports,
    EmojiEvents,
    AddCard,
    RemoveCircle,
    SwapHoriz,  // the last; kActivityIconCount follows it
};
inline constexpr int kActivityIconCount = int(ActivityIcon::SwapHoriz) + 1;

// What the activity row and the receipt sheet show of an entry. Pure: every
// call reads the language, display currency, rate and palette of the moment.
namespace ActivityText {

struct Look {
    ActivityIcon icon;
    QColor colour;
    int sign;
};
struct StatusLook {
    QString text;
    QColor colour;
};

Look look(const QString& kind, const QString& status);
QString typeName(const ActivityEntry& entry);
QString label(const ActivityEntry& entry);
// The label as a view shows it: the server's part isolated, so it reads in
// its own direction among the app's words.
QString shownLabel(const ActivityEntry& entry);
StatusLook statusLook(const ActivityEntry& entry);
QString categoryName(const QString& category);
// The kind's prefix, "-" and `ref` padded to 6 digits; empty below 1.
QString receiptNo(const ActivityEntry& entry);
QString when(const ActivityEntry& entry, bool timeOnly = false);
// The amount with U+2212 or "+" in front (nothing when the sign is 0).
QString signedAmount(const ActivityEntry& entry);
// The recorded dinars when shown in dinars and known, else the dollars in
// the display currency.
QString money(double usd, double iqd);
// "1,234,568 IQD".
QString iqd(double value);

}  // namespace ActivityText
