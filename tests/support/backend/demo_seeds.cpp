// The seeded accounts and what they hold: each its own recent money
// history, deposits, shop purchases and payment cards, dated back from the
// moment of seeding so that every list shows today, yesterday and the weeks
// before.
#include <QUuid>
#include <algorithm>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr const char* kSara = "sara@sendaro.example";
constexpr const char* kOmar = "omar@sendaro.example";

}  // namespace

void FakeBackend::seedDemoAccounts() {
    Demo& d = *m_demo;
    const struct {
        const char* email;
        const char* password;
        const char* name;
        const char* phone;
        qint64 id;
        double balance;
        int cardsBought;
    } people[] = {
        {kDemoEmail, kDemoPassword, "Demo User", "+9647700000001", 1001, 125.5, 2},
        {kSara, "sara1234", "Sara Ali", "+9647700000002", 1002, 480.0, 3},
        {kOmar, "omar1234", "Omar Khaled", "+9647700000003", 1003, 60.0, 1},
    };
    for (const auto& p : people) {
        Demo::Account a;
        a.password = p.password;
        a.token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        a.user = {{"id", p.id},       {"name", p.name}, {"email", p.email},
                  {"phone", p.phone}, {"avatar", ""},   {"balance", p.balance}};
        a.cardsBought = p.cardsBought;
        d.accounts[p.email] = std::move(a);
    }
    d.nextUserId = 1004;

    // One line of an account's money history, `days` back at hh:mm; lines
    // are added newest first. Amounts in dinars, as the wallet moved them.
    auto line = [&d](const char* email, int days, int hh, int mm, const char* kind, const char* title, double iqd,
                     double feeIqd = 0, const char* status = "done") -> Json& {
        Json e = d.ledger(kind, title, Demo::usdOf(iqd), Demo::usdOf(feeIqd), status);
        e["at"] = d.ago(days, hh, mm);
        Json& list = d.of(email).activity;
        list.push_back(std::move(e));
        return list.back();
    };
    // A shop line in dollars, as the shop prices its cards.
    auto shop = [&line](const char* email, int days, int hh, int mm, const char* kind, const char* title,
                        double usd, const char* status = "done") -> Json& {
        return line(email, days, hh, mm, kind, title, usd * Demo::kRate, 0, status);
    };
    auto person = [](Json& e, const char* name, const char* note = nullptr) {
        e["name"] = name;
        if (note) e["note"] = note;
    };

    // ---- demo
    const char* me = kDemoEmail;
    person(line(me, 0, 8, 40, "sent", "Omar Khaled", 20'000), "Omar Khaled", "Dinner");
    shop(me, 0, 7, 55, "purchase", "Zain 10,000 IQD", 7.75)["category"] = "mobile";
    Json& waiting = line(me, 0, 7, 30, "deposit", "First Iraqi Bank", 40'000, 0, "pending");
    waiting["reference"] = "FIB-22817";
    waiting["_deposit"] = 6904;
    person(line(me, 1, 18, 40, "received", "Sara Ali", 52'400), "Sara Ali", "Concert tickets");
    line(me, 1, 12, 10, "sent", "Lulu Market", 18'750);
    person(shop(me, 2, 18, 20, "gift_received", "Google Play 10 USD", 10.75), "Sara Ali",
           "Happy birthday! Buy something fun.");
    line(me, 3, 10, 12, "deposit", "First Iraqi Bank", 65'500, 0, "approved")["reference"] = "FIB-20544";
    line(me, 4, 14, 0, "voucher", "WELCOME5", 6550, double(Demo::feeIqd("voucher", 6550)));
    shop(me, 5, 10, 0, "bundle", "Korek bundle 15 GB", 9.5)["reference"] = "07501234567";
    line(me, 6, 20, 0, "gaming_entry", "NEON CUP #12", 5000);
    line(me, 6, 20, 15, "gaming_win", "NEON CUP #12", 25'000);
    line(me, 6, 19, 40, "sent", "Cafe Baghdad", 6000);
    line(me, 8, 10, 0, "saving_in", "Savings", 26'200);
    shop(me, 9, 14, 0, "bundle", "Korek bundle 40 GB", 19.0, "refunded")["reference"] = "07509876543";
    Json& rejected = line(me, 9, 16, 30, "deposit", "Zain Cash", 50'000, 0, "rejected");
    rejected["note"] = "The receipt does not show this transfer.";
    shop(me, 10, 11, 0, "card_request", "PlayStation 50 USD", 51.0);
    Json& refused = line(me, 11, 9, 14, "payout", "FastPay", 50'000, 0, "rejected");
    refused["payout_kind"] = "bank";
    refused["reference"] = "0770 555 1234";
    refused["note"] = "The account number did not match the name.";
    person(line(me, 12, 17, 5, "received", "Sara Ali", 19'650), "Sara Ali", "Taxi");
    line(me, 12, 19, 30, "saving_out", "Savings", 6550);
    line(me, 13, 9, 30, "saving_in", "Savings", 19'650);
    line(me, 14, 11, 20, "topup", "QR top-up", 32'750);
    person(shop(me, 15, 12, 30, "gift_sent", "PUBG 60 UC", 1.1), "Sara Ali");
    line(me, 15, 9, 0, "milestone_gift", "5", 2500);
    Json& cash = line(me, 16, 16, 40, "payout", "Cash pick-up", 25'000, 0, "paid");
    cash["payout_kind"] = "cash";
    cash["reference"] = "07701234567";
    line(me, 18, 9, 0, "adjust_add", "Correction", 1965)["note"] = "A double fee returned.";
    line(me, 19, 9, 0, "adjust_sub", "Correction", 655)["note"] = "A bonus given twice.";
    line(me, 20, 10, 12, "deposit", "FastPay", 131'000, 0, "approved")["reference"] = "FP-88123";

    // ---- sara
    person(line(kSara, 0, 9, 10, "received", "Omar Khaled", 15'000), "Omar Khaled", "Books");
    Json& hers = line(kSara, 0, 6, 50, "deposit", "FastPay", 200'000, 0, "pending");
    hers["reference"] = "FP-90412";
    hers["_deposit"] = 6906;
    person(line(kSara, 1, 18, 40, "sent", "Demo User", 52'400), "Demo User", "Concert tickets");
    person(shop(kSara, 2, 18, 20, "gift_sent", "Google Play 10 USD", 10.75), "Demo User");
    shop(kSara, 3, 9, 10, "purchase", "Asiacell 10,000 IQD", 7.75)["category"] = "mobile";
    line(kSara, 5, 17, 30, "sent", "Layla Salon", 35'000);
    line(kSara, 7, 11, 0, "deposit", "Zain Cash", 300'000, 0, "approved")["reference"] = "ZC-55120";
    person(line(kSara, 12, 17, 5, "sent", "Demo User", 19'650, double(Demo::feeIqd("request", 19'650))),
           "Demo User", "Taxi");
    person(shop(kSara, 15, 12, 30, "gift_received", "PUBG 60 UC", 1.1), "Demo User");
    line(kSara, 18, 8, 45, "saving_in", "Savings", 65'500);
    Json& saraOut = line(kSara, 21, 15, 0, "payout", "FIB", 100'000, 0, "paid");
    saraOut["payout_kind"] = "bank";
    saraOut["reference"] = "IQ98 FIQB 0000 4444 1212 00";

    // ---- omar
    person(line(kOmar, 0, 8, 40, "received", "Demo User", 20'000), "Demo User", "Dinner");
    person(line(kOmar, 0, 9, 10, "sent", "Sara Ali", 15'000), "Sara Ali", "Books");
    person(shop(kOmar, 7, 9, 0, "gift_sent", "PlayStation 25 USD", 26.0), "Demo User");
    line(kOmar, 9, 13, 20, "deposit", "Zain Cash", 100'000, 0, "approved")["reference"] = "ZC-31007";
    shop(kOmar, 14, 22, 10, "purchase", "PUBG 60 UC", 1.1)["category"] = "online";
    line(kOmar, 16, 10, 0, "deposit", "FastPay", 25'000, 0, "rejected")["note"] =
        "The amount on the receipt is not the amount typed.";
    person(shop(kOmar, 27, 16, 45, "gift_received", "Steam 20 USD", 21.5), "Demo User",
           "Good luck with the exams!");
    // Newest first, as a ledger lists them.
    for (auto& [email, a] : d.accounts)
        std::stable_sort(a.activity.begin(), a.activity.end(),
                         [](const Json& x, const Json& y) { return x["at"] > y["at"]; });

    // The deposits sheet of each: what the history says, with the notes.
    auto deposit = [&d](const char* email, qint64 id, const char* status, const char* method, qint64 iqd,
                        const char* reference, const std::string& at, const char* note = "") {
        Json e = {{"id", id},          {"status", status},       {"method", method},
                  {"amount_iqd", iqd}, {"reference", reference}, {"admin_note", note},
                  {"created_at", at}};
        // A seeded pending deposit is decided a quarter of an hour after the seeding.
        if (std::string(status) == "pending") e["_decide_at_ms"] = d.seededAtMs + 15 * 60'000;
        d.of(email).deposits.push_back(std::move(e));
    };
    deposit(me, 6904, "pending", "First Iraqi Bank", 40'000, "FIB-22817", d.ago(0, 7, 30));
    deposit(me, 6903, "approved", "First Iraqi Bank", 65'500, "FIB-20544", d.ago(3, 10, 12));
    deposit(me, 6902, "rejected", "Zain Cash", 50'000, "", d.ago(9, 16, 30),
            "The receipt does not show this transfer.");
    deposit(me, 6901, "approved", "FastPay", 131'000, "FP-88123", d.ago(20, 10, 12));
    deposit(kSara, 6906, "pending", "FastPay", 200'000, "FP-90412", d.ago(0, 6, 50));
    deposit(kSara, 6905, "approved", "Zain Cash", 300'000, "ZC-55120", d.ago(7, 11, 0));
    deposit(kOmar, 6908, "approved", "Zain Cash", 100'000, "ZC-31007", d.ago(9, 13, 20));
    deposit(kOmar, 6907, "rejected", "FastPay", 25'000, "", d.ago(16, 10, 0),
            "The amount on the receipt is not the amount typed.");

    // The shop history, newest first: each account's purchases and gifts.
    auto bought = [&d](const char* email, qint64 id, const char* kind, const char* status, const char* product,
                       const char* category, double price, const std::string& at) -> Json& {
        Json e = {{"id", id},
                  {"kind", kind},
                  {"status", status},
                  {"product_name", product},
                  {"category", category},
                  {"price", price},
                  {"created_at", at},
                  {"decided_at", at}};
        Json& list = d.of(email).history;
        list.push_back(std::move(e));
        return list.back();
    };
    Json& zain = bought(me, 8001, "purchase", "done", "Zain 10,000 IQD", "mobile", 7.75, d.ago(0, 7, 55));
    zain["card_number"] = "SN8001";
    zain["secret_code"] = "4821 7730 8001 19";
    bought(me, 8008, "purchase", "done", "Google Play 10 USD", "online", 10.75, d.ago(2, 18, 20))["gift_from"] =
        "Sara Ali";
    Json& bundle = bought(me, 8012, "bundle", "done", "Korek bundle 15 GB", "mobile", 9.5, d.ago(5, 10, 0));
    bundle["number"] = "07501234567";
    bundle["decided_at"] = d.ago(5, 10, 1);
    Json& back = bought(me, 8011, "bundle", "refunded", "Korek bundle 40 GB", "mobile", 19.0, d.ago(9, 14, 0));
    back["number"] = "07509876543";
    back["decided_at"] = d.ago(9, 14, 10);
    Json& ps = bought(me, 8010, "card_request", "done", "PlayStation 50 USD", "online", 51.0, d.ago(10, 11, 0));
    ps["secret_code"] = "PSN-50-7731-2284";
    ps["decided_at"] = d.ago(10, 11, 20);
    bought(me, 8009, "gift_sent", "done", "PUBG 60 UC", "online", 1.1, d.ago(15, 12, 30))["gift_to"] = "Sara Ali";

    bought(kSara, 8022, "gift_sent", "done", "Google Play 10 USD", "online", 10.75, d.ago(2, 18, 20))["gift_to"] =
        "Demo User";
    Json& asia = bought(kSara, 8021, "purchase", "done", "Asiacell 10,000 IQD", "mobile", 7.75, d.ago(3, 9, 10));
    asia["card_number"] = "SN8021";
    asia["secret_code"] = "4821 7730 8021 19";
    bought(kSara, 8020, "purchase", "done", "PUBG 60 UC", "online", 1.1, d.ago(15, 12, 30))["gift_from"] =
        "Demo User";

    bought(kOmar, 8031, "gift_sent", "pending", "PlayStation 25 USD", "online", 26.0, d.ago(7, 9, 0))["gift_to"] =
        "Demo User";
    bought(kOmar, 8030, "purchase", "done", "PUBG 60 UC", "online", 1.1, d.ago(14, 22, 10))["secret_code"] =
        "TVR-8030-X9KD-2PLM";

    // Payment cards: demo has one active and one on its way, sara one.
    d.of(me).cards = Json::array({{{"id", 1},
                                   {"status", "active"},
                                   {"design", "violet"},
                                   {"last4", "4821"},
                                   {"expiry", "08/29"},
                                   {"holder", "DEMO USER"}},
                                  {{"id", 2},
                                   {"status", "pending"},
                                   {"design", "emerald"},
                                   {"last4", "7730"},
                                   {"expiry", "11/29"},
                                   {"holder", "DEMO USER"},
                                   {"ready_in", 90}}});
    d.of(kSara).cards = Json::array({{{"id", 3},
                                      {"status", "active"},
                                      {"design", "violet"},
                                      {"last4", "9012"},
                                      {"expiry", "12/29"},
                                      {"holder", "SARA ALI"}}});
}

}  // namespace fake
