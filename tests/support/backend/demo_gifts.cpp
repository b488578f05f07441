// The demo backend's gifts: each seeded user's received and sent gifts with
// their codes and words, and gift_card between the accounts (the balance
// moves, the friend gets the code, a card on request sends its code a minute
// later; the sender's invoices and both money histories tell it).
#include <QDateTime>
#include <functional>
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

std::string picture(const char* key) {
    return std::string("quenza_api/index.php?action=") + demo_catalog::kPictureAction + "&key=" + key;
}

Json gift(const char* status, const char* product, const char* key, double price, const char* name,
          const std::string& createdAt, const char* code, const char* message) {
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
// `ago` dates them back from the seeding.
std::map<std::string, Gifts> seededGifts(const std::function<std::string(int, int, int)>& ago) {
    std::map<std::string, Gifts> g;
    const std::string demo = FakeBackend::kDemoEmail;
    const std::string sara = "sara@sendaro.example";
    const std::string omar = "omar@sendaro.example";
    const Json fromSara = gift("done", "Google Play 10 USD", "google-play", 10.75, "Sara Ali", ago(2, 18, 20),
                               "GPLY-7H2K-99QX-4M1D", "Happy birthday! Buy something fun.");
    const Json fromOmar = gift("pending", "PlayStation 25 USD", "playstation", 26.0, "Omar Khaled", ago(7, 9, 0),
                               "", "For the new game.");
    const Json toSara =
        gift("done", "PUBG 60 UC", "pubg", 1.1, "Sara Ali", ago(15, 12, 30), "PUBG-60-4821-7730", "");
    const Json toOmar = gift("refunded", "Steam 20 USD", "steam", 21.5, "Omar Khaled", ago(27, 16, 45), "",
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

}  // namespace

void FakeBackend::enableDemoGifts() {
    Demo& d = *m_demo;
    const auto ago = [&d](int days, int hh, int mm) { return d.ago(days, hh, mm); };
    const std::map<std::string, Gifts> seeds = seededGifts(ago);
    auto gifts = std::make_shared<std::map<std::string, Gifts>>(seeds);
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
        [gifts, waiting, nextGift, seeds](const Json& j) {
            std::map<std::string, Gifts> all = seeds;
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
    auto settle = [this, gifts, waiting] {
        const qint64 now = m_demo->nowMs();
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

    auto userOf = [this](const std::string& email) -> Json& { return m_demo->of(email).user; };
    // An account by e-mail (any case) or mobile number; empty when none.
    auto find = [this, userOf](const std::string& contact) -> std::string {
        const std::string c = lower(trimmed(contact));
        if (c.empty()) return {};
        const std::string phone = nationalDigits(c);
        for (auto& [email, account] : m_demo->accounts) {
            if (account.closed) continue;
            if (lower(email) == c) return email;
            if (phone.size() >= 7 && c.find('@') == std::string::npos &&
                nationalDigits(userOf(email).value("phone", "")) == phone)
                return email;
        }
        return {};
    };
    on(QStringLiteral("gift_card"),
       m_demo->guarded([this, gifts, waiting, nextGift, find, userOf](const RecordedRequest& r) {
           Demo& demo = *m_demo;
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
               sender["balance"] = sender["balance"].get<double>() - price;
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
                              {"created_at", demo.nowText()},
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
               if (onRequest) waiting->push_back({gift, me, to, code, demo.nowMs() + kOnRequestMs});

               const std::string product = p["name"].get<std::string>();
               Json given = demo.ledger("gift_sent", product, price);
               given["name"] = toName;
               given["category"] = p["category"];
               demo.record(me, std::move(given));
               Json got = demo.ledger("gift_received", product, price);
               got["name"] = fromName;
               got["category"] = p["category"];
               if (!message.empty()) got["note"] = message;
               demo.record(to, std::move(got));
               Json& mine = demo.me().history;
               mine.insert(mine.begin(), Json{{"id", demo.nextPurchase++},
                                              {"kind", "gift_sent"},
                                              {"status", "done"},
                                              {"product_name", product},
                                              {"category", p["category"]},
                                              {"price", price},
                                              {"gift_to", toName},
                                              {"created_at", demo.nowText()},
                                              {"decided_at", demo.nowText()}});
               return Json{{"success", true},
                           {"message", "Gift sent."},
                           {"gift", {{"id", gift}, {"to", toName}, {"pending", onRequest}}},
                           {"balance", sender["balance"]}};
           }
           return refusal("This card cannot be given.");
       }));
}

}  // namespace fake
