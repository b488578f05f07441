#pragma once

#include <vector>

#include "core/answer_read.h"

// merchant_find, merchant_pay_info and merchant_pay as the merchant search
// and payment screens read them. Amounts are dinars unless said otherwise.

struct MerchantShop {
    QString code;  // handed to the payment screen
    QString name;
    QString category;
    QString city;
    QString logo;
};

struct MerchantFindAnswer {
    AnswerRead::Outcome outcome;
    std::vector<MerchantShop> shops;
};
MerchantFindAnswer readMerchantFind(const ApiResult& r);

struct MerchantItem {
    qint64 id = 0;
    QString name;
    double priceIqd = 0;
};

struct MerchantChargeLine {
    double qty = 0;
    QString name;
    double priceIqd = 0;
};

struct MerchantCharge {
    double amountIqd = 0;
    double amount = 0;  // dollars
    QString status;     // "pending" when absent
    QString note;
    std::vector<MerchantChargeLine> items;
    bool payable() const { return status == QLatin1String("pending"); }
    // The whole dinars, the fraction dropped as for the cart's prices; the
    // page shows this amount, so the amount paid is the amount shown.
    qint64 payIqd() const { return AnswerRead::truncated(amountIqd); }
};

struct MerchantPayInfoAnswer {
    AnswerRead::Outcome outcome;
    QString merchantName;
    QString merchantCity;
    QString merchantLogo;
    bool fixedCharge = false;  // kind "dynamic": the shop set the amount
    MerchantCharge charge;
    std::vector<MerchantItem> items;  // the shop's list for an open payment
    double rate = 1310;               // dinars per dollar for the wallet row
    double balance = 0;               // dollars
    bool balanceKnown = false;        // the answer named a balance
};
MerchantPayInfoAnswer readMerchantPayInfo(const ApiResult& r);

struct MerchantPayAnswer {
    AnswerRead::Outcome outcome;
    // The prices moved under the payment: the cart empties and the
    // information reloads before the message shows.
    bool pricesChanged = false;
    double amountIqd = 0;
    QString merchantName;
    QString id;
};
MerchantPayAnswer readMerchantPay(const ApiResult& r);
