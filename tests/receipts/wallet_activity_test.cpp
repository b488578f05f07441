// The activity model: signs, receipt numbers, signed amounts, labels,
// status looks and the search filter, read from entries as the server
// sends them (missing keys, numbers as text).
#include "receipts/wallet_activity.h"

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "receipts_fixture.h"
#include "theme/tovira_theme.h"

namespace {

using namespace ActivityText;

class ActivityTest : public StoreFixture<> {
protected:
    void TearDown() override {
        waitFor(CurrencyService::setCurrency(QStringLiteral("USD")));
        CurrencyService::setIqdPerUsd(1310);
        StoreFixture::TearDown();
    }
    static void showIn(const char* code) { waitFor(CurrencyService::setCurrency(QString::fromLatin1(code))); }
};

// The entries are written as the server sends them and read as the pages
// read them.
int activitySign(const Json& e) { return ::activitySign(readActivityEntry(e)); }
bool activityIsPending(const Json& e) { return ::activityIsPending(readActivityEntry(e)); }
bool activityIsCard(const Json& e) { return ::activityIsCard(readActivityEntry(e)); }
bool activityMatches(const Json& e, const QString& q) { return ::activityMatches(readActivityEntry(e), q); }
QString receiptNo(const Json& e) { return ActivityText::receiptNo(readActivityEntry(e)); }
QString signedAmount(const Json& e) { return ActivityText::signedAmount(readActivityEntry(e)); }
QString typeName(const Json& e) { return ActivityText::typeName(readActivityEntry(e)); }
QString label(const Json& e) { return ActivityText::label(readActivityEntry(e)); }
StatusLook statusLook(const Json& e) { return ActivityText::statusLook(readActivityEntry(e)); }
QString when(const Json& e, bool timeOnly = false) { return ActivityText::when(readActivityEntry(e), timeOnly); }

Json entry(const char* kind, const char* status = nullptr) {
    Json e = Json::object();
    if (kind) e["kind"] = kind;
    if (status) e["status"] = status;
    return e;
}

TEST_F(ActivityTest, SignFollowsKindAndStatus) {
    struct Case {
        const char* kind;
        const char* status;
        int sign;
    };
    const Case cases[] = {
        {"sent", nullptr, -1},           {"received", nullptr, +1},       {"voucher", nullptr, +1},
        {"newyear_gift", nullptr, +1},   {"milestone_gift", nullptr, +1}, {"deposit", "approved", +1},
        {"deposit", "pending", 0},       {"deposit", "rejected", 0},      {"deposit", nullptr, 0},
        {"topup", nullptr, +1},          {"saving_in", nullptr, -1},      {"saving_out", nullptr, +1},
        {"payout", "pending", -1},       {"payout", "paid", -1},          {"payout", "rejected", 0},
        {"payout", "cancelled", 0},      {"purchase", nullptr, -1},       {"bundle", nullptr, -1},
        {"bundle", "refunded", 0},       {"gift_sent", nullptr, -1},      {"gift_received", nullptr, 0},
        {"card_request", "pending", -1}, {"card_request", "refunded", 0}, {"gaming_entry", nullptr, -1},
        {"gaming_win", nullptr, +1},     {"adjust_add", nullptr, +1},     {"adjust_sub", nullptr, -1},
        {"mystery", nullptr, 0},         {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind ? c.kind : "(none)") + "/" + (c.status ? c.status : "(none)"));
        EXPECT_EQ(activitySign(entry(c.kind, c.status)), c.sign);
    }
    // Without a kind: the other look, muted, no type name or label.
    const Json none = Json::object();
    const ActivityEntry read = readActivityEntry(none);
    EXPECT_EQ(read.status, "done");
    const Look l = look(read.kind, read.status);
    EXPECT_EQ(l.icon, ActivityIcon::SwapHoriz);
    EXPECT_EQ(l.colour, ToviraTheme::muted());
    EXPECT_EQ(typeName(none), "");
    EXPECT_EQ(label(none), "");
    EXPECT_EQ(look("purchase", "done").colour, ToviraTheme::purple());
}

