// The demo backend's wallet: deposits with a receipt and a cooldown, card
// top-ups from a seeded user's card, look-ups and sends between the seeded
// users, and the limits the screens show.
#include <QDateTime>
#include <cmath>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr qint64 kDepositCooldownS = 120;
// How long an operator takes to decide a deposit, and the word of a
// reference that makes them turn it down.
constexpr qint64 kDepositReviewMs = 60'000;
constexpr const char* kRejectWord = "reject";
constexpr const char* kRejectNote = "The receipt does not show this transfer. Send a clearer photo.";
constexpr int kCardTries = 3;
constexpr qint64 kCardLockMs = 15 * 60'000;
// The one card that pays: Sara's.
constexpr const char* kTestCard = "9640123456789012";
constexpr const char* kTestCardExpiry = "12/29";
constexpr const char* kTestCardCvv = "123";
constexpr const char* kTestCardOwner = "sara@sendaro.example";

Json refusal(const char* message, const char* code = nullptr) {
    Json j = {{"success", false}, {"message", message}};
    if (code) j["code"] = code;
    return j;
}

std::string text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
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
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

bool isImage(const QByteArray& b) { return b.startsWith("\xFF\xD8\xFF") || b.startsWith("\x89PNG\r\n\x1A\n"); }

}  // namespace

