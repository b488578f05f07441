#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <vector>

#include "core/box_store.h"
#include "core/json_fwd.h"

// One bank account the user paid out to, kept on this device only.
struct BankAccount {
    QString bank;
    QString account;  // trimmed
    QString holder;   // trimmed

    // Bank trimmed and lower-cased, "|", the account without blanks and "-",
    // lower-cased: "FIB" + "1234 5678" is the account "fib " + "12345678".
    QString key() const;
    // {"bank", "account", "holder"} in that order, all texts.
    Json toJson() const;
    bool operator==(const BankAccount&) const = default;
};

// The signed-in user's saved accounts in the session box: newest first, at
// most 10, read leniently. A save is seen by the next all() at once, also
// while its write is still on its way, so a second save never loses the first.
class SavedBankAccounts {
public:
    SavedBankAccounts() = delete;
    static constexpr int kMax = 10;

    static std::vector<BankAccount> all();
    // Puts the account first, dropping the one of the same key.
    static QCoro::Task<BoxResult> save(BankAccount account);
    static QCoro::Task<BoxResult> remove(BankAccount account);

    // The stored text of the signed-in user's list, as the box holds it.
    static QString stored();

    // The stored text read leniently: not JSON, not a list, items that are
    // not objects or lack a bank or an account give nothing.
    static std::vector<BankAccount> read(const QString& stored);
};
