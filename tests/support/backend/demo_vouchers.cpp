// The demo backend's vouchers: codes that each account redeems once, one
// used and one expired, and the New Year gifts, each its winner's alone.
#include <QString>
#include <map>
#include <memory>
#include <set>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

struct Voucher {
    double usd;
    const char* status;  // what a check answers while unredeemed
    std::string owner;   // the account it was won by; empty: anyone's, once each
};

std::string codeOf(const Json& body) {
    if (!body.is_object() || !body.contains("code") || !body["code"].is_string()) return {};
    return QString::fromStdString(body["code"].get<std::string>()).trimmed().toUpper().toStdString();
}

}  // namespace

void FakeBackend::enableDemoVouchers() {
    Demo& d = *m_demo;
    const std::map<std::string, Voucher> seeds = {
        {"TOVIRA-10", {10.0, "valid", ""}},
        {"WELCOME5", {5.0, "valid", ""}},
        {"USED-2026", {5.0, "used", ""}},
        {"OLD-2025", {5.0, "expired", ""}},
    };
    auto vouchers = std::make_shared<std::map<std::string, Voucher>>(seeds);
    // Who redeemed which code, by e-mail: each account redeems a code once.
    auto used = std::make_shared<std::map<std::string, std::set<std::string>>>();
    (*used)[kDemoEmail].insert("WELCOME5");

    d.addVoucher = [vouchers](const std::string& code, double usd, const std::string& owner) {
        (*vouchers)[code] = {usd, "valid", owner};
    };
    d.voucherUsed = [vouchers, used](const std::string& code) {
        auto it = vouchers->find(code);
        if (it == vouchers->end()) return false;
        if (std::string(it->second.status) == "used") return true;
        return !it->second.owner.empty() && (*used)[it->second.owner].count(code) > 0;
    };

    d.keep(
        "vouchers",
        [vouchers, used, seeds] {
            Json redeemed = Json::object();
            for (const auto& [email, codes] : *used) redeemed[email] = Json(codes);
            Json added = Json::object();
            for (const auto& [code, v] : *vouchers)
                if (!seeds.count(code)) added[code] = {{"usd", v.usd}, {"owner", v.owner}};
            return Json{{"used", redeemed}, {"added", added}};
        },
        [vouchers, used, seeds](const Json& j) {
            std::map<std::string, Voucher> all = seeds;
            if (j.contains("added"))
                for (const auto& [code, v] : j.at("added").items())
                    all[code] = {v.at("usd").get<double>(), "valid", v.at("owner").get<std::string>()};
            std::map<std::string, std::set<std::string>> redeemed;
            if (j.contains("used"))
                for (const auto& [email, codes] : j.at("used").items())
                    redeemed[email] = codes.get<std::set<std::string>>();
            *vouchers = std::move(all);
            *used = std::move(redeemed);
        });

    // Its fee, as the voucher limits take it from the dinars it is worth.
    auto feeOf = [](const Voucher& v) { return Demo::usdOf(double(Demo::feeIqd("voucher", Demo::iqdOf(v.usd)))); };
    // What a code is for the signed-in account.
    auto statusFor = [this, used](const std::string& code, const Voucher& v) -> std::string {
        if (!v.owner.empty() && v.owner != m_demo->current) return "not_yours";
        if ((*used)[m_demo->current].count(code)) return "used";
        return v.status;
    };
    auto answerFor = [feeOf](const std::string& code, const Voucher& v, const std::string& status) {
        return Json{{"success", status == "valid"},     {"status", status}, {"code", code}, {"amount", v.usd},
                    {"amount_iqd", Demo::iqdOf(v.usd)}, {"fee", feeOf(v)}};
    };
    auto unknown = [] {
        return Json{{"success", false}, {"status", "not_found"}, {"message", "There is no such code."}};
    };
    auto refused = [](const std::string& code, const std::string& status) {
        // Another's gift tells nothing of what it is worth.
        Json j = {{"success", false}, {"status", status}, {"code", code}};
        if (status == "not_yours") j["message"] = "This code is another account's New Year gift.";
        return j;
    };

    on(QStringLiteral("check_voucher"),
       d.guarded([vouchers, statusFor, answerFor, unknown, refused](const RecordedRequest& r) {
           const std::string code = codeOf(r.json());
           auto it = vouchers->find(code);
           if (it == vouchers->end()) return unknown();
           const std::string status = statusFor(code, it->second);
           if (status == "not_yours") return refused(code, status);
           return answerFor(code, it->second, status);
       }));
    on(QStringLiteral("redeem_voucher"),
       d.guarded([this, vouchers, used, statusFor, answerFor, unknown, refused, feeOf](const RecordedRequest& r) {
           Demo& demo = *m_demo;
           const std::string code = codeOf(r.json());
           auto it = vouchers->find(code);
           if (it == vouchers->end()) return unknown();
           const Voucher& v = it->second;
           const std::string status = statusFor(code, v);
           if (status == "not_yours") return refused(code, status);
           if (status != "valid") return answerFor(code, v, status);
           (*used)[demo.current].insert(code);
           Json line = demo.ledger(v.owner.empty() ? "voucher" : "newyear_gift", code, v.usd, feeOf(v));
           Json& user = demo.me().user;
           user["balance"] = user["balance"].get<double>() + line["total"].get<double>();
           demo.record(demo.current, std::move(line));
           Json answer = answerFor(code, v, "valid");
           answer["balance"] = user["balance"];
           return answer;
       }));
}

}  // namespace fake
