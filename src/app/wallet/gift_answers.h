#pragma once

#include <optional>
#include <vector>

#include "core/answer_read.h"

// gift_recipient (also the send-money look-up), list_shop_cards as the gift
// screen reads it, gift_card and gift_history.

// A found user; name and avatar stay empty unless the look-up succeeded.
struct RecipientAnswer {
    AnswerRead::Outcome outcome;
    QString name;
    QString avatar;
};
RecipientAnswer readRecipient(const ApiResult& r);

struct GiftProduct {
    qint64 id = 0;  // rounded, as gift_card sends it
    QString name;
    double price = 0;  // dollars
    QString imageUrl;
    QString category;
    QString groupTag;
    bool onRequest = false;  // the code reaches the friend later
};

// Only giftable cards: never a bundle, and a card either on request or in
// stock.
struct GiftCardsAnswer {
    AnswerRead::Outcome outcome;
    std::vector<GiftProduct> products;
};
GiftCardsAnswer readGiftCards(const ApiResult& r);

// Where a card's picture is fetched: an https address as given, or http on
// the API's own origin; anything else is a path on that origin. Empty for no
// picture.
QString giftPictureAddress(const QString& imageUrl);

struct GiftCardAnswer {
    AnswerRead::Outcome outcome;
    std::optional<QString> to;  // gift.to; the look-up's name stands in without it
    bool pending = false;
};
GiftCardAnswer readGiftCard(const ApiResult& r);

struct GiftRecord {
    enum class State { Done, Pending, Refunded };
    QString status;  // "done" when absent
    QString code;
    QString message;
    QString name;  // the sender on the received tab, the recipient on the sent one
    QString productName;
    QString createdAt;
    double price = 0;
    QString imageUrl;
    State state() const;
    bool isNewSince(const QString& mark) const { return AnswerRead::isAfterMark(createdAt, mark); }
};

struct GiftHistoryAnswer {
    AnswerRead::Outcome outcome;
    std::vector<GiftRecord> received;
    std::vector<GiftRecord> sent;
    // Received gifts newer than the last-seen mark; none for an empty mark.
    int newSince(const QString& mark) const;
};
GiftHistoryAnswer readGiftHistory(const ApiResult& r);
