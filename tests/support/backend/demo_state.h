#pragma once

// The demo backend's state, shared by its parts (demo_backend.cpp,
// demo_wallet.cpp, ...): every account's own data, the one clock, the one
// exchange rate and the one limits table.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/fake_backend.h"

namespace fake {

struct FakeBackend::Demo {
    // Dinars per dollar, for every conversion and every answer that tells it.
    static constexpr double kRate = 1310;

    struct Account {
        std::string password;
        QByteArray token;
        Json user;
        // Newest first, each its own: the money history, the deposits, the
        // shop purchases (which are also the invoices) and the payment cards.
        Json activity = Json::array();
        Json deposits = Json::array();
        Json history = Json::array();
        Json cards = Json::array();
        // The shop gift: every few cards bought earn a gift in dinars.
        int cardsBought = 0;
        int cardFails = 0;
        qint64 cardLockedUntilMs = 0;
        qint64 depositCooldownUntilMs = 0;
        // Deleted: it signs in no more, and its address may sign up again.
        bool closed = false;
    };
    std::map<std::string, Account> accounts;  // by e-mail
    std::string current;                      // who sent the request being answered
    Account& me() { return accounts[current]; }
    Account& of(const std::string& email) { return accounts[email]; }

    // The backend's clock: the real one, moved on by `offsetMs` in tests.
    qint64 offsetMs = 0;
    qint64 nowMs() const { return QDateTime::currentMSecsSinceEpoch() + offsetMs; }
    std::string nowText() const { return timeText(nowMs()); }
    static std::string timeText(qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toStdString();
    }
    // A seeded moment: `days` before the seeding, at hh:mm UTC that day.
    qint64 seededAtMs = 0;
    std::string ago(int days, int hh, int mm) const {
        const QDate day = QDateTime::fromMSecsSinceEpoch(seededAtMs, Qt::UTC).date().addDays(-days);
        const qint64 at = QDateTime(day, QTime(hh, mm), Qt::UTC).toMSecsSinceEpoch();
        // Never after the seeding itself: "today" stays in the past.
        return timeText(std::min(at, seededAtMs - 60'000));
    }

    // The limits of each kind of money movement, in whole dinars.
    struct Limit {
        qint64 minIqd = 0;
        qint64 maxIqd = 0;
        double feePercent = 0;
        qint64 feeFixedIqd = 0;
        const char* verb = "";  // "The least you can <verb> is ..."
    };
    static const std::map<std::string, Limit>& limits();
    static const Limit& limit(const std::string& kind) { return limits().at(kind); }
    // The fee of `iqd` dinars under `kind`, rounded as the client rounds it.
    static qint64 feeIqd(const std::string& kind, qint64 iqd);
    // The refusal of an amount outside `kind`'s range, with its words.
    static std::optional<std::string> outOfRange(const std::string& kind, qint64 iqd);
    // Whole dinars of a dollar amount, as the client's dinars came.
    static qint64 iqdOf(double usd) { return qint64(std::llround(usd * kRate)); }
    static double usdOf(double iqd) { return iqd / kRate; }
    static std::string commas(qint64 v);

    // One line of the money history, as a ledger writes it: the amount, its
    // fee and the total that moved the balance (the amount plus the fee for
    // what the account pays out, less the fee for what comes in).
    static bool paysFee(const std::string& kind) {
        return kind == "sent" || kind == "saving_in" || kind == "payout";
    }
    Json ledger(const std::string& kind, const std::string& title, double usd, double feeUsd = 0,
                const char* status = "done");
    void record(const std::string& email, Json entry) {
        Json& list = of(email).activity;
        list.insert(list.begin(), std::move(entry));
    }

    // A mailed code: for sign-up or for a password reset, per address.
    struct Code {
        std::string code;
        qint64 expiresMs = 0;
        qint64 resendAtMs = 0;
    };
    std::map<std::string, Code> codes;
    qint64 nextUserId = 1004;
    Json products = Json::array();
    qint64 nextRef = 5001;
    qint64 nextCard = 10;
    qint64 nextPurchase = 9001;
    // Pending card requests and bundles by id become done when their time comes.
    std::map<qint64, qint64> readyAtMs;
    QDateTime cardsSince = QDateTime::currentDateTimeUtc();
    // The sign-in check around a route's answer.
    std::function<Handler(std::function<Json(const RecordedRequest&)>)> guarded;
    // Run before every signed-in answer: what has come due by now happens.
    std::vector<std::function<void()>> settlers;
    void settle() {
        for (const auto& s : settlers) s();
    }
    qint64 nextDeposit = 7001;
    // The New Year moment, 0 for the season's own; each account's gift
    // voucher once claimed (demo_new_year.cpp). A gift's code is redeemed as
    // any voucher: the voucher part takes it, for its owner alone.
    qint64 newYearMs = 0;
    std::map<std::string, std::string> newYearCodes;  // by e-mail
    std::function<void(const std::string& code, double usd, const std::string& owner)> addVoucher;
    std::function<bool(const std::string& code)> voucherUsed;
    // The modes the server has switched off (`tovira_modes`).
    std::vector<std::string> blockedModes;
    // The service badges and seen marks by account ({"badges", "seen"}).
    std::map<std::string, Json> badges;
    // The identity check of each account, by e-mail; an account without one
    // has not sent any.
    struct Kyc {
        std::string status = "none";
        std::string reason;
        qint64 sentAtMs = 0;  // a pending check passes `kycReviewMs` after
    };
    std::map<std::string, Kyc> kyc;
    qint64 kycReviewMs = 20'000;
    // Whether `email`'s identity check has passed, by now.
    std::string kycOf(const std::string& email) {
        Kyc& k = kyc[email];
        if (k.status == "pending" && nowMs() >= k.sentAtMs + kycReviewMs) k.status = "approved";
        return k.status;
    }
    // Pictures by key, as the avatar action serves them.
    std::map<std::string, QByteArray> avatars;
    qint64 nextAvatar = 1;
    // The shops to find and pay (demo_merchants.cpp).
    static void installMerchants(FakeBackend& backend);

    // A share of the state that outlives the program when it keeps a file:
    // `save` writes it, `load` reads it back and throws on a value of the
    // wrong kind (the whole file then counts as damaged).
    struct Kept {
        std::string name;
        std::function<Json()> save;
        std::function<void(const Json&)> load;
    };
    std::vector<Kept> kept;
    void keep(std::string name, std::function<Json()> save, std::function<void(const Json&)> load) {
        kept.push_back({std::move(name), std::move(save), std::move(load)});
    }
    QString stateFile;
    QByteArray written;
};

// Reads `key` of `from` into `into` when it is there; a value of another
// kind throws.
template <typename T>
void take(const Json& from, const char* key, T& into) {
    if (from.is_object() && from.contains(key)) into = from.at(key).get<T>();
}

}  // namespace fake
