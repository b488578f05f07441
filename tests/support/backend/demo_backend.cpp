// The demo mode of the fake backend: one seeded account that signs in and
// sees a balance, activity and a catalog, so the app shows real screens.
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "backend/demo_catalog.h"
#include "backend/demo_pay_logos.h"
#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

Json fail(const char* message) { return {{"success", false}, {"message", message}}; }

std::string field(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}

constexpr qint64 kCodeLifeMs = 10 * 60'000;
constexpr int kResendSeconds = 60;

// An answer's copy of a list: without the keys only the demo reads ("_...").
Json shown(const Json& e) {
    Json out = Json::object();
    for (const auto& [key, value] : e.items())
        if (key.empty() || key[0] != '_') out[key] = value;
    return out;
}

// How long a card request takes to be answered, and a bundle to be loaded.
constexpr qint64 kCardRequestMs = 8000;
constexpr qint64 kBundleLoadMs = 30000;
constexpr int kGiftEvery = 5;
constexpr qint64 kGiftIqd = 2500;

Json member(const Json& obj, const char* key) { return obj.is_object() && obj.contains(key) ? obj[key] : Json(); }

// The code of one bought card, by category: an eSIM activation code, a SIM
// recharge number with its serial, a code with a serial, or a bare code.
Json deliveredCard(const Json& p, qint64 ref) {
    const std::string category = p.value("category", "");
    const std::string n = std::to_string(ref);
    Json card = {{"name", p["name"]}, {"category", p["category"]}};
    if (category == "esim") {
        card["secret_code"] = "LPA:1$smdp.tovira.example$ACT-" + n + "-Q7ZK";
    } else if (category == "mobile") {
        card["card_number"] = "SN" + n;
        card["secret_code"] = "4821 7730 " + n + " 19";
    } else if (category == "internet") {
        card["card_number"] = "EL-" + n;
        card["secret_code"] = "4821-" + n + "-7730";
    } else {
        card["secret_code"] = "TVR-" + n + "-X9KD-2PLM";
    }
    return card;
}

}  // namespace

// Here, where the demo state is a complete type.
FakeBackend::FakeBackend(QObject* parent) : QAbstractHttpServer(parent) {}
FakeBackend::~FakeBackend() = default;

