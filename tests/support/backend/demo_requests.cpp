// The demo backend's money requests between the seeded users (one from Sara
// waits for the demo account at start) and each account's savings pot with
// its goal and history.
#include <QDateTime>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

std::string text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}
// A finite number under `key`, else nothing.
std::optional<double> number(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number()) return std::nullopt;
    const double v = body[key].get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}
qint64 wholeId(const Json& body) {
    const std::optional<double> id = number(body, "id");
    return id && *id == std::floor(*id) && std::abs(*id) < 1e15 ? qint64(*id) : -1;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string digitsOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}
std::string nationalDigits(const std::string& s) {
    std::string d = digitsOf(s);
    if (d.rfind("964", 0) == 0) d.erase(0, 3);
    while (!d.empty() && d.front() == '0') d.erase(0, 1);
    return d;
}

struct Request {
    qint64 id;
    std::string from;  // who asked
    std::string to;    // who is asked to pay
    double amount;     // dollars
    double fee;        // dollars, paid by the payer
    std::string note;
    std::string status;
    std::string createdAt;
};

struct Pot {
    double saved = 0;
    std::string goalName;
    double goalAmount = 0;
    Json history = Json::array();  // newest first
};

struct State {
    std::vector<Request> requests;  // oldest first
    qint64 nextId = 6;
    std::map<std::string, Pot> pots;  // by e-mail
};

}  // namespace

