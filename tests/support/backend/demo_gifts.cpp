// The demo backend's gifts and invoices: each seeded user's received and
// sent gifts with their codes and words, gift_card between the seeded users
// (the balance moves, the friend gets the code, a card on request sends its
// code a minute later), and purchase-history entries of every kind, settled,
// so the invoices show cards, bundles (one refunded), card requests and
// gifts sent. None is a pending bundle: that would refuse every bundle order.
#include <QDateTime>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/demo_catalog.h"
#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

// How long the code of a card on request takes to reach the friend.
constexpr qint64 kOnRequestMs = 60'000;
constexpr double kRate = 1310;

Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

std::string text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}
std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }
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
// A mobile number by its national digits: "+964 770 ...", "0770 ..." and
// "770 ..." are one number.
std::string nationalDigits(const std::string& s) {
    std::string d = digitsOf(s);
    if (d.rfind("964", 0) == 0) d.erase(0, 3);
    while (!d.empty() && d.front() == '0') d.erase(0, 1);
    return d;
}
double cents(double v) { return std::round(v * 100.0) / 100.0; }
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
std::string nowText() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

std::string picture(const char* key) {
    return std::string("quenza_api/index.php?action=") + demo_catalog::kPictureAction + "&key=" + key;
}

Json gift(const char* status, const char* product, const char* key, double price, const char* name,
          const char* createdAt, const char* code, const char* message) {
    return {{"status", status},
            {"product_name", product},
            {"image_url", picture(key)},
            {"price", price},
            {"name", name},
            {"created_at", createdAt},
            {"code", code},
            {"message", message}};
}

struct Gifts {
    Json received = Json::array();
    Json sent = Json::array();
};

// A gift whose code comes later: both sides' records by their id.
struct Waiting {
    qint64 id;
    std::string from;
    std::string to;
    std::string code;
    qint64 readyAtMs;
};

// Newest first, as the backend lists them; the two sides of one gift agree.
std::map<std::string, Gifts> seededGifts() {
    std::map<std::string, Gifts> g;
    const std::string demo = FakeBackend::kDemoEmail;
    const std::string sara = "sara@sendaro.example";
    const std::string omar = "omar@sendaro.example";
    const Json fromSara = gift("done", "Google Play 10 USD", "google-play", 10.75, "Sara Ali",
                               "2026-12-15 18:20:00", "GPLY-7H2K-99QX-4M1D", "Happy birthday! Buy something fun.");
    const Json fromOmar = gift("pending", "PlayStation 25 USD", "playstation", 26.0, "Omar Khaled",
                               "2026-12-10 09:00:00", "", "For the new game.");
    const Json toSara =
        gift("done", "PUBG 60 UC", "pubg", 1.1, "Sara Ali", "2026-12-01 12:30:00", "PUBG-60-4821-7730", "");
    const Json toOmar = gift("refunded", "Steam 20 USD", "steam", 21.5, "Omar Khaled", "2026-11-20 16:45:00", "",
                             "Good luck with the exams!");
    g[demo].received = Json::array({fromSara, fromOmar});
    g[demo].sent = Json::array({toSara, toOmar});
    auto mirrored = [](Json j, const char* name) {
        j["name"] = name;
        return j;
    };
    g[sara].sent = Json::array({mirrored(fromSara, "Demo User")});
    g[sara].received = Json::array({mirrored(toSara, "Demo User")});
    g[omar].sent = Json::array({mirrored(fromOmar, "Demo User")});
    g[omar].received = Json::array({mirrored(toOmar, "Demo User")});
    return g;
}

Json invoice(qint64 id, const char* kind, const char* status, const char* product, double price,
             const char* createdAt, const char* decidedAt) {
    return {{"id", id},       {"kind", kind},         {"status", status},        {"product_name", product},
            {"price", price}, {"category", "online"}, {"created_at", createdAt}, {"decided_at", decidedAt}};
}

}  // namespace