void FakeBackend::enableDemo() {
    m_demo = std::make_unique<Demo>();
    Demo& d = *m_demo;
    d.seededAtMs = d.nowMs();
    d.products = demo_catalog::products();
    // This card's code comes later, through a card request.
    for (Json& p : d.products)
        if (p["group_tag"] == "playstation") p["preorder"] = true;
    seedDemoAccounts();
    d.current = kDemoEmail;

    // Makes `email`'s account the one the other routes serve.
    auto select = [this](const std::string& email) { m_demo->current = email; };
    auto authed = [this, select](const RecordedRequest& r) {
        const QByteArray given = r.header("Authorization");
        for (const auto& [email, account] : m_demo->accounts)
            if (given == "Bearer " + account.token) {
                select(email);
                return true;
            }
        return false;
    };
    auto guarded = [this, authed](std::function<Json(const RecordedRequest&)> body) -> Handler {
        return [this, authed, body](const RecordedRequest& r) {
            if (!authed(r)) return Reply::json(fail("Please sign in."), 401);
            m_demo->settle();
            return Reply::json(body(r));
        };
    };
    d.guarded = guarded;
    // The code step of sign-up and password reset: an empty code mails one
    // (printed here, as the demo has no mail), a code is checked.
    auto codeStep = [this](const char* purpose, const std::string& email, const std::string& given) -> Json {
        const qint64 now = m_demo->nowMs();
        const std::string key = std::string(purpose) + ":" + email;
        auto found = m_demo->codes.find(key);
        if (given.empty()) {
            if (found != m_demo->codes.end() && now < found->second.resendAtMs) {
                const qint64 wait = (found->second.resendAtMs - now + 999) / 1000;
                return {{"success", false},
                        {"needs_verification", true},
                        {"resend_in", wait},
                        {"message", "A code was sent a moment ago."}};
            }
            char digits[8];
            std::snprintf(digits, sizeof digits, "%06u", unsigned(QRandomGenerator::global()->bounded(1000000)));
            m_demo->codes[key] = Demo::Code{digits, now + kCodeLifeMs, now + kResendSeconds * 1000};
            std::printf("%s code for %s: %s\n", purpose, email.c_str(), digits);
            std::fflush(stdout);
            return {{"success", false},
                    {"needs_verification", true},
                    {"resend_in", kResendSeconds},
                    {"message", "We sent you a code."}};
        }
        if (found == m_demo->codes.end())
            return {{"success", false}, {"needs_verification", true}, {"expired", true}, {"message", "No code."}};
        if (now >= found->second.expiresMs)
            return {{"success", false}, {"needs_verification", true}, {"expired", true}, {"message", "Expired."}};
        if (given != found->second.code)
            return {{"success", false}, {"needs_verification", true}, {"message", "Wrong code."}};
        m_demo->codes.erase(found);
        return {{"success", true}};
    };

    on(QStringLiteral("login"), [this, select](const RecordedRequest& r) {
        const Json body = r.json();
        const std::string email = field(body, "email");
        auto account = m_demo->accounts.find(email);
        if (account == m_demo->accounts.end() || account->second.closed ||
            account->second.password != field(body, "password"))
            return Reply::json(fail("Wrong e-mail or password."));
        select(email);
        return Reply::json(
            {{"success", true}, {"token", m_demo->me().token.toStdString()}, {"user", m_demo->me().user}});
    });
    on(QStringLiteral("signup"), [this, select, codeStep](const RecordedRequest& r) {
        const Json body = r.json();
        const std::string email = field(body, "email");
        const std::string name = field(body, "name");
        const std::string password = field(body, "password");
        if (email.empty() || name.empty() || password.size() < 6)
            return Reply::json(fail("Name, address and a password of 6 or more are needed."));
        if (m_demo->accounts.count(email) && !m_demo->accounts[email].closed)
            return Reply::json(fail("This address already has an account."));
        const Json step = codeStep("sign-up", email, field(body, "email_pin"));
        if (!step.value("success", false)) return Reply::json(step);
        Demo::Account account;
        account.password = password;
        account.token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        account.user = {{"id", m_demo->nextUserId++},    {"name", name}, {"email", email},
                        {"phone", field(body, "phone")}, {"avatar", ""}, {"balance", 0.0}};
        // A closed account signed up again starts afresh.
        m_demo->accounts[email] = account;
        m_demo->kyc.erase(email);
        select(email);
        return Reply::json(
            {{"success", true}, {"token", m_demo->me().token.toStdString()}, {"user", m_demo->me().user}});
    });
    on(QStringLiteral("reset_password"), [this, codeStep](const RecordedRequest& r) {
        const Json body = r.json();
        const std::string email = field(body, "email");
        const std::string password = field(body, "new_password");
        if (!m_demo->accounts.count(email) || m_demo->accounts[email].closed)
            return Reply::json(fail("No account has this address."));
        if (password.size() < 8) return Reply::json(fail("The new password needs 8 or more characters."));
        const Json step = codeStep("reset", email, field(body, "email_pin"));
        if (!step.value("success", false)) return Reply::json(step);
        m_demo->accounts[email].password = password;
        return Reply::json({{"success", true}, {"message", "Password changed."}});
    });
    on(QStringLiteral("app_version"), Reply::json({{"success", true},
                                                   {"latest", "1.0.71"},
                                                   {"build", 72},
                                                   {"min_build", 72},
                                                   {"url", "https://tovira.example/#desktop"}}));
    // The allow-list of modes: those switched off answer false.
    auto modes = [this] {
        Json open = Json::object();
        for (const std::string& id : m_demo->blockedModes) open[id] = false;
        return open;
    };
    // One tile under maintenance, with the note its sheet shows.
    on(QStringLiteral("tovira_services"), [modes](const RecordedRequest&) {
        return Reply::json(
            {{"success", true},
             {"order", Json::array()},
             {"items",
              {{"svc_esim",
                {{"locked", true},
                 {"note", " New eSIM plans are being loaded. The eSIM shop opens again tomorrow at 8. "}}}}},
             {"modes", modes()}});
    });
    on(QStringLiteral("tovira_modes"), [modes](const RecordedRequest&) {
        return Reply::json({{"success", true}, {"modes", modes()}});
    });
    on(QStringLiteral("get_exchange_rate"), Reply::json({{"success", true}, {"usd_to_iqd", Demo::kRate}}));
    // The rates service tells the same dinar rate as the backend.
    onRates(Reply::json({{"result", "success"}, {"rates", {{"IQD", Demo::kRate}, {"EUR", 0.9}, {"TRY", 35.5}}}}));
    on(QStringLiteral("list_shop_cards"), [this](const RecordedRequest& r) {
        const std::string category = r.query(QStringLiteral("category")).toStdString();
        Json list = Json::array();
        for (const Json& p : m_demo->products)
            if (category.empty() || category == "all" || p["category"] == category) list.push_back(p);
        return Reply::json({{"success", true}, {"products", list}});
    });
    on(QStringLiteral("tovira_pay_logo"), demo_pay_logos::answer);
    // Product pictures, painted here; like every picture, served without a token.
    on(QString::fromLatin1(demo_catalog::kPictureAction), [](const RecordedRequest& r) {
        const QByteArray png = demo_catalog::picture(r.query(QStringLiteral("key")));
        if (png.isEmpty()) return Reply::raw(404, "no such picture", "text/plain");
        return Reply::raw(200, png, "image/png");
    });

    on(QStringLiteral("profile"), guarded([this](const RecordedRequest&) {
           return Json{{"success", true}, {"user", m_demo->me().user}};
       }));
    on(QStringLiteral("update_user_profile"), guarded([this](const RecordedRequest& r) {
           const Json body = r.json();
           const std::string password = field(body, "password");
           if (body.is_object() && body.contains("password") && password.size() < 6)
               return fail("A password needs 6 or more characters.");
           if (body.is_object() && body.contains("name") &&
               QString::fromStdString(field(body, "name")).trimmed().isEmpty())
               return fail("Write your name.");
           Json& user = m_demo->me().user;
           for (const char* key : {"name", "phone"})
               if (body.is_object() && body.contains(key) && body[key].is_string()) user[key] = body[key];
           if (!password.empty()) m_demo->me().password = password;
           return Json{{"success", true}, {"user", user}};
       }));
    on(QStringLiteral("balance"), guarded([this](const RecordedRequest&) {
           return Json{{"success", true}, {"balance", m_demo->me().user["balance"]}};
       }));
    on(QStringLiteral("wallet_activity"), guarded([this](const RecordedRequest& r) {
           const int limit = qMax(0, r.query(QStringLiteral("limit")).toInt());
           const bool transfersOnly = r.query(QStringLiteral("kinds")) == QLatin1String("transfers");
           Json items = Json::array();
           for (const Json& e : m_demo->me().activity) {
               if (int(items.size()) >= limit) break;
               if (transfersOnly && e["kind"] != "sent" && e["kind"] != "received") continue;
               items.push_back(shown(e));
           }
           return Json{{"success", true}, {"items", items}};
       }));
    // Per account: what waits for it and its marks of what it has seen, so
    // a gift or an invoice newer than the mark is new; a tile seen counts 0
    // and its mark moves to now.
    m_demo->keep(
        "badges", [this] { return Json(m_demo->badges); },
        [this](const Json& j) {
            std::map<std::string, Json> badges;
            if (!j.is_object()) throw std::runtime_error("badges are not an object");
            for (const auto& [email, b] : j.items()) badges[email] = b;
            m_demo->badges = std::move(badges);
        });
    auto badgesOf = [this]() -> Json& {
        Demo& demo = *m_demo;
        auto found = demo.badges.find(demo.current);
        if (found != demo.badges.end()) return found->second;
        Json seeded = {{"badges", Json::object()}, {"seen", Json::object()}};
        if (demo.current == kDemoEmail)
            seeded = {{"badges", {{"request", 1}, {"deposit", 0}, {"gift", 1}, {"invoices", 1}}},
                      {"seen", {{"gift", demo.ago(4, 0, 0)}, {"invoices", demo.ago(6, 0, 0)}}}};
        else if (demo.current == "sara@sendaro.example")
            seeded = {{"badges", {{"request", 0}, {"deposit", 1}, {"gift", 1}, {"invoices", 1}}},
                      {"seen", {{"gift", demo.ago(20, 0, 0)}, {"invoices", demo.ago(5, 0, 0)}}}};
        else if (demo.current == "omar@sendaro.example")
            seeded = {{"badges", {{"request", 1}, {"deposit", 0}, {"gift", 1}, {"invoices", 0}}},
                      {"seen", {{"gift", demo.ago(30, 0, 0)}, {"invoices", demo.ago(1, 0, 0)}}}};
        return demo.badges[demo.current] = seeded;
    };
    on(QStringLiteral("service_badges"), guarded([badgesOf](const RecordedRequest&) {
           const Json& mine = badgesOf();
           return Json{{"success", true}, {"badges", mine["badges"]}, {"seen", mine["seen"]}};
       }));
    on(QStringLiteral("service_seen"), guarded([this, badgesOf](const RecordedRequest& r) {
           const std::string key = field(r.json(), "service");
           if (key.empty()) return fail("Which service?");
           Json& mine = badgesOf();
           mine["badges"][key] = 0;
           mine["seen"][key] = m_demo->nowText();
           return Json{{"success", true}};
       }));
    // Pending card requests and bundles whose time has come are done, in
    // the shop history and the money history of whoever bought them.
    d.settlers.push_back([this] {
        Demo& demo = *m_demo;
        const qint64 now = demo.nowMs();
        for (auto& [email, account] : demo.accounts)
            for (Json& e : account.history) {
                const qint64 id = e["id"].get<qint64>();
                auto due = demo.readyAtMs.find(id);
                if (due == demo.readyAtMs.end() || now < due->second) continue;
                demo.readyAtMs.erase(due);
                e["status"] = "done";
                e["decided_at"] = demo.nowText();
                if (e["kind"] == "card_request") {
                    Json p = Json::object();
                    p["name"] = e["product_name"];
                    p["category"] = e["category"];
                    const Json card = deliveredCard(p, id);
                    e["secret_code"] = card["secret_code"];
                    if (card.contains("card_number")) e["card_number"] = card["card_number"];
                    e["note"] = "Delivered by the shop.";
                } else {
                    e["note"] = "Loaded onto the number.";
                }
                for (Json& line : account.activity)
                    if (line.value("_purchase", qint64(0)) == id) line["status"] = "done";
            }
    });
    on(QStringLiteral("list_shop_purchase_history"), guarded([this](const RecordedRequest& r) {
           const int limit = qMax(0, r.query(QStringLiteral("limit")).toInt());
           const std::string category = r.query(QStringLiteral("category")).toStdString();
           Json items = Json::array();
           for (const Json& e : m_demo->me().history) {
               if (int(items.size()) >= limit) break;
               if (!category.empty() && category != "all" && e["category"] != category) continue;
               items.push_back(e);
           }
           return Json{{"success", true}, {"items", items}};
       }));
    auto giftProgress = [this] {
        const qint64 left = kGiftEvery - m_demo->me().cardsBought % kGiftEvery;
        return Json{{"every", kGiftEvery}, {"normal_iqd", kGiftIqd}, {"offer", false}, {"left", left}};
    };
    on(QStringLiteral("get_shop_gift_progress"), guarded([giftProgress](const RecordedRequest&) {
           Json answer = giftProgress();
           answer["success"] = true;
           answer["cards_until_next_gift"] = answer["left"];
           return answer;
       }));
    on(QStringLiteral("card_request_status"), guarded([this](const RecordedRequest& r) {
           const qint64 id = r.query(QStringLiteral("id")).toLongLong();
           for (const Json& e : m_demo->me().history)
               if (e["kind"] == "card_request" && e["id"] == id)
                   return Json{{"success", true},
                               {"request",
                                {{"id", id},
                                 {"status", e["status"]},
                                 {"code", e.value("secret_code", "")},
                                 {"admin_note", e.value("note", "")}}}};
           return fail("No such request.");
       }));
    on(QStringLiteral("purchase_shop_cards"), guarded([this, giftProgress](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           Demo::Account& me = demo.me();
           const Json body = r.json();
           const Json ids = member(body, "items").is_array() ? member(body, "items") : Json::array();
           const bool preorder = member(body, "preorder") == "1";
           Json delivered = Json::array();
           Json requested = Json::array();
           Json records = Json::array();
           double total = 0;
           const double balance = me.user["balance"].get<double>();
           for (const Json& id : ids) {
               for (Json& p : demo.products) {
                   if (p["id"] != id || p.value("needs_number", false)) continue;
                   if (p["available_stock"].get<int>() <= 0) return fail("Out of stock.");
                   if (total + p["price"].get<double>() > balance + 1e-9) return fail("Insufficient balance.");
                   total += p["price"].get<double>();
                   p["available_stock"] = p["available_stock"].get<int>() - 1;
                   const qint64 ref = demo.nextPurchase++;
                   Json record = {{"id", ref},
                                  {"product_name", p["name"]},
                                  {"category", p["category"]},
                                  {"price", p["price"]},
                                  {"created_at", demo.nowText()}};
                   if (preorder && p.value("preorder", false)) {
                       requested.push_back({{"request_id", ref}, {"name", p["name"]}});
                       record["kind"] = "card_request";
                       record["status"] = "pending";
                       demo.readyAtMs[ref] = demo.nowMs() + kCardRequestMs;
                   } else {
                       const Json card = deliveredCard(p, ref);
                       delivered.push_back(card);
                       record["kind"] = "purchase";
                       record["status"] = "done";
                       record["decided_at"] = demo.nowText();
                       record["secret_code"] = card["secret_code"];
                       if (card.contains("card_number")) record["card_number"] = card["card_number"];
                   }
                   records.push_back(record);
               }
           }
           if (records.empty()) return fail("This card cannot be bought.");
           me.user["balance"] = balance - total;
           for (const Json& record : records) {
               me.history.insert(me.history.begin(), record);
               Json e = demo.ledger(record["kind"].get<std::string>(), record["product_name"].get<std::string>(),
                                    record["price"].get<double>(), 0, record["status"].get<std::string>().c_str());
               e["category"] = record["category"];
               e["_purchase"] = record["id"];
               demo.record(demo.current, std::move(e));
           }
           // A gift when this purchase reaches the next step of cards.
           const int before = me.cardsBought / kGiftEvery;
           me.cardsBought += int(records.size());
           const qint64 gifts = me.cardsBought / kGiftEvery - before;
           if (gifts > 0) {
               const double usd = Demo::usdOf(double(gifts * kGiftIqd));
               me.user["balance"] = me.user["balance"].get<double>() + usd;
               demo.record(demo.current, demo.ledger("milestone_gift", std::to_string(me.cardsBought), usd));
           }
           Json answer = {
               {"success", true}, {"items", delivered}, {"total", total}, {"balance", me.user["balance"]}};
           if (!requested.empty()) answer["requested"] = requested;
           const Json gift = giftProgress();
           answer["cards_until_next_gift"] = gift["left"];
           answer["shop_gift"] = gift;
           if (gifts > 0) answer["milestone_gift_iqd"] = gifts * kGiftIqd;
           return answer;
       }));
    on(QStringLiteral("order_bundle"), guarded([this](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           Demo::Account& me = demo.me();
           const Json body = r.json();
           const Json id = member(body, "product_id");
           const std::string number = field(body, "number");
           if (QString::fromStdString(number).trimmed().size() < 3) return fail("Type the number to load.");
           for (const Json& e : me.history)
               if (e["kind"] == "bundle" && e["status"] == "pending")
                   return Json{{"success", false},
                               {"bundle_wait", "pending"},
                               {"message", "Your last bundle is still waiting to be loaded."}};
           for (Json& p : demo.products) {
               if (p["id"] != id || !p.value("needs_number", false)) continue;
               const double balance = me.user["balance"].get<double>();
               const double price = p["price"].get<double>();
               if (price > balance + 1e-9) return fail("Insufficient balance.");
               me.user["balance"] = balance - price;
               const qint64 ref = demo.nextPurchase++;
               Json record = {{"id", ref},
                              {"kind", "bundle"},
                              {"status", "pending"},
                              {"product_name", p["name"]},
                              {"category", p["category"]},
                              {"price", price},
                              {"number", number},
                              {"number_label", p.value("number_label", "")},
                              {"created_at", demo.nowText()}};
               // One record: a braced list here would be inserted as many.
               me.history.insert(me.history.begin(), std::move(record));
               demo.readyAtMs[ref] = demo.nowMs() + kBundleLoadMs;
               Json e = demo.ledger("bundle", p["name"].get<std::string>(), price, 0, "pending");
               e["reference"] = number;
               e["category"] = p["category"];
               e["_purchase"] = ref;
               demo.record(demo.current, std::move(e));
               return Json{{"success", true},
                           {"order", {{"id", ref}, {"number", number}, {"status", "pending"}}},
                           {"balance", me.user["balance"]}};
           }
           return fail("This bundle cannot be ordered.");
       }));

    // Payment cards, each account's own; a new one takes six hours.
    on(QStringLiteral("my_bank_cards"), guarded([this](const RecordedRequest&) {
           const qint64 since =
               m_demo->cardsSince.secsTo(QDateTime::fromMSecsSinceEpoch(m_demo->nowMs(), Qt::UTC));
           Json cards = Json::array();
           for (Json& c : m_demo->me().cards) {
               if (c["status"] == "pending") {
                   const qint64 left = std::max<qint64>(0, c["ready_in"].get<qint64>() - since);
                   if (left == 0) c["status"] = "active";
                   else c["seconds_left"] = left;
               }
               Json shown = c;
               shown.erase("ready_in");
               if (shown["status"] != "pending") shown.erase("seconds_left");
               cards.push_back(shown);
           }
           return Json{{"success", true}, {"wait_hours", 6}, {"max", 3}, {"cards", cards}};
       }));
    on(QStringLiteral("issue_bank_card"), guarded([this](const RecordedRequest& r) {
           const Json body = r.json();
           Json& mine = m_demo->me().cards;
           int placed = 0;
           for (const Json& c : mine) placed += c["status"] != "blocked";
           if (placed >= 3) return fail("All your card places are taken.");
           const qint64 id = m_demo->nextCard++;
           const qint64 since =
               m_demo->cardsSince.secsTo(QDateTime::fromMSecsSinceEpoch(m_demo->nowMs(), Qt::UTC));
           mine.push_back(
               {{"id", id},
                {"status", "pending"},
                {"design", body.is_object() ? body.value("design", "violet") : "violet"},
                {"last4", std::to_string(1000 + id * 37)},
                {"expiry", "12/29"},
                {"holder", QString::fromStdString(m_demo->me().user.value("name", "")).toUpper().toStdString()},
                {"ready_in", since + 6 * 3600}});
           return Json{{"success", true}};
       }));
    auto cardById = [this](const RecordedRequest& r) -> Json* {
        const Json body = r.json();
        const Json id = body.is_object() ? body.value("id", Json()) : Json();
        for (Json& c : m_demo->me().cards)
            if (c["id"] == id) return &c;
        return nullptr;
    };
    on(QStringLiteral("bank_card_details"), guarded([cardById](const RecordedRequest& r) {
           Json* c = cardById(r);
           if (!c || (c->at("status") != "active" && c->at("status") != "frozen")) return fail("Card not found.");
           return Json{
               {"success", true},
               {"card", {{"number", "4000 1234 5678 " + c->at("last4").get<std::string>()}, {"cvv", "321"}}}};
       }));
    on(QStringLiteral("bank_card_state"), guarded([cardById](const RecordedRequest& r) {
           Json* c = cardById(r);
           const Json body = r.json();
           const std::string op = body.is_object() ? body.value("op", "") : "";
           if (!c) return fail("Card not found.");
           const std::string status = c->at("status").get<std::string>();
           if (op == "freeze" && status == "active") (*c)["status"] = "frozen";
           else if (op == "unfreeze" && status == "frozen") (*c)["status"] = "active";
           else if (op == "block" && (status == "active" || status == "frozen")) (*c)["status"] = "blocked";
           else return fail("This card cannot do that now.");
           return Json{{"success", true}};
       }));
    enableDemoWallet();
    enableDemoPayout();
    enableDemoRequests();
    enableDemoVouchers();
    enableDemoGifts();
    enableDemoNewYear();
    enableDemoGaming();
    Demo::installMerchants(*this);
    enableDemoAccount();
    keepDemoCore();
}

}  // namespace fake
