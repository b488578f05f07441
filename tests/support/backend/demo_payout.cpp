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
Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

struct Request {
    Json entry;
    qint64 atMs = 0;
    double usd = 0;  // what left the balance: the amount and its fee
    qint64 ref = 0;  // its line in the money history
};

}  // namespace

void FakeBackend::enableDemoPayout() {
    // Each account's requests, newest first, by e-mail.
    auto requests = std::make_shared<std::map<std::string, std::vector<Request>>>();
    auto nextId = std::make_shared<qint64>(601);
    // The seeded accounts' earlier requests, which their money history tells too.
    {
        Demo& d = *m_demo;
        auto old = [&](const char* email, const char* kind, const char* status, const char* note,
                       const std::string& at, const char* method, const char* account, qint64 iqd) {
            (*requests)[email].push_back({{{"id", (*nextId)++},
                                           {"kind", kind},
                                           {"status", status},
                                           {"admin_note", note},
                                           {"created_at", at},
                                           {"method", method},
                                           {"holder", d.of(email).user.value("name", "")},
                                           {"account", account},
                                           {"amount_iqd", iqd}},
                                          0,
                                          0,
                                          0});
        };
        old(kDemoEmail, "bank", "rejected", "The account number did not match the name.", d.ago(11, 9, 14),
            "FastPay", "0770 555 1234", 50000);
        old(kDemoEmail, "cash", "paid", "", d.ago(16, 16, 40), "", "07701234567", 25000);
        old("sara@sendaro.example", "bank", "paid", "Paid out.", d.ago(21, 15, 0), "FIB",
            "IQ98 FIQB 0000 4444 1212 00", 100000);
    }
    // The request's line in the money history follows its status.
    auto follow = [this](const std::string& email, const Request& r) {
        for (Json& line : m_demo->of(email).activity)
            if (r.ref > 0 && line.value("ref", qint64(0)) == r.ref) {
                line["status"] = r.entry["status"];
                if (!r.entry.value("admin_note", "").empty()) line["note"] = r.entry["admin_note"];
            }
    };
    // Pending requests older than a minute are paid.
    m_demo->settlers.push_back([this, requests, follow] {
        const qint64 now = m_demo->nowMs();
        for (auto& [email, list] : *requests)
            for (Request& r : list)
                if (r.entry["status"] == "pending" && now - r.atMs >= kPaidAfterMs) {
                    r.entry["status"] = "paid";
                    r.entry["admin_note"] = "Paid out.";
                    r.entry["decided_at"] = Demo::timeText(r.atMs + kPaidAfterMs);
                    follow(email, r);
                }
    });
    auto guarded = m_demo->guarded;
    m_demo->keep(
        "payout",
        [requests, nextId] {
            Json users = Json::object();
            for (const auto& [email, list] : *requests) {
                Json items = Json::array();
                for (const Request& r : list)
                    items.push_back({{"entry", r.entry}, {"at_ms", r.atMs}, {"usd", r.usd}, {"ref", r.ref}});
                users[email] = items;
            }
            return Json{{"requests", users}, {"next_id", *nextId}};
        },
        [requests, nextId](const Json& j) {
            if (j.contains("requests")) {
                std::map<std::string, std::vector<Request>> read;
                for (const auto& [email, items] : j.at("requests").items())
                    for (const Json& item : items)
                        read[email].push_back({item.at("entry"), item.at("at_ms").get<qint64>(),
                                               item.at("usd").get<double>(), item.value("ref", qint64(0))});
                *requests = std::move(read);
            }
            take(j, "next_id", *nextId);
        });

    on(QStringLiteral("payout_info"), guarded([this, requests](const RecordedRequest&) {
           Json items = Json::array();
           for (const Request& r : (*requests)[m_demo->current]) items.push_back(r.entry);
           const auto bank = [](const char* name, const char* kind, const char* logo) {
               return Json{{"name", name}, {"kind", kind}, {"logo", logo}};
           };
           return Json{
               {"success", true},
               {"rate", Demo::kRate},
               {"balance", m_demo->me().user["balance"]},
               {"banks",
                Json::array({bank("FIB", "bank", "fib"), bank("FastPay", "wallet", "fastpay"),
                             bank("ZainCash", "wallet", "zaincash"), bank("AsiaHawala", "wallet", "asiahawala"),
                             bank("Qi Card", "card", "qi"), bank("Rafidain", "bank", "rafidain")})},
               {"requests", items}};
       }));

    on(QStringLiteral("payout_request"), guarded([this, requests, nextId](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           const Json body = r.json();
           const std::string kind = text(body, "kind");
           if (kind != "bank" && kind != "cash") return refusal("Choose bank or cash.");
           if (!body.contains("amount_iqd") || !body["amount_iqd"].is_number_integer())
               return refusal("Write the amount.");
           const qint64 iqd = body["amount_iqd"].get<qint64>();
           if (const auto outside = Demo::outOfRange("withdraw", iqd)) return refusal(outside->c_str());
           const std::string method = trimmed(text(body, "method"));
           if (kind == "bank" && method.size() < 2) return refusal("Choose the bank or wallet.");
           const std::string account = trimmed(text(body, "account"));
           if (signs(account) < (kind == "bank" ? 4 : 7)) return refusal("Write the account or phone number.");
           const std::string holder = trimmed(text(body, "holder"));
           if (QString::fromStdString(holder).size() < 2) return refusal("Write the receiver's name.");
           const double usd = Demo::usdOf(double(iqd));
           const double fee = Demo::usdOf(double(Demo::feeIqd("withdraw", iqd)));
           Json& user = demo.me().user;
           const double balance = user["balance"].get<double>();
           if (usd + fee > balance + 1e-9) return refusal("Your balance is not enough for this payout.");
           Json line = demo.ledger("payout", kind == "bank" ? method : holder, usd, fee, "pending");
           line["payout_kind"] = kind;
           line["reference"] = account;
           const double total = line["total"].get<double>();
           user["balance"] = balance - total;
           const qint64 ref = line["ref"].get<qint64>();
           demo.record(demo.current, std::move(line));
           std::vector<Request>& list = (*requests)[demo.current];
           const qint64 id = (*nextId)++;
           list.insert(list.begin(), Request{{{"id", id},
                                              {"kind", kind},
                                              {"status", "pending"},
                                              {"admin_note", ""},
                                              {"created_at", demo.nowText()},
                                              {"method", method},
                                              {"holder", holder},
                                              {"account", account},
                                              {"amount_iqd", iqd},
                                              {"note", trimmed(text(body, "note"))}},
                                             demo.nowMs(),
                                             total,
                                             ref});
           return Json{{"success", true}, {"id", id}, {"balance", user["balance"]}};
       }));

    on(QStringLiteral("payout_cancel"), guarded([this, requests, follow](const RecordedRequest& r) {
           const Json body = r.json();
           const qint64 id = body.is_object() && body.contains("id") && body["id"].is_number_integer()
                                 ? body["id"].get<qint64>()
                                 : 0;
           for (Request& q : (*requests)[m_demo->current]) {
               if (q.entry["id"] != id) continue;
               if (q.entry["status"] != "pending") return refusal("This request can no longer be cancelled.");
               q.entry["status"] = "cancelled";
               Json& user = m_demo->me().user;
               user["balance"] = user["balance"].get<double>() + q.usd;
               follow(m_demo->current, q);
               return Json{{"success", true}, {"balance", user["balance"]}};
           }
           return refusal("No such request.");
       }));
}

}  // namespace fake