void FakeBackend::enableDemoGifts() {
    auto gifts = std::make_shared<std::map<std::string, Gifts>>(seededGifts());
    auto waiting = std::make_shared<std::vector<Waiting>>();
    auto nextGift = std::make_shared<qint64>(9501);
    m_demo->keep(
        "gifts",
        [gifts, waiting, nextGift] {
            Json all = Json::object();
            for (const auto& [email, g] : *gifts) all[email] = {{"received", g.received}, {"sent", g.sent}};
            Json later = Json::array();
            for (const Waiting& w : *waiting)
                later.push_back({{"id", w.id},
                                 {"from", w.from},
                                 {"to", w.to},
                                 {"code", w.code},
                                 {"ready_at_ms", w.readyAtMs}});
            return Json{{"gifts", all}, {"waiting", later}, {"next", *nextGift}};
        },
        [gifts, waiting, nextGift](const Json& j) {
            std::map<std::string, Gifts> all = seededGifts();
            if (j.contains("gifts")) {
                all.clear();
                for (const auto& [email, g] : j.at("gifts").items()) {
                    if (!g.at("received").is_array() || !g.at("sent").is_array())
                        throw std::runtime_error("gifts are not lists");
                    all[email] = {g.at("received"), g.at("sent")};
                }
            }
            std::vector<Waiting> later;
            if (j.contains("waiting"))
                for (const Json& w : j.at("waiting"))
                    later.push_back({w.at("id").get<qint64>(), w.at("from").get<std::string>(),
                                     w.at("to").get<std::string>(), w.at("code").get<std::string>(),
                                     w.at("ready_at_ms").get<qint64>()});
            qint64 next = 9501;
            take(j, "next", next);
            *gifts = std::move(all);
            *waiting = std::move(later);
            *nextGift = next;
        });
    // This brand's codes are loaded by hand: none in stock, giftable on request.
    for (Json& p : m_demo->products)
        if (p["group_tag"] == "korek") p["on_request"] = true;

    // Codes that came meanwhile reach both sides' records.
    auto settle = [gifts, waiting] {
        const qint64 now = nowMs();
        for (auto it = waiting->begin(); it != waiting->end();) {
            if (it->readyAtMs > now) {
                ++it;
                continue;
            }
            for (Json& g : (*gifts)[it->to].received)
                if (g.value("id", qint64(0)) == it->id) {
                    g["status"] = "done";
                    g["code"] = it->code;
                }
            for (Json& g : (*gifts)[it->from].sent)
                if (g.value("id", qint64(0)) == it->id) g["status"] = "done";
            it = waiting->erase(it);
        }
    };
    on(QStringLiteral("gift_history"), m_demo->guarded([this, gifts, settle](const RecordedRequest&) {
        settle();
        const Gifts& mine = (*gifts)[m_demo->current];
        return Json{{"success", true}, {"received", mine.received}, {"sent", mine.sent}};
    }));

    // The live copy of whoever is signed in, the stored one of the rest.
    auto userOf = [this](const std::string& email) -> Json& {
        return email == m_demo->current ? m_demo->user : m_demo->accounts[email].user;
    };
    auto activityOf = [this](const std::string& email) -> Json& {
        return email == m_demo->current ? m_demo->activity : m_demo->accounts[email].activity;
    };
    // An account by e-mail (any case) or mobile number; empty when none.
    auto find = [this, userOf](const std::string& contact) -> std::string {
        const std::string c = lower(trimmed(contact));
        if (c.empty()) return {};
        const std::string phone = nationalDigits(c);
        for (auto& [email, account] : m_demo->accounts) {
            if (lower(email) == c) return email;
            if (phone.size() >= 7 && c.find('@') == std::string::npos &&
                nationalDigits(userOf(email).value("phone", "")) == phone)
                return email;
        }
        return {};
    };
    on(QStringLiteral("gift_card"),
       m_demo->guarded([this, gifts, waiting, nextGift, find, userOf, activityOf](const RecordedRequest& r) {
           const Json body = r.json();
           const Json id = body.is_object() ? body.value("product_id", Json()) : Json();
           if (!id.is_number_integer()) return refusal("Choose a card to give.");
           const std::string to = find(text(body, "recipient"));
           if (to.empty()) return refusal("No Tovira user has this e-mail or phone.");
           const std::string me = m_demo->current;
           if (to == me) return refusal("You cannot give a card to yourself.");
           const std::string message = trimmed(text(body, "message"));
           if (QString::fromStdString(message).size() > 400) return refusal("The message is too long.");
           for (Json& p : m_demo->products) {
               if (p["id"] != id) continue;
               if (p.value("needs_number", false)) return refusal("A bundle cannot be given.");
               const bool onRequest = p.value("on_request", false);
               if (!onRequest && p["available_stock"].get<int>() <= 0) return refusal("Out of stock.");
               const double price = p["price"].get<double>();
               Json& sender = userOf(me);
               if (sender["balance"].get<double>() + 1e-9 < price) return refusal("Insufficient balance.");
               sender["balance"] = cents(sender["balance"].get<double>() - price);
               if (!onRequest) p["available_stock"] = p["available_stock"].get<int>() - 1;

               const qint64 gift = (*nextGift)++;
               const std::string code = "GIFT-" + std::to_string(gift) + "-7KQ2-4M1D";
               const std::string fromName = sender["name"].get<std::string>();
               const std::string toName = userOf(to)["name"].get<std::string>();
               Json record = {{"id", gift},
                              {"status", onRequest ? "pending" : "done"},
                              {"product_name", p["name"]},
                              {"image_url", p.value("image_url", "")},
                              {"price", price},
                              {"created_at", nowText()},
                              {"message", message}};
               Json received = record;
               received["name"] = fromName;
               received["code"] = onRequest ? "" : code;
               // The sender never sees the friend's code.
               Json sent = record;
               sent["name"] = toName;
               sent["code"] = "";
               Json& in = (*gifts)[to].received;
               in.insert(in.begin(), std::move(received));
               Json& out = (*gifts)[me].sent;
               out.insert(out.begin(), std::move(sent));
               if (onRequest) waiting->push_back({gift, me, to, code, nowMs() + kOnRequestMs});

               const std::string product = p["name"].get<std::string>();
               auto activity = [&](const char* kind, const std::string& name) {
                   return Json{{"kind", kind},     {"status", "done"},
                               {"title", product}, {"name", name},
                               {"amount", price},  {"amount_iqd", qint64(std::llround(price * kRate))},
                               {"total", price},   {"ref", m_demo->nextRef++},
                               {"at", nowText()}};
               };
               Json& mine = activityOf(me);
               mine.insert(mine.begin(), activity("gift_sent", toName));
               Json& theirs = activityOf(to);
               theirs.insert(theirs.begin(), activity("gift_received", fromName));
               m_demo->history.insert(m_demo->history.begin(), Json{{"id", m_demo->nextPurchase++},
                                                                    {"kind", "gift_sent"},
                                                                    {"status", "done"},
                                                                    {"product_name", product},
                                                                    {"category", p["category"]},
                                                                    {"price", price},
                                                                    {"gift_to", toName},
                                                                    {"created_at", nowText()},
                                                                    {"decided_at", nowText()}});
               return Json{{"success", true},
                           {"message", "Gift sent."},
                           {"gift", {{"id", gift}, {"to", toName}, {"pending", onRequest}}},
                           {"balance", sender["balance"]}};
           }
           return refusal("This card cannot be given.");
       }));

    // Settled entries of every kind behind what the shop sells meanwhile;
    // the gift received is not invoiced.
    Json bundle =
        invoice(8012, "bundle", "done", "Korek bundle 15 GB", 9.5, "2026-12-12 10:00:00", "2026-12-12 10:00:30");
    bundle["number"] = "07501234567";
    bundle["category"] = "mobile";
    Json refunded = invoice(8011, "bundle", "refunded", "Korek bundle 40 GB", 19.0, "2026-12-08 14:00:00",
                            "2026-12-08 14:10:00");
    refunded["number"] = "07509876543";
    refunded["category"] = "mobile";
    Json request = invoice(8010, "card_request", "done", "PlayStation 50 USD", 51.0, "2026-12-05 11:00:00",
                           "2026-12-05 11:20:00");
    request["secret_code"] = "PSN-50-7731-2284";
    Json sent =
        invoice(8009, "gift_sent", "done", "PUBG 60 UC", 1.1, "2026-12-01 12:30:00", "2026-12-01 12:30:00");
    sent["gift_to"] = "Sara Ali";
    Json received = invoice(8008, "purchase", "done", "Google Play 10 USD", 10.75, "2026-12-15 18:20:00",
                            "2026-12-15 18:20:00");
    received["gift_from"] = "Sara Ali";
    // Newest first, as new purchases go in at the front.
    for (Json* e : {&received, &sent, &request, &refunded, &bundle}) {
        bool known = false;
        for (const Json& h : m_demo->history) known = known || h.value("id", qint64(0)) == (*e)["id"];
        if (!known) m_demo->history.insert(m_demo->history.begin(), std::move(*e));
    }
}

}  // namespace fake
