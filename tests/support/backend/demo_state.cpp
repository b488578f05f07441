// The demo backend's state file: what a restart keeps, written whole after
// each request that changed it and read leniently at start.
#include "backend/demo_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>

#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr int kStateVersion = 1;

void say(const QString& text) {
    std::fprintf(stderr, "tovira-demo-backend: %s\n", qPrintable(text));
    std::fflush(stderr);
}

}  // namespace

void FakeBackend::keepDemoCore() {
    Demo& d = *m_demo;
    auto accountJson = [](const Demo::Account& a) -> Json {
        return {{"password", a.password},
                {"token", a.token.toStdString()},
                {"user", a.user},
                {"activity", a.activity},
                {"deposits", a.deposits},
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
        take(j, "card_fails", a.cardFails);
        take(j, "card_locked_until_ms", a.cardLockedUntilMs);
        take(j, "deposit_cooldown_until_ms", a.depositCooldownUntilMs);
        take(j, "closed", a.closed);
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
                        {"token", d.token.toStdString()},
                        {"user", d.user},
                        {"activity", d.activity},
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
            std::string token = d.token.toStdString();
            take(j, "token", token);
            d.token = QByteArray::fromStdString(token);
            take(j, "user", d.user);
            (void)d.user.at("balance").get<double>();
            take(j, "activity", d.activity);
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
                        {"history", d.history},
                        {"next_purchase", d.nextPurchase},
                        {"cards_bought", d.cardsBought},
                        {"ready_at_ms", ready},
                        {"cards", d.cards},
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
            take(j, "history", d.history);
            take(j, "next_purchase", d.nextPurchase);
            take(j, "cards_bought", d.cardsBought);
            take(j, "cards", d.cards);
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
        if (!file.open(QIODevice::ReadOnly)) {
            problem = file.errorString();
        } else {
            const Json saved = Json::parse(file.readAll().toStdString(), nullptr, false);
            try {
                if (saved.is_discarded()) throw std::runtime_error("not JSON");
                if (!saved.is_object() || !saved.contains("version") || saved.at("version") != kStateVersion)
                    throw std::runtime_error("not a state file of this version");
                for (const Demo::Kept& k : d.kept)
                    if (saved.contains(k.name)) k.load(saved.at(k.name));
            } catch (const std::exception& e) {
                problem = QString::fromUtf8(e.what());
                for (const Demo::Kept& k : d.kept) k.load(seeds.at(k.name));
            }
        }
        if (!problem.isEmpty()) say(QStringLiteral("%1 is damaged (%2); starting afresh").arg(path, problem));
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
