#pragma once

#include <QString>
#include <optional>

#include "core/json_fwd.h"

// The shop's card-buying reward: a gift of some dinars after every so many
// cards, sometimes raised for a while. The last report is kept in memory and
// in the session box, so the dashboard can show it before the backend
// answers, or without a connection.
struct ShopGiftInfo {
    qint64 every = 0;
    qint64 normalIqd = 0;
    qint64 offerIqd = 0;
    qint64 offerUntilMs = 0;
    qint64 left = 0;

    // None without a map or without `every`. The offer fields count only
    // when `offer` is the JSON boolean true.
    static std::optional<ShopGiftInfo> fromJson(const Json& map);
    // Keeps the record as the last one and stores it (without waiting).
    static std::optional<ShopGiftInfo> remember(const Json& map);
    // The last record known: memory, else the stored copy, else 100 cards
    // for 10,000 dinars with no offer.
    static ShopGiftInfo last();

    bool offerOn() const;
    qint64 giftIqd() const;
    bool on() const;
    // Whole days, rounded up, until the offer ends; 0 without a running offer.
    qint64 daysLeft() const;

    // The stored copy's form.
    Json toJson() const;

    bool operator==(const ShopGiftInfo&) const = default;

    // Test seam: forgets the in-memory record.
    static void resetForTesting();

private:
    static qint64 now();
    static std::optional<ShopGiftInfo> read();
};

// A whole number with "," before every complete group of three digits.
QString shopGiftNumber(qint64 n);