void FakeBackend::enableDemoRequests() {
    auto state = std::make_shared<State>();
    Demo& d = *m_demo;
    const std::string demo = kDemoEmail;
    const std::string sara = "sara@sendaro.example";
    const std::string omar = "omar@sendaro.example";
    // Oldest first; each fee is the request limits' fee of its dinars.
    auto seed = [&](qint64 id, const std::string& from, const std::string& to, qint64 iqd, const char* note,
                    const char* status, const std::string& at) {
        state->requests.push_back({id, from, to, Demo::usdOf(double(iqd)),
                                   Demo::usdOf(double(Demo::feeIqd("request", iqd))), note, status, at});
    };
    seed(1, demo, sara, 19'650, "Taxi", "paid", d.ago(12, 17, 0));
    seed(2, omar, sara, 10'000, "Books", "cancelled", d.ago(10, 9, 0));
    seed(3, sara, omar, 26'200, "Match tickets", "pending", d.ago(3, 20, 15));
    seed(4, demo, omar, 15'720, "Cinema tickets", "declined", d.ago(6, 19, 5));
    seed(5, sara, demo, 6550, "Lunch on Friday", "pending", d.ago(2, 13, 20));
    Pot& pot = state->pots[demo];
    pot.saved = 30;
    pot.goalName = "New phone";
    pot.goalAmount = 40;
    pot.history = Json::array({{{"kind", "in"}, {"amount", 20.0}, {"created_at", d.ago(8, 10, 0)}},
                               {{"kind", "out"}, {"amount", 5.0}, {"created_at", d.ago(12, 19, 30)}},
                               {{"kind", "in"}, {"amount", 15.0}, {"created_at", d.ago(13, 9, 30)}}});
    Pot& hers = state->pots[sara];
    hers.saved = 50;
    hers.goalName = "Holiday";
    hers.goalAmount = 400;
    hers.history = Json::array({{{"kind", "in"}, {"amount", 50.0}, {"created_at", d.ago(18, 8, 45)}}});
    m_demo->keep(
        "requests",
        [state] {
            Json requests = Json::array();
            for (const Request& q : state->requests)
                requests.push_back({{"id", q.id},
                                    {"from", q.from},
                                    {"to", q.to},
                                    {"amount", q.amount},
                                    {"fee", q.fee},
                                    {"note", q.note},
                                    {"status", q.status},
                                    {"created_at", q.createdAt}});
            Json pots = Json::object();
            for (const auto& [email, p] : state->pots)
                pots[email] = {{"saved", p.saved},
                               {"goal_name", p.goalName},
                               {"goal_amount", p.goalAmount},
                               {"history", p.history}};
            return Json{{"requests", requests}, {"next_id", state->nextId}, {"pots", pots}};
        },
        [state](const Json& j) {
            if (j.contains("requests")) {
                std::vector<Request> read;
                for (const Json& q : j.at("requests"))
                    read.push_back({q.at("id").get<qint64>(), q.at("from").get<std::string>(),
                                    q.at("to").get<std::string>(), q.at("amount").get<double>(),
                                    q.at("fee").get<double>(), q.at("note").get<std::string>(),
                                    q.at("status").get<std::string>(), q.at("created_at").get<std::string>()});
                state->requests = std::move(read);
            }
            if (j.contains("pots")) {
                std::map<std::string, Pot> read;
                for (const auto& [email, p] : j.at("pots").items()) {
                    Pot& into = read[email];
                    take(p, "saved", into.saved);
                    take(p, "goal_name", into.goalName);
                    take(p, "goal_amount", into.goalAmount);
                    take(p, "history", into.history);
                }
                state->pots = std::move(read);
            }
            take(j, "next_id", state->nextId);
        });

    auto userOf = [this](const std::string& email) -> Json& { return m_demo->of(email).user; };
    auto balanceOf = [userOf](const std::string& email) { return userOf(email)["balance"].get<double>(); };
    auto move = [userOf, balanceOf](const std::string& email, double usd) {
        userOf(email)["balance"] = balanceOf(email) + usd;
    };
    // A line of `email`'s money history; the balance moves by its total.
    auto record = [this, move](const std::string& email, const char* kind, const std::string& name, double usd,
                               double fee, const std::string& note) {
        Json e = m_demo->ledger(kind, name, usd, fee);
        if (std::string(kind) == "sent" || std::string(kind) == "received") e["name"] = name;
        if (!note.empty()) e["note"] = note;
        const double total = e["total"].get<double>();
        move(email, Demo::paysFee(kind) ? -total : total);
        m_demo->record(email, std::move(e));
    };
    auto find = [this](const std::string& contact) -> std::string {
        const std::string c = lower(QString::fromStdString(contact).trimmed().toStdString());
        if (c.empty()) return {};
        const std::string phone = nationalDigits(c);
        for (auto& [email, account] : m_demo->accounts) {
            if (account.closed) continue;
            if (lower(email) == c) return email;
            if (phone.size() >= 7 && c.find('@') == std::string::npos &&
                nationalDigits(account.user.value("phone", "")) == phone)
                return email;
        }
        return {};
    };
    auto nameOf = [userOf](const std::string& email) { return userOf(email)["name"].get<std::string>(); };
    auto guarded = m_demo->guarded;

    // ---- money requests
    on(QStringLiteral("list_money_requests"), guarded([this, state, nameOf](const RecordedRequest&) {
           const std::string me = m_demo->current;
           Json incoming = Json::array(), outgoing = Json::array();
           for (auto it = state->requests.rbegin(); it != state->requests.rend(); ++it) {
               const bool asked = it->to == me;
               if (!asked && it->from != me) continue;
               const Json q = {
                   {"id", it->id},   {"status", it->status},       {"name", nameOf(asked ? it->from : it->to)},
                   {"avatar", ""},   {"note", it->note},           {"amount", it->amount},
                   {"fee", it->fee}, {"created_at", it->createdAt}};
               (asked ? incoming : outgoing).push_back(q);
           }
           return Json{{"success", true}, {"incoming", incoming}, {"outgoing", outgoing}};
       }));
    on(QStringLiteral("request_money"), guarded([this, state, find, nameOf](const RecordedRequest& r) {
           const Json body = r.json();
           const std::optional<double> amount = number(body, "amount");
           if (!amount || *amount <= 0) return refusal("Type an amount above 0.");
           // Kept as sent; the dinars are what the client typed.
           const double usd = *amount;
           const qint64 iqd = Demo::iqdOf(usd);
           if (const auto outside = Demo::outOfRange("request", iqd)) return refusal(outside->c_str());
           const std::string payer = find(text(body, "recipient"));
           if (payer.empty()) return refusal("No Tovira user has this e-mail or phone.");
           if (payer == m_demo->current) return refusal("You cannot ask yourself for money.");
           std::string note = QString::fromStdString(text(body, "note")).trimmed().left(255).toStdString();
           state->requests.push_back({state->nextId++, m_demo->current, payer, usd,
                                      Demo::usdOf(double(Demo::feeIqd("request", iqd))), note, "pending",
                                      m_demo->nowText()});
           return Json{{"success", true}, {"payer_name", nameOf(payer)}};
       }));
    // Only the one asked pays or declines, only the one who asked cancels,
    // and only while the request waits.
    auto pending = [this, state](const RecordedRequest& r, bool asAsker) -> Request* {
        const qint64 id = wholeId(r.json());
        for (Request& q : state->requests)
            if (q.id == id && q.status == "pending" && (asAsker ? q.from : q.to) == m_demo->current) return &q;
        return nullptr;
    };
    on(QStringLiteral("pay_money_request"),
       guarded([this, pending, balanceOf, record, nameOf](const RecordedRequest& r) {
           Request* q = pending(r, false);
           if (!q) return refusal("This request is no longer waiting.");
           const std::string me = m_demo->current;
           if (balanceOf(me) + 1e-9 < q->amount + q->fee) return refusal("Insufficient balance.");
           q->status = "paid";
           // The payer's line carries the fee, which left the balance too.
           record(me, "sent", nameOf(q->from), q->amount, q->fee, q->note);
           record(q->from, "received", nameOf(me), q->amount, 0, q->note);
           return Json{{"success", true}, {"message", "Paid."}};
       }));
    on(QStringLiteral("decline_money_request"), guarded([pending](const RecordedRequest& r) {
           Request* q = pending(r, false);
           if (!q) return refusal("This request is no longer waiting.");
           q->status = "declined";
           return Json{{"success", true}};
       }));
    on(QStringLiteral("cancel_money_request"), guarded([pending](const RecordedRequest& r) {
           Request* q = pending(r, true);
           if (!q) return refusal("This request is no longer waiting.");
           q->status = "cancelled";
           return Json{{"success", true}};
       }));

    // ---- savings
    on(QStringLiteral("savings"), guarded([this, state, balanceOf](const RecordedRequest&) {
           const Pot& p = state->pots[m_demo->current];
           return Json{{"success", true},
                       {"saved", p.saved},
                       {"balance", balanceOf(m_demo->current)},
                       {"goal_name", p.goalName},
                       {"goal_amount", p.goalAmount},
                       {"history", p.history}};
       }));
    on(QStringLiteral("savings_goal"), guarded([this, state](const RecordedRequest& r) {
           const Json body = r.json();
           const std::optional<double> amount = number(body, "amount");
           if (!amount || *amount < 0) return refusal("Type a goal of 0 or more.");
           const QString name = QString::fromStdString(text(body, "name")).trimmed();
           if (name.size() > 60) return refusal("Keep the goal's name to 60 characters.");
           Pot& p = state->pots[m_demo->current];
           p.goalName = name.toStdString();
           p.goalAmount = *amount;
           return Json{{"success", true}};
       }));
    on(QStringLiteral("savings_move"), guarded([this, state, balanceOf, record](const RecordedRequest& r) {
           const Json body = r.json();
           const std::string direction = text(body, "direction");
           if (direction != "in" && direction != "out") return refusal("Choose in or out.");
           const bool all = body.is_object() && body.value("all", Json()).is_boolean() && body["all"].get<bool>();
           const std::string me = m_demo->current;
           Pot& p = state->pots[me];
           const bool into = direction == "in";
           const double room = into ? balanceOf(me) : p.saved;
           double usd = room;
           if (!all) {
               const std::optional<double> amount = number(body, "amount");
               if (!amount || *amount <= 0) return refusal("Type an amount above 0.");
               usd = *amount;
               if (const auto outside = Demo::outOfRange("savings", Demo::iqdOf(usd)))
                   return refusal(outside->c_str());
           }
           if (usd <= 0) return refusal(into ? "Your balance is empty." : "Nothing is saved yet.");
           if (usd > room + 1e-9) return refusal(into ? "Insufficient balance." : "You have not saved that much.");
           p.saved = p.saved + (into ? usd : -usd);
           // Taking all out leaves nothing, not a crumb of rounding.
           if (std::abs(p.saved) < 1e-9) p.saved = 0;
           p.history.insert(
               p.history.begin(),
               Json{{"kind", into ? "in" : "out"}, {"amount", usd}, {"created_at", m_demo->nowText()}});
           record(me, into ? "saving_in" : "saving_out", "Savings", usd, 0, "");
           return Json{{"success", true}, {"saved", p.saved}, {"balance", balanceOf(me)}};
       }));
}

}  // namespace fake