TEST_F(ActivityTest, ReceiptNumbers) {
    struct Case {
        const char* kind;
        Json ref;
        QString want;
    };
    const Case cases[] = {
        {"sent", 42, "TR-000042"},
        {"deposit", 1234567, "DP-1234567"},
        {"mystery", 7, "AC-000007"},
        {"sent", 0.4, ""},
        {"sent", 0.5, "TR-000001"},
        {"voucher", "57", "VC-000057"},
        {"sent", " 57 ", "TR-000057"},
        {"sent", 0, ""},
        {"sent", -3, ""},
        {"sent", "abc", ""},
        {"sent", nullptr, ""},
        {"bundle", 999999.5, "BN-1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref.dump());
        Json e = entry(c.kind);
        e["ref"] = c.ref;
        EXPECT_EQ(receiptNo(e), c.want);
    }
    EXPECT_EQ(receiptNo(entry("sent")), "");
    Json nan = entry("sent");
    nan["ref"] = std::nan("");
    EXPECT_EQ(receiptNo(nan), "");
}

TEST_F(ActivityTest, SignedAmountsInDinarsAndDollars) {
    showIn("IQD");
    CurrencyService::setIqdPerUsd(1310);
    const QString minus = QString(QChar(0x2212));
    Json sent = entry("sent");
    sent["amount"] = 7.63;
    sent["amount_iqd"] = 10000;
    sent["fee"] = 0.5;
    sent["total"] = 8.13;
    Json received = sent;
    received["kind"] = "received";
    EXPECT_EQ(signedAmount(sent), minus + "10,655 IQD");
    EXPECT_EQ(signedAmount(received), "+9,345 IQD");

    // No recorded dinars: the dollar total converted at the rate.
    Json converted = sent;
    converted["amount_iqd"] = 0;
    EXPECT_EQ(signedAmount(converted), minus + CurrencyService::format(8.13));
    converted.erase("total");
    EXPECT_EQ(signedAmount(converted), minus + CurrencyService::format(7.63));

    // Sign 0: amount and recorded dinars, fee and total ignored.
    Json gift = sent;
    gift["kind"] = "gift_received";
    EXPECT_EQ(signedAmount(gift), "10,000 IQD");

    showIn("USD");
    EXPECT_EQ(signedAmount(sent), minus + "$8.13");
    EXPECT_EQ(signedAmount(gift), "$7.63");

    EXPECT_EQ(iqd(1234567.5), "1,234,568 IQD");
    EXPECT_EQ(iqd(999), "999 IQD");
    EXPECT_EQ(iqd(1000), "1,000 IQD");
    EXPECT_EQ(iqd(-2.5), "-3 IQD");
}

TEST_F(ActivityTest, TypeNamesLabelsAndStatusLooks) {
    struct Case {
        Json e;
        QString type;
        QString label;
    };
    const Case cases[] = {
        {{{"kind", "sent"}, {"title", "Omar Ali\u2026"}}, "Money sent", "Sent to Omar Ali"},
        {{{"kind", "milestone_gift"}, {"title", "100"}}, "Shop gift", "Gift for 100 cards"},
        {{{"kind", "gift_sent"}}, "Gift to", ""},
        {{{"kind", "gift_sent"}, {"name", "Sara"}, {"title", "2 cards"}}, "Gift to Sara", "2 cards"},
        {{{"kind", "payout"}, {"payout_kind", "bank"}, {"title", "FIB"}}, "To bank", "To bank \u00B7 FIB"},
        {{{"kind", "payout"}, {"title", "Ali"}}, "Withdraw", "Withdraw \u00B7 Ali"},
        {{{"kind", "newyear_gift"}, {"title", "2027\u2026"}}, "New Year gift 2027\u2026", "New Year gift 2027"},
        {{{"kind", "adjust_add"}}, "Added by Tovira", "Added by Tovira"},
        {{{"kind", "weird"}}, "weird", "weird"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e.dump());
        EXPECT_EQ(typeName(c.e), c.type);
        EXPECT_EQ(label(c.e), c.label);
    }

    struct StatusCase {
        const char* kind;
        const char* status;
        const char* key;
        QRgb colour;
    };
    const StatusCase looks[] = {
        {"payout", "pending", "po_pending", 0xD97706},
        {"card_request", "pending", "creq_status_pending", 0xD97706},
        {"sent", "pending", "rcpt_status_pending", 0xD97706},
        {"sent", "rejected", "rcpt_status_rejected", 0xEF4444},
        {"sent", "refunded", "rcpt_status_refunded", 0x0EA5E9},
        {"payout", "paid", "po_paid", 0x059669},
        {"sent", nullptr, "rcpt_status_done", 0x059669},
        {"sent", "approved", "rcpt_status_done", 0x059669},
    };
    for (const StatusCase& c : looks) {
        SCOPED_TRACE(c.key);
        const StatusLook s = statusLook(entry(c.kind, c.status));
        EXPECT_EQ(s.text, AppLanguage::translate(QString::fromLatin1(c.key)));
        EXPECT_EQ(s.colour.rgb() & 0xFFFFFF, c.colour);
    }
    EXPECT_EQ(statusLook(entry("sent", "cancelled")).colour, ToviraTheme::muted());
    EXPECT_FALSE(activityIsPending(entry("sent")));
    EXPECT_TRUE(activityIsPending(entry("sent", "pending")));
    EXPECT_EQ(categoryName("online"), AppLanguage::translate(QStringLiteral("svc_online")));
    EXPECT_EQ(categoryName("Online"), "Online");
}

TEST_F(ActivityTest, SearchAndTime) {
    Json e = {
        {"kind", "sent"}, {"title", "Omar"}, {"ref", 1234}, {"phone", "0770"}, {"at", "2026-03-15 11:05:00"}};
    for (const char* q : {"", "   ", "01234", "tr-0012", "OMAR", "sent to", "0770"}) {
        SCOPED_TRACE(q);
        EXPECT_TRUE(activityMatches(e, QString::fromLatin1(q)));
    }
    EXPECT_FALSE(activityMatches(e, "Sara"));
    EXPECT_TRUE(activityIsCard(entry("gift_received")));
    EXPECT_FALSE(activityIsCard(entry("sent")));

    const QString full = when(e);
    EXPECT_EQ(full.size(), 16);
    EXPECT_EQ(when(e, true), full.mid(11));
    EXPECT_EQ(when({{"at", "  soon  "}}, true), "soon");
}

}  // namespace
