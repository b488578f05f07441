// The demo backend's state file: what a restart keeps, written whole after
// each request that changed it and read leniently at start.
#include "backend/demo_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "backend/fake_backend.h"

namespace fake {

namespace {

// 2: every account holds its own purchases, cards and wallet; a file of
// version 1 (one shop history for all) is left for the seeds.
constexpr int kStateVersion = 2;

void say(const QString& text) {
    std::fprintf(stderr, "tovira-demo-backend: %s\n", qPrintable(text));
    std::fflush(stderr);
}

}  // namespace

const std::map<std::string, FakeBackend::Demo::Limit>& FakeBackend::Demo::limits() {
    // What `wallet_limits` answers and every action holds to.
    static const std::map<std::string, Limit> table = {
        {"deposit", {1000, 10'000'000, 0, 0, "deposit"}},  {"card", {1000, 5'000'000, 1.0, 0, "top up"}},
        {"topup", {1000, 5'000'000, 1.0, 0, "top up"}},    {"send", {1000, 5'000'000, 0, 0, "send"}},
        {"request", {1000, 5'000'000, 2.0, 0, "ask for"}}, {"savings", {1000, 10'000'000, 0, 0, "move"}},
        {"withdraw", {5000, 5'000'000, 0, 0, "withdraw"}}, {"voucher", {0, 0, 2.5, 0, "redeem"}},
        {"merchant", {250, 5'000'000, 0, 0, "pay"}},
    };
    return table;
}

qint64 FakeBackend::Demo::feeIqd(const std::string& kind, qint64 iqd) {
    if (iqd <= 0) return 0;
    const Limit& l = limit(kind);
    return qint64(std::llround(double(iqd) * l.feePercent / 100.0 + double(l.feeFixedIqd)));
}

std::optional<std::string> FakeBackend::Demo::outOfRange(const std::string& kind, qint64 iqd) {
    const Limit& l = limit(kind);
    if (l.minIqd > 0 && iqd < l.minIqd)
        return std::string("The least you can ") + l.verb + " is " + commas(l.minIqd) + " IQD.";
    if (l.maxIqd > 0 && iqd > l.maxIqd)
        return std::string("The most you can ") + l.verb + " at once is " + commas(l.maxIqd) + " IQD.";
    return std::nullopt;
}

std::string FakeBackend::Demo::commas(qint64 v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return v < 0 ? "-" + digits : digits;
}

Json FakeBackend::Demo::ledger(const std::string& kind, const std::string& title, double usd, double feeUsd,
                               const char* status) {
    const double total = paysFee(kind) ? usd + feeUsd : usd - feeUsd;
    return {{"kind", kind},  {"status", status}, {"title", title},   {"amount", usd},  {"amount_iqd", iqdOf(usd)},
            {"fee", feeUsd}, {"total", total},   {"ref", nextRef++}, {"at", nowText()}};
}

void FakeBackend::keepDemoCore() {
    Demo& d = *m_demo;
    auto accountJson = [](const Demo::Account& a) -> Json {
        return {{"password", a.password},
                {"token", a.token.toStdString()},
                {"user", a.user},
                {"activity", a.activity},
                {"deposits", a.deposits},
                {"history", a.history},
                {"cards", a.cards},
                {"cards_bought", a.cardsBought},
                {"card_fails", a.cardFails},
                {"card_locked_until_ms", a.cardLockedUntilMs},
                {"deposit_cooldown_until_ms", a.depositCooldownUntilMs},
                {"closed", a.closed}};
    };

    auto readAccount = [](const Json& j, Demo::Account& a) {
        std::string token = a.token.toStdString();
        take(j, "password", a.password);
        take(j, "token", token);
        a.token = QByteArray::fromStdString(token);
        take(j, "user", a.user);
        take(j, "activity", a.activity);
        take(j, "deposits", a.deposits);
        take(j, "history", a.history);
        take(j, "cards", a.cards);
        take(j, "cards_bought", a.cardsBought);
        take(j, "card_fails", a.cardFails);
        take(j, "card_locked_until_ms", a.cardLockedUntilMs);
        take(j, "deposit_cooldown_until_ms", a.depositCooldownUntilMs);
        take(j, "closed", a.closed);
        for (const Json* list : {&a.activity, &a.deposits, &a.history, &a.cards})
            if (!list->is_array()) throw std::runtime_error("an account's list is not a list");
    };

    d.keep(
        "accounts",
        [&d, accountJson] {
            Json accounts = Json::object();
            for (const auto& [email, a] : d.accounts) accounts[email] = accountJson(a);
            Json codes = Json::object();
            for (const auto& [key, c] : d.codes)
                codes[key] = {{"code", c.code}, {"expires_ms", c.expiresMs}, {"resend_at_ms", c.resendAtMs}};
            Json kyc = Json::object();
            for (const auto& [email, k] : d.kyc)
                kyc[email] = {{"status", k.status}, {"reason", k.reason}, {"sent_at_ms", k.sentAtMs}};
            Json avatars = Json::object();
            for (const auto& [key, bytes] : d.avatars) avatars[key] = bytes.toBase64().toStdString();
            return Json{{"current", d.current},
                        {"accounts", accounts},
                        {"codes", codes},
                        {"kyc", kyc},
                        {"avatars", avatars},
                        {"next_user_id", d.nextUserId},
                        {"next_ref", d.nextRef},
                        {"next_deposit", d.nextDeposit},
                        {"next_avatar", d.nextAvatar}};
        },
        [&d, readAccount](const Json& j) {
            // Each map is replaced whole, so going back to the seeds leaves
            // nothing of a damaged file behind.
            if (j.contains("accounts")) {
                std::map<std::string, Demo::Account> accounts;
                for (const auto& [email, a] : j.at("accounts").items()) readAccount(a, accounts[email]);
                d.accounts = std::move(accounts);
            }
            if (j.contains("codes")) {
                std::map<std::string, Demo::Code> codes;
                for (const auto& [key, c] : j.at("codes").items()) {
                    Demo::Code& code = codes[key];
                    take(c, "code", code.code);
                    take(c, "expires_ms", code.expiresMs);
                    take(c, "resend_at_ms", code.resendAtMs);
                }
                d.codes = std::move(codes);
            }
            if (j.contains("kyc")) {
                std::map<std::string, Demo::Kyc> kyc;
                for (const auto& [email, k] : j.at("kyc").items()) {
                    Demo::Kyc& check = kyc[email];
                    take(k, "status", check.status);
                    take(k, "reason", check.reason);
                    take(k, "sent_at_ms", check.sentAtMs);
                }
                d.kyc = std::move(kyc);
            }
            if (j.contains("avatars")) {
                std::map<std::string, QByteArray> avatars;
                for (const auto& [key, b64] : j.at("avatars").items())
                    avatars[key] = QByteArray::fromBase64(QByteArray::fromStdString(b64.get<std::string>()));
                d.avatars = std::move(avatars);
            }
            // The routes read these of every user without asking.
            for (const auto& [email, a] : d.accounts) {
                (void)a.user.at("balance").get<double>();
                (void)a.user.at("id").get<qint64>();
                (void)a.user.at("name").get<std::string>();
            }
            std::string current = d.current;
            take(j, "current", current);
            // Whoever was signed in must still be an account.
            if (!d.accounts.count(current)) throw std::runtime_error("no such signed-in account");
            d.current = current;
            take(j, "next_user_id", d.nextUserId);
            take(j, "next_ref", d.nextRef);
            take(j, "next_deposit", d.nextDeposit);
            take(j, "next_avatar", d.nextAvatar);
        });
    d.keep(
        "shop",
        [&d] {
            // Only the stock: the catalog itself is the program's.
            Json stock = Json::object();
            for (const Json& p : d.products)
                stock[std::to_string(p.value("id", qint64(0)))] = p.value("available_stock", 0);
            Json ready = Json::object();
            for (const auto& [id, at] : d.readyAtMs) ready[std::to_string(id)] = at;
            return Json{{"stock", stock},
                        {"next_purchase", d.nextPurchase},
                        {"ready_at_ms", ready},
                        {"next_card", d.nextCard},
                        {"cards_since_ms", d.cardsSince.toMSecsSinceEpoch()}};
        },
        [&d](const Json& j) {
            if (j.contains("stock")) {
                const Json& stock = j.at("stock");
                for (Json& p : d.products) {
                    const std::string id = std::to_string(p.value("id", qint64(0)));
                    if (stock.contains(id)) p["available_stock"] = stock.at(id).get<int>();
                }
            }
            if (j.contains("ready_at_ms")) {
                d.readyAtMs.clear();
                for (const auto& [id, at] : j.at("ready_at_ms").items())
                    d.readyAtMs[std::stoll(id)] = at.get<qint64>();
            }
            take(j, "next_purchase", d.nextPurchase);
            take(j, "next_card", d.nextCard);
            qint64 since = d.cardsSince.toMSecsSinceEpoch();
            take(j, "cards_since_ms", since);
            d.cardsSince = QDateTime::fromMSecsSinceEpoch(since, Qt::UTC);
        });
}

bool FakeBackend::keepDemoStateIn(const QString& path) {
    if (!m_demo) return false;
    Demo& d = *m_demo;
    // The seeds as they are, to go back to when the file is damaged halfway.
    Json seeds = Json::object();
    for (const Demo::Kept& k : d.kept) seeds[k.name] = k.save();
    QFile file(path);
    if (file.exists()) {
        QString problem;
        bool older = false;
        if (!file.open(QIODevice::ReadOnly)) {
            problem = file.errorString();
        } else {
            const Json saved = Json::parse(file.readAll().toStdString(), nullptr, false);
            try {
                if (saved.is_discarded()) throw std::runtime_error("not JSON");
                if (!saved.is_object() || !saved.contains("version") || !saved.at("version").is_number_integer())
                    throw std::runtime_error("not a state file");
                if (const int version = saved.at("version").get<int>(); version != kStateVersion) {
                    older = version < kStateVersion;
                    throw std::runtime_error("version " + std::to_string(version) + ", not " +
                                             std::to_string(kStateVersion));
                }
                for (const Demo::Kept& k : d.kept)
                    if (saved.contains(k.name)) k.load(saved.at(k.name));
            } catch (const std::exception& e) {
                problem = QString::fromUtf8(e.what());
                for (const Demo::Kept& k : d.kept) k.load(seeds.at(k.name));
            }
        }
        if (older)
            say(QStringLiteral("%1 was kept by an older demo (%2); starting afresh from the seeds")
                    .arg(path, problem));
        else if (!problem.isEmpty()) say(QStringLiteral("%1 is damaged (%2); starting afresh").arg(path, problem));
        else say(QStringLiteral("state from %1").arg(path));
    }
    const QFileInfo info(path);
    // Passwords and tokens: for this user alone.
    if (!QDir().mkpath(info.absolutePath())) return false;
    QFile::setPermissions(info.absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    d.stateFile = info.absoluteFilePath();
    d.written.clear();
    saveDemoState();
    return !d.written.isEmpty();
}

void FakeBackend::setDemoKycReviewMs(qint64 ms) {
    if (m_demo) m_demo->kycReviewMs = ms;
}

void FakeBackend::advanceDemoClock(qint64 ms) {
    if (m_demo) m_demo->offsetMs += ms;
}

void FakeBackend::setDemoBlockedModes(std::vector<std::string> modes) {
    if (m_demo) m_demo->blockedModes = std::move(modes);
}

void FakeBackend::saveDemoState() {
    if (!m_demo || m_demo->stateFile.isEmpty()) return;
    Demo& d = *m_demo;
    Json state = {{"version", kStateVersion}};
    for (const Demo::Kept& k : d.kept) state[k.name] = k.save();
    const QByteArray bytes = QByteArray::fromStdString(state.dump(1));
    if (bytes == d.written) return;
    QSaveFile out(d.stateFile);
    if (!out.open(QIODevice::WriteOnly)) {
        say(QStringLiteral("cannot write %1: %2").arg(d.stateFile, out.errorString()));
        return;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(bytes);
    if (!out.commit()) {
        say(QStringLiteral("cannot write %1: %2").arg(d.stateFile, out.errorString()));
        return;
    }
    d.written = bytes;
}

}  // namespace fake
