#pragma once

// The demo backend's state, shared by its parts (demo_backend.cpp,
// demo_wallet.cpp).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/fake_backend.h"

namespace fake {

struct FakeBackend::Demo {
    // The signed-in account's token and user; the other accounts wait in
    // `accounts` and change places with it when their token comes.
    QByteArray token;
    Json user;
    struct Account {
        std::string password;
        QByteArray token;
        Json user;
        // The signed-in account's live in `activity` meanwhile.
        Json activity = Json::array();
        // Wallet state: deposits newest first, the card top-up's wrong tries.
        Json deposits = Json::array();
        int cardFails = 0;
        qint64 cardLockedUntilMs = 0;
        qint64 depositCooldownUntilMs = 0;
        // Deleted: it signs in no more, and its address may sign up again.
        bool closed = false;
    };
    std::map<std::string, Account> accounts;  // by e-mail
    std::string current;                      // whose user `user` is
    // A mailed code: for sign-up or for a password reset, per address.
    struct Code {
        std::string code;
        qint64 expiresMs = 0;
        qint64 resendAtMs = 0;
    };
    std::map<std::string, Code> codes;
    qint64 nextUserId = 1002;
    Json activity = Json::array();
    Json products = Json::array();
    qint64 nextRef = 5001;
    Json cards = Json::array();
    qint64 nextCard = 3;
    // The shop history, newest first; pending entries (card requests and
    // bundles) by id become done when their time comes.
    Json history = Json::array();
    qint64 nextPurchase = 9001;
    // The shop gift: every few cards bought earn a gift in dinars.
    int cardsBought = 2;
    std::map<qint64, qint64> readyAtMs;
    QDateTime cardsSince = QDateTime::currentDateTimeUtc();
    // The sign-in check around a route's answer.
    std::function<Handler(std::function<Json(const RecordedRequest&)>)> guarded;
    qint64 nextDeposit = 7001;
    // The New Year moment, 0 for the season's own; each account's gift
    // voucher once claimed (demo_new_year.cpp). A gift's code is redeemed as
    // any voucher: the voucher part takes it and tells its state.
    qint64 newYearMs = 0;
    std::map<std::string, std::string> newYearCodes;  // by e-mail
    std::function<void(const std::string& code, double usd)> addVoucher;
    std::function<bool(const std::string& code)> voucherUsed;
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
