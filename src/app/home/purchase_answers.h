#pragma once

#include <QString>

#include "core/json_fwd.h"
#include "home/purchase_delivery.h"

// What the details sheet reads from a product when it opens.
struct ProductDetails {
    QString name;
    double price = 0;  // US dollars
    QString category;
    QString description;
    int stock = 0;
    bool bundle = false;
    QString numberLabel;
    // A phone keyboard and the contacts button.
    bool phoneEntry = false;
    qint64 id = 0;  // 0 when `id` does not read as a whole number

    static ProductDetails of(const Json& product);
};

// The text form of `id` read as a whole number; 0 when absent or it does not
// read.
qint64 productIdOf(const Json& product);

// A purchase or bundle order answer, read once into what follows it.
struct PurchaseAnswer {
    enum class Kind { Refused, Cancelled, Delivered, Requested, BundleOrdered };
    Kind kind = Kind::Refused;
    QString refusal;            // Refused: the text for the error box
    PurchaseDelivery delivery;  // Delivered
    QString requestName;        // Requested: the first entry of `requested`
    qint64 requestId = 0;
    QString orderedNumber;  // BundleOrdered: the order's number, else the typed one
    Json receiptCard;       // BundleOrdered: the one card of its receipt

    // `number` is the typed bundle number; a code answer remembers its shop
    // gift record.
    static PurchaseAnswer read(const ApiResult& answer, const ProductDetails& details, const QString& number);
    // What the purchase's own gates answer: stopped (nothing to show), or
    // refused with the text to show.
    static PurchaseAnswer cancelled();
    static PurchaseAnswer refused(const QString& text);
};
