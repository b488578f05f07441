#include "core/saved_bank_accounts.h"

#include <QHash>
#include <algorithm>

#include "core/json.h"
#include "core/session.h"

namespace {

const QString kPrefix = QStringLiteral("bank_accounts_");

// The latest list written per user while its write is on its way.
struct Pending {
    QString text;
    int writes = 0;
};
QHash<qint64, Pending>& pending() {
    static QHash<qint64, Pending> p;
    return p;
}
qint64 userKey() { return Session::getCurrentUserId().value_or(0); }

QString latest() {
    const auto it = pending().constFind(userKey());
    return it != pending().constEnd() ? it->text : Session::perUserText(kPrefix);
}

QCoro::Task<BoxResult> write(std::vector<BankAccount> list) {
    if (int(list.size()) > SavedBankAccounts::kMax) list.resize(size_t(SavedBankAccounts::kMax));
    Json arr = Json::array();
    for (const BankAccount& a : list) arr.push_back(a.toJson());
    const QString text = JsonRead::dumpText(arr);
    const qint64 user = userKey();
    Pending& p = pending()[user];
    p.text = text;
    ++p.writes;
    const BoxResult r = co_await Session::savePerUserText(kPrefix, text);
    auto it = pending().find(user);
    if (it != pending().end() && --it->writes == 0) pending().erase(it);
    co_return r;
}

}  // namespace

QString BankAccount::key() const {
    QString number;
    number.reserve(account.size());
    for (QChar c : account)
        if (!c.isSpace() && c != QLatin1Char('-')) number.append(c);
    return bank.trimmed().toLower() + QLatin1Char('|') + number.toLower();
}

Json BankAccount::toJson() const {
    return Json{
        {"bank", JsonRead::utf8(bank)}, {"account", JsonRead::utf8(account)}, {"holder", JsonRead::utf8(holder)}};
}

std::vector<BankAccount> SavedBankAccounts::read(const QString& text) {
    std::vector<BankAccount> out;
    const Json list = JsonRead::parse(text.toUtf8());
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        BankAccount a{JsonRead::textOr(e, "bank"), JsonRead::textOr(e, "account"), JsonRead::textOr(e, "holder")};
        if (a.bank.isEmpty() || a.account.isEmpty()) continue;
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<BankAccount> SavedBankAccounts::all() { return read(latest()); }

QString SavedBankAccounts::stored() { return Session::perUserText(kPrefix); }

QCoro::Task<BoxResult> SavedBankAccounts::save(BankAccount account) {
    const QString key = account.key();
    std::vector<BankAccount> list{account};
    for (BankAccount& a : all())
        if (a.key() != key) list.push_back(std::move(a));
    co_return co_await write(std::move(list));
}

QCoro::Task<BoxResult> SavedBankAccounts::remove(BankAccount account) {
    const QString key = account.key();
    std::vector<BankAccount> list = all();
    std::erase_if(list, [&](const BankAccount& a) { return a.key() == key; });
    co_return co_await write(std::move(list));
}
