// The demo backend's gifts and invoices: each seeded user's received and
// sent gifts with their codes and words, and purchase-history entries of
// every kind, settled, so the invoices show cards, bundles (one refunded),
// card requests and gifts sent. None is a pending bundle: that would refuse
// every bundle order.
#include <map>
#include <memory>
#include <string>

#include "backend/demo_catalog.h"
#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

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
    on(QStringLiteral("gift_history"), m_demo->guarded([this, gifts](const RecordedRequest&) {
        const Gifts& mine = (*gifts)[m_demo->current];
        return Json{{"success", true}, {"received", mine.received}, {"sent", mine.sent}};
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
