// The catalog of the catalog benches: `n` products in groups of four
// variants, each group a brand word (20 of them, numbered past the first 20
// groups) in one of four categories; the answer of list_shop_cards.
#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <string>

namespace bench {

inline QByteArray catalogProducts(int n) {
    static const char* const brands[] = {"zain",     "korek",    "asiacell", "steam",      "playstation",
                                         "xbox",     "netflix",  "spotify",  "itunes",     "google play",
                                         "pubg",     "jawaker",  "amazon",   "razer gold", "roblox",
                                         "fortnite", "nintendo", "shahid",   "anghami",    "yalla ludo"};
    static const char* const categories[] = {"mobile", "internet", "online", "esim"};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < n; ++i) {
        const int group = i / 4;
        std::string tag = brands[group % 20];
        if (group >= 20) tag += " " + std::to_string(group / 20);
        const int amount = 5 * (1 + i % 4);
        list.push_back({{"id", i + 1},
                        {"name", tag + " " + std::to_string(amount) + " USD"},
                        {"group_tag", tag},
                        {"category", categories[group % 4]},
                        {"price", amount + 0.25},
                        {"available_stock", (i % 7 == 0) ? 0 : 3 + i % 5},
                        {"best_rank", (group % 9 == 1) ? group % 5 + 1 : 0},
                        {"needs_number", group % 11 == 3},
                        {"image_url", ""}});
    }
    return QByteArray::fromStdString(nlohmann::ordered_json({{"success", true}, {"products", list}}).dump());
}

}  // namespace bench
