// The demo backend's payouts: a few banks, the user's requests of both kinds,
// a request that takes its amount from the balance and stays pending until
// it is cancelled (the amount back) or a minute has passed (then paid).
#include <QDateTime>
#include <cmath>
#include <map>
#include <memory>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr double kRate = 1310;
constexpr qint64 kPaidAfterMs = 60'000;

std::string text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}
std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }
int signs(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c))) ++n;
    return n;
}
double cents(double v) { return std::round(v * 100.0) / 100.0; }
std::string nowText() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}
Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

struct Request {
    Json entry;
    qint64 atMs = 0;
    double usd = 0;
};

}  // namespace

void FakeBackend::enableDemoPayout() {
    // Each user's requests, newest first, by user id.
    auto requests = std::make_shared<std::map<qint64, std::vector<Request>>>();
    auto nextId = std::make_shared<qint64>(601);
    auto userId = [this] { return m_demo->user.value("id", qint64(0)); };
    // Pending requests older than a minute are paid.
    auto settle = [](std::vector<Request>& list) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (Request& r : list)
            if (r.entry["status"] == "pending" && now - r.atMs >= kPaidAfterMs) {
                r.entry["status"] = "paid";
                r.entry["admin_note"] = "Paid out.";
            }
    };
    auto seed = [requests, nextId](qint64 user) -> std::vector<Request>& {
        auto it = requests->find(user);
        if (it != requests->end()) return it->second;
        std::vector<Request>& list = (*requests)[user];
        list.push_back({{{"id", (*nextId)++},
                         {"kind", "bank"},
                         {"status", "rejected"},
                         {"admin_note", "The account number did not match the name."},
                         {"created_at", "2026-11-02 09:14:00"},
                         {"method", "FastPay"},
                         {"holder", "Demo User"},
                         {"account", "0770 555 1234"},
                         {"amount_iqd", 50000}},
                        0,
                        0});
        list.push_back({{{"id", (*nextId)++},
                         {"kind", "cash"},
                         {"status", "paid"},
                         {"admin_note", ""},
                         {"created_at", "2026-10-21 16:40:00"},
                         {"method", ""},
                         {"holder", "Demo User"},
                         {"account", "07701234567"},
                         {"amount_iqd", 25000}},
                        0,
                        0});
        return list;
    };
    auto guarded = m_demo->guarded;
    m_demo->keep(
        "payout",
        [requests, nextId] {
            Json users = Json::object();
            for (const auto& [user, list] : *requests) {
                Json items = Json::array();
                for (const Request& r : list)
                    items.push_back({{"entry", r.entry}, {"at_ms", r.atMs}, {"usd", r.usd}});
                users[std::to_string(user)] = items;
            }
            return Json{{"requests", users}, {"next_id", *nextId}};
        },
        [requests, nextId](const Json& j) {
            if (j.contains("requests")) {
                std::map<qint64, std::vector<Request>> read;
                for (const auto& [user, items] : j.at("requests").items())
                    for (const Json& item : items)
                        read[std::stoll(user)].push_back(
                            {item.at("entry"), item.at("at_ms").get<qint64>(), item.at("usd").get<double>()});
                *requests = std::move(read);
            }
            take(j, "next_id", *nextId);
        });

    on(QStringLiteral("payout_info"), guarded([this, userId, seed, settle](const RecordedRequest&) {
           std::vector<Request>& list = seed(userId());
           settle(list);
           Json items = Json::array();
           for (const Request& r : list) items.push_back(r.entry);
           const auto bank = [](const char* name, const char* kind, const char* logo) {
               return Json{{"name", name}, {"kind", kind}, {"logo", logo}};
           };
           return Json{
               {"success", true},
               {"rate", kRate},
               {"balance", m_demo->user["balance"]},
               {"banks",
                Json::array({bank("FIB", "bank", "fib"), bank("FastPay", "wallet", "fastpay"),
                             bank("ZainCash", "wallet", "zaincash"), bank("AsiaHawala", "wallet", "asiahawala"),
                             bank("Qi Card", "card", "qi"), bank("Rafidain", "bank", "rafidain")})},
               {"requests", items}};
       }));

    on(QStringLiteral("payout_request"), guarded([this, userId, seed, nextId](const RecordedRequest& r) {
           const Json body = r.json();
           const std::string kind = text(body, "kind");
           if (kind != "bank" && kind != "cash") return refusal("Choose bank or cash.");
           if (!body.contains("amount_iqd") || !body["amount_iqd"].is_number_integer())
               return refusal("Write the amount.");
           const qint64 iqd = body["amount_iqd"].get<qint64>();
           if (iqd < 1000) return refusal("The smallest payout is 1,000 IQD.");
           const std::string method = trimmed(text(body, "method"));
           if (kind == "bank" && method.size() < 2) return refusal("Choose the bank or wallet.");
           const std::string account = trimmed(text(body, "account"));
           if (signs(account) < (kind == "bank" ? 4 : 7)) return refusal("Write the account or phone number.");
           const std::string holder = trimmed(text(body, "holder"));
           if (QString::fromStdString(holder).size() < 2) return refusal("Write the receiver's name.");
           const double usd = cents(double(iqd) / kRate);
           const double balance = m_demo->user["balance"].get<double>();
           if (usd > balance + 1e-9) return refusal("Your balance is not enough for this payout.");
           m_demo->user["balance"] = cents(balance - usd);
           std::vector<Request>& list = seed(userId());
           const qint64 id = (*nextId)++;
           list.insert(list.begin(), Request{{{"id", id},
                                              {"kind", kind},
                                              {"status", "pending"},
                                              {"admin_note", ""},
                                              {"created_at", nowText()},
                                              {"method", method},
                                              {"holder", holder},
                                              {"account", account},
                                              {"amount_iqd", iqd},
                                              {"note", trimmed(text(body, "note"))}},
                                             QDateTime::currentMSecsSinceEpoch(),
                                             usd});
           return Json{{"success", true}, {"id", id}, {"balance", m_demo->user["balance"]}};
       }));

    on(QStringLiteral("payout_cancel"), guarded([this, userId, seed, settle](const RecordedRequest& r) {
           const Json body = r.json();
           const qint64 id = body.is_object() && body.contains("id") && body["id"].is_number_integer()
                                 ? body["id"].get<qint64>()
                                 : 0;
           std::vector<Request>& list = seed(userId());
           settle(list);
           for (Request& q : list) {
               if (q.entry["id"] != id) continue;
               if (q.entry["status"] != "pending") return refusal("This request can no longer be cancelled.");
               q.entry["status"] = "cancelled";
               m_demo->user["balance"] = cents(m_demo->user["balance"].get<double>() + q.usd);
               return Json{{"success", true}, {"balance", m_demo->user["balance"]}};
           }
           return refusal("No such request.");
       }));
}

}  // namespace fake
