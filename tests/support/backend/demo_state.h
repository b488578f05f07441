#pragma once

// The demo backend's state, shared by its parts (demo_backend.cpp,
// demo_wallet.cpp).
#include <QByteArray>
#include <QDateTime>
#include <functional>
#include <map>
#include <string>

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
    // The shops to find and pay (demo_merchants.cpp).
    static void installMerchants(FakeBackend& backend);
};

}  // namespace fake
