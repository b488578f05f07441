// The demo backend's wallet: deposits with a receipt and a cooldown, card
// top-ups from a seeded user's card, look-ups and sends between the seeded
// users, and the limits the screens show.
#include <QDateTime>
#include <QUuid>
#include <cmath>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr double kRate = 1310;
constexpr qint64 kDepositCooldownS = 120;
constexpr int kCardTries = 3;
constexpr qint64 kCardLockMs = 15 * 60'000;
constexpr double kCardFeePercent = 1.0;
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

double cents(double v) { return std::round(v * 100.0) / 100.0; }
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
std::string nowText() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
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

Json activityEntry(const char* kind, const std::string& title, double usd, qint64 ref,
                   const char* status = "done") {
    return {{"kind", kind},
            {"status", status},
            {"title", title},
            {"amount", usd},
            {"amount_iqd", qint64(std::llround(usd * kRate))},
            {"total", usd},
            {"ref", ref},
            {"at", nowText()}};
}

bool isImage(const QByteArray& b) { return b.startsWith("\xFF\xD8\xFF") || b.startsWith("\x89PNG\r\n\x1A\n"); }

}  // namespace

void FakeBackend::enableDemoWallet() {
    Demo& d = *m_demo;
    // People to send to and a card to top up from.
    const struct {
        const char* email;
        const char* password;
        const char* name;
        const char* phone;
        qint64 id;
        double balance;
    } seeded[] = {
        {"sara@sendaro.example", "sara1234", "Sara Ali", "+9647700000002", 1002, 480.0},
        {"omar@sendaro.example", "omar1234", "Omar Khaled", "+9647700000003", 1003, 60.0},
    };
    for (const auto& s : seeded) {
        Demo::Account a;
        a.password = s.password;
        a.token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        a.user = {{"id", s.id},       {"name", s.name}, {"email", s.email},
                  {"phone", s.phone}, {"avatar", ""},   {"balance", s.balance}};
        d.accounts[s.email] = a;
    }
    d.nextUserId = 1004;

    // The live copies of whoever is signed in, the stored ones of the rest.
    auto userOf = [this](const std::string& email) -> Json& {
        return email == m_demo->current ? m_demo->user : m_demo->accounts[email].user;
    };
    auto activityOf = [this](const std::string& email) -> Json& {
        return email == m_demo->current ? m_demo->activity : m_demo->accounts[email].activity;
    };
    auto record = [this, activityOf](const std::string& email, Json e) {
        Json& list = activityOf(email);
        list.insert(list.begin(), std::move(e));
    };
    // An account by e-mail (any case) or mobile number; empty when none.
    auto find = [this](const std::string& contact) -> std::string {
        const std::string c = lower(trimmed(contact));
        if (c.empty()) return {};
        const std::string phone = nationalDigits(c);
        for (auto& [email, account] : m_demo->accounts) {
            const Json& u = email == m_demo->current ? m_demo->user : account.user;
            if (lower(email) == c) return email;
            if (phone.size() >= 7 && c.find('@') == std::string::npos &&
                nationalDigits(u.value("phone", "")) == phone)
                return email;
        }
        return {};
    };
    auto balanceOf = [userOf](const std::string& email) { return userOf(email)["balance"].get<double>(); };
    auto move = [userOf, balanceOf](const std::string& email, double usd) {
        userOf(email)["balance"] = cents(balanceOf(email) + usd);
    };
    auto guarded = d.guarded;

    on(QStringLiteral("wallet_limits"), guarded([](const RecordedRequest&) {
           auto limit = [](qint64 min, qint64 max, double percent) {
               return Json{{"min_iqd", min}, {"max_iqd", max}, {"fee_percent", percent}, {"fee_fixed_iqd", 0}};
           };
           return Json{{"success", true},
                       {"limits",
                        {{"deposit", limit(1000, 10'000'000, 0)},
                         {"card", limit(1000, 5'000'000, kCardFeePercent)},
                         {"send", limit(1000, 5'000'000, 0)},
                         {"withdraw", limit(5000, 5'000'000, 0)}}}};
       }));

    // ---- deposits
    auto cooldownLeft = [this] {
        const qint64 until = m_demo->accounts[m_demo->current].depositCooldownUntilMs;
        return std::max<qint64>(0, (until - nowMs() + 999) / 1000);
    };
    on(QStringLiteral("deposit_info"), guarded([this, cooldownLeft](const RecordedRequest&) {
           return Json{
               {"success", true},
               {"rate", kRate},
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
               {"deposits", m_demo->accounts[m_demo->current].deposits},
               {"cooldown_seconds", cooldownLeft()},
               {"cooldown_total", kDepositCooldownS}};
       }));
    on(QStringLiteral("deposit_request"), guarded([this, cooldownLeft, record](const RecordedRequest& r) {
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
           if (!ok || iqd < 1000 || iqd > 10'000'000) return refusal("A deposit is from 1,000 to 10,000,000 IQD.");
           const std::string name = method.trimmed().toStdString();
           if (name != "FastPay" && name != "First Iraqi Bank" && name != "Zain Cash")
               return refusal("Choose one of the listed methods.");
           if (!isImage(receipt)) return refusal("Add a photo of the receipt.");
           Demo::Account& me = m_demo->accounts[m_demo->current];
           const qint64 id = m_demo->nextDeposit++;
           me.deposits.insert(me.deposits.begin(), Json{{"id", id},
                                                        {"status", "pending"},
                                                        {"method", name},
                                                        {"amount_iqd", iqd},
                                                        {"reference", reference.trimmed().toStdString()},
                                                        {"admin_note", ""},
                                                        {"created_at", nowText()}});
           me.depositCooldownUntilMs = nowMs() + kDepositCooldownS * 1000;
           record(m_demo->current,
                  activityEntry("deposit", name, cents(double(iqd) / kRate), m_demo->nextRef++, "pending"));
           return Json{{"success", true}, {"message", "Deposit sent for checking."}, {"id", id}};
       }));

    // ---- card top-up from a shop card
    on(QStringLiteral("card_topup"), guarded([this, move, balanceOf, record, userOf](const RecordedRequest& r) {
           const Json body = r.json();
           Demo::Account& me = m_demo->accounts[m_demo->current];
           if (me.cardLockedUntilMs > nowMs())
               return refusal("Too many wrong tries. Card top-up is locked for 15 minutes.", "card_topup_locked");
           const Json amountJson = body.is_object() ? body.value("amount_iqd", Json()) : Json();
           if (!amountJson.is_number_integer()) return refusal("Type the amount in whole dinars.");
           const qint64 iqd = amountJson.get<qint64>();
           if (iqd < 1000 || iqd > 5'000'000) return refusal("A card top-up is from 1,000 to 5,000,000 IQD.");
           const std::string number = digitsOf(text(body, "card_number"));
           const bool right = number == kTestCard && trimmed(text(body, "expiry")) == kTestCardExpiry &&
                              text(body, "cvv") == kTestCardCvv;
           if (!right) {
               const int left = kCardTries - ++me.cardFails;
               if (left <= 0) {
                   me.cardFails = 0;
                   me.cardLockedUntilMs = nowMs() + kCardLockMs;
                   return refusal("Too many wrong tries. Card top-up is locked for 15 minutes.",
                                  "card_topup_locked");
               }
               Json j = refusal("The card details are wrong.", "card_wrong");
               j["tries_left"] = left;
               return j;
           }
           me.cardFails = 0;
           if (m_demo->current == kTestCardOwner) return refusal("This is your own card.", "card_own");
           const double usd = cents(double(iqd) / kRate);
           if (balanceOf(kTestCardOwner) + 1e-9 < usd)
               return refusal("The card's balance is too low.", "card_funds");
           const qint64 fee = qint64(std::llround(double(iqd) * kCardFeePercent / 100.0));
           const double credited = cents(double(iqd - fee) / kRate);
           move(kTestCardOwner, -usd);
           move(m_demo->current, credited);
           const std::string last4 = number.substr(12);
           Json in = activityEntry("received", "Tovira •••• " + last4, credited, m_demo->nextRef++);
           in["name"] = in["title"];
           in["note"] = "Card top-up";
           record(m_demo->current, in);
           Json out =
               activityEntry("sent", userOf(m_demo->current)["name"].get<std::string>(), usd, m_demo->nextRef++);
           out["name"] = out["title"];
           out["note"] = "Card top-up •••• " + last4;
           record(kTestCardOwner, out);
           return Json{{"success", true}, {"last4", last4}, {"balance", userOf(m_demo->current)["balance"]}};
       }));

    // ---- people and sends
    on(QStringLiteral("gift_recipient"), guarded([find, userOf](const RecordedRequest& r) {
           const std::string email = find(text(r.json(), "recipient"));
           if (email.empty()) return refusal("No Tovira user has this e-mail or phone.");
           const Json& u = userOf(email);
           return Json{{"success", true}, {"name", u["name"]}, {"avatar", u.value("avatar", "")}};
       }));
    on(QStringLiteral("send_money"),
       guarded([this, find, userOf, balanceOf, move, record](const RecordedRequest& r) {
           const Json body = r.json();
           const Json amount = body.is_object() ? body.value("amount", Json()) : Json();
           if (!amount.is_number() || !std::isfinite(amount.get<double>()) || amount.get<double>() <= 0)
               return refusal("Type an amount above 0.");
           const double usd = cents(amount.get<double>());
           const qint64 iqd = qint64(std::llround(usd * kRate));
           if (iqd < 1000) return refusal("The least you can send is 1,000 IQD.");
           if (iqd > 5'000'000) return refusal("The most you can send at once is 5,000,000 IQD.");
           const std::string to = find(text(body, "recipient"));
           if (to.empty()) return refusal("No Tovira user has this e-mail or phone.");
           const std::string me = m_demo->current;
           if (to == me) return refusal("You cannot send money to yourself.");
           if (balanceOf(me) + 1e-9 < usd) return refusal("Insufficient balance.");
           move(me, -usd);
           move(to, usd);
           const std::string note = trimmed(text(body, "note"));
           const std::string toName = userOf(to)["name"].get<std::string>();
           const std::string fromName = userOf(me)["name"].get<std::string>();
           Json out = activityEntry("sent", toName, usd, m_demo->nextRef++);
           out["name"] = toName;
           Json in = activityEntry("received", fromName, usd, m_demo->nextRef++);
           in["name"] = fromName;
           if (!note.empty()) out["note"] = in["note"] = note;
           record(me, out);
           record(to, in);
           return Json{{"success", true}, {"recipient_name", toName}, {"balance", userOf(me)["balance"]}};
       }));
}

}  // namespace fake