void FakeBackend::enableDemoWallet() {
    Demo& d = *m_demo;
    auto userOf = [this](const std::string& email) -> Json& { return m_demo->of(email).user; };
    // An account by e-mail (any case) or mobile number; empty when none.
    auto find = [this](const std::string& contact) -> std::string {
        const std::string c = lower(trimmed(contact));
        if (c.empty()) return {};
        const std::string phone = nationalDigits(c);
        for (auto& [email, account] : m_demo->accounts) {
            if (account.closed) continue;
            if (lower(email) == c) return email;
            if (phone.size() >= 7 && c.find('@') == std::string::npos &&
                nationalDigits(account.user.value("phone", "")) == phone)
                return email;
        }
        return {};
    };
    auto balanceOf = [userOf](const std::string& email) { return userOf(email)["balance"].get<double>(); };
    auto move = [userOf, balanceOf](const std::string& email, double usd) {
        userOf(email)["balance"] = balanceOf(email) + usd;
    };
    auto guarded = d.guarded;

    on(QStringLiteral("wallet_limits"), guarded([](const RecordedRequest&) {
           Json limits = Json::object();
           for (const auto& [kind, l] : Demo::limits())
               limits[kind] = {{"min_iqd", l.minIqd},
                               {"max_iqd", l.maxIqd},
                               {"fee_percent", l.feePercent},
                               {"fee_fixed_iqd", l.feeFixedIqd}};
           return Json{{"success", true}, {"limits", limits}};
       }));

    // ---- deposits: an operator decides each a minute after it came (on the
    // backend's clock): approved and credited, or, for a reference that asks
    // for it, rejected with a note; a rejection makes the next one wait.
    d.settlers.push_back([this] {
        Demo& demo = *m_demo;
        const qint64 now = demo.nowMs();
        for (auto& [email, account] : demo.accounts)
            for (Json& dep : account.deposits) {
                if (dep.value("status", "") != "pending" || !dep.contains("_decide_at_ms")) continue;
                const qint64 due = dep["_decide_at_ms"].get<qint64>();
                if (now < due) continue;
                const bool refuse = lower(dep.value("reference", "")).find(kRejectWord) != std::string::npos;
                dep["status"] = refuse ? "rejected" : "approved";
                dep["admin_note"] = refuse ? kRejectNote : "";
                dep["decided_at"] = Demo::timeText(due);
                dep.erase("_decide_at_ms");
                const qint64 id = dep["id"].get<qint64>();
                for (Json& line : account.activity) {
                    if (line.value("_deposit", qint64(0)) != id) continue;
                    line["status"] = dep["status"];
                    line["decided_at"] = dep["decided_at"];
                    if (refuse) line["note"] = kRejectNote;
                    else
                        account.user["balance"] =
                            account.user["balance"].get<double>() + line["total"].get<double>();
                    line.erase("_deposit");
                }
                if (refuse) account.depositCooldownUntilMs = due + kDepositCooldownS * 1000;
            }
    });
    auto cooldownLeft = [this] {
        const qint64 until = m_demo->me().depositCooldownUntilMs;
        return std::max<qint64>(0, (until - m_demo->nowMs() + 999) / 1000);
    };
    on(QStringLiteral("deposit_info"), guarded([this, cooldownLeft](const RecordedRequest&) {
           Json deposits = Json::array();
           for (const Json& dep : m_demo->me().deposits) {
               Json shown = dep;
               shown.erase("_decide_at_ms");
               deposits.push_back(std::move(shown));
           }
           return Json{
               {"success", true},
               {"rate", Demo::kRate},
               {"methods",
                Json::array(
                    {{{"name", "FastPay"},
                      {"account", "0770 123 4567"},
                      {"note", "Send to this FastPay wallet, then add the receipt."},
                      {"logo", ""}},
                     {{"name", "First Iraqi Bank"},
                      {"account", "IQ12 FIQB 0000 1234 5678 90"},
                      {"note", "Account name: Tovira Demo"},
                      {"logo", "fib"}},
                     {{"name", "Zain Cash"}, {"account", "0780 765 4321"}, {"note", ""}, {"logo", "zaincash"}}})},
               {"deposits", deposits},
               {"cooldown_seconds", cooldownLeft()},
               {"cooldown_total", kDepositCooldownS}};
       }));
    on(QStringLiteral("deposit_request"), guarded([this, cooldownLeft](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           if (const qint64 left = cooldownLeft(); left > 0)
               return Json{{"success", false}, {"code", "deposit_cooldown"}, {"retry_after", left}};
           QByteArray amount, method, reference, receipt;
           for (const MultipartPart& part : r.parts()) {
               if (part.name == "amount_iqd") amount = part.data;
               else if (part.name == "method") method = part.data;
               else if (part.name == "reference") reference = part.data;
               else if (part.name == "receipt" && part.hasFileName) receipt = part.data;
           }
           bool ok = false;
           const qint64 iqd = amount.trimmed().toLongLong(&ok);
           if (!ok) return refusal("Type the amount in whole dinars.");
           if (const auto outside = Demo::outOfRange("deposit", iqd)) return refusal(outside->c_str());
           const std::string name = method.trimmed().toStdString();
           if (name != "FastPay" && name != "First Iraqi Bank" && name != "Zain Cash")
               return refusal("Choose one of the listed methods.");
           if (!isImage(receipt)) return refusal("Add a photo of the receipt.");
           Demo::Account& me = demo.me();
           const qint64 id = demo.nextDeposit++;
           const std::string ref = reference.trimmed().toStdString();
           me.deposits.insert(me.deposits.begin(), Json{{"id", id},
                                                        {"status", "pending"},
                                                        {"method", name},
                                                        {"amount_iqd", iqd},
                                                        {"reference", ref},
                                                        {"admin_note", ""},
                                                        {"created_at", demo.nowText()},
                                                        {"_decide_at_ms", demo.nowMs() + kDepositReviewMs}});
           const double usd = Demo::usdOf(double(iqd));
           const double fee = Demo::usdOf(double(Demo::feeIqd("deposit", iqd)));
           Json line = demo.ledger("deposit", name, usd, fee, "pending");
           line["reference"] = ref;
           line["_deposit"] = id;
           demo.record(demo.current, std::move(line));
           return Json{{"success", true}, {"message", "Deposit sent for checking."}, {"id", id}};
       }));

    // ---- card top-up from a shop card
    on(QStringLiteral("card_topup"), guarded([this, move, balanceOf, userOf](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           const Json body = r.json();
           Demo::Account& me = demo.me();
           if (me.cardLockedUntilMs > demo.nowMs())
               return refusal("Too many wrong tries. Card top-up is locked for 15 minutes.", "card_topup_locked");
           const Json amountJson = body.is_object() ? body.value("amount_iqd", Json()) : Json();
           if (!amountJson.is_number_integer()) return refusal("Type the amount in whole dinars.");
           const qint64 iqd = amountJson.get<qint64>();
           if (const auto outside = Demo::outOfRange("card", iqd)) return refusal(outside->c_str());
           const std::string number = digitsOf(text(body, "card_number"));
           const bool right = number == kTestCard && trimmed(text(body, "expiry")) == kTestCardExpiry &&
                              text(body, "cvv") == kTestCardCvv;
           if (!right) {
               const int left = kCardTries - ++me.cardFails;
               if (left <= 0) {
                   me.cardFails = 0;
                   me.cardLockedUntilMs = demo.nowMs() + kCardLockMs;
                   return refusal("Too many wrong tries. Card top-up is locked for 15 minutes.",
                                  "card_topup_locked");
               }
               Json j = refusal("The card details are wrong.", "card_wrong");
               j["tries_left"] = left;
               return j;
           }
           me.cardFails = 0;
           if (demo.current == kTestCardOwner) return refusal("This is your own card.", "card_own");
           const double usd = Demo::usdOf(double(iqd));
           if (balanceOf(kTestCardOwner) + 1e-9 < usd)
               return refusal("The card's balance is too low.", "card_funds");
           const double fee = Demo::usdOf(double(Demo::feeIqd("card", iqd)));
           const std::string last4 = number.substr(12);
           Json in = demo.ledger("received", "Tovira •••• " + last4, usd, fee);
           in["name"] = in["title"];
           in["note"] = "Card top-up";
           move(demo.current, in["total"].get<double>());
           demo.record(demo.current, std::move(in));
           Json out = demo.ledger("sent", userOf(demo.current)["name"].get<std::string>(), usd);
           out["name"] = out["title"];
           out["note"] = "Card top-up •••• " + last4;
           move(kTestCardOwner, -out["total"].get<double>());
           demo.record(kTestCardOwner, std::move(out));
           return Json{{"success", true}, {"last4", last4}, {"balance", userOf(demo.current)["balance"]}};
       }));

    // ---- people and sends
    on(QStringLiteral("gift_recipient"), guarded([find, userOf](const RecordedRequest& r) {
           const std::string email = find(text(r.json(), "recipient"));
           if (email.empty()) return refusal("No Tovira user has this e-mail or phone.");
           const Json& u = userOf(email);
           return Json{{"success", true}, {"name", u["name"]}, {"avatar", u.value("avatar", "")}};
       }));
    on(QStringLiteral("send_money"), guarded([this, find, userOf, balanceOf, move](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           const Json body = r.json();
           const Json amount = body.is_object() ? body.value("amount", Json()) : Json();
           if (!amount.is_number() || !std::isfinite(amount.get<double>()) || amount.get<double>() <= 0)
               return refusal("Type an amount above 0.");
           // Kept as sent: the dinars typed are the dollars times the rate.
           const double usd = amount.get<double>();
           const qint64 iqd = Demo::iqdOf(usd);
           if (const auto outside = Demo::outOfRange("send", iqd)) return refusal(outside->c_str());
           const std::string to = find(text(body, "recipient"));
           if (to.empty()) return refusal("No Tovira user has this e-mail or phone.");
           const std::string me = demo.current;
           if (to == me) return refusal("You cannot send money to yourself.");
           const double fee = Demo::usdOf(double(Demo::feeIqd("send", iqd)));
           if (balanceOf(me) + 1e-9 < usd + fee) return refusal("Insufficient balance.");
           const std::string note = trimmed(text(body, "note"));
           const std::string toName = userOf(to)["name"].get<std::string>();
           const std::string fromName = userOf(me)["name"].get<std::string>();
           Json out = demo.ledger("sent", toName, usd, fee);
           out["name"] = toName;
           Json in = demo.ledger("received", fromName, usd);
           in["name"] = fromName;
           if (!note.empty()) out["note"] = in["note"] = note;
           move(me, -out["total"].get<double>());
           move(to, in["total"].get<double>());
           demo.record(me, std::move(out));
           demo.record(to, std::move(in));
           return Json{{"success", true}, {"recipient_name", toName}, {"balance", userOf(me)["balance"]}};
       }));
}

}  // namespace fake
