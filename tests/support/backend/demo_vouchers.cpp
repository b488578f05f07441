// The demo backend's vouchers: one code that adds to the balance once, one
// already used and one expired; and older history of the kinds the other
// parts of the demo never write, so the money history shows each of them.
#include <QDateTime>
#include <QString>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr double kRate = 1310;

struct Voucher {
    double usd;
    double feeUsd;
    const char* status;  // what a check answers while unredeemed
};

std::string codeOf(const Json& body) {
    if (!body.is_object() || !body.contains("code") || !body["code"].is_string()) return {};
    return QString::fromStdString(body["code"].get<std::string>()).trimmed().toUpper().toStdString();
}

Json seeded(const char* kind, const char* title, double usd, qint64 ref, const char* at,
            const char* status = "done") {
    return {{"kind", kind},
            {"status", status},
            {"title", title},
            {"amount", usd},
            {"amount_iqd", qint64(std::llround(usd * kRate))},
            {"total", usd},
            {"ref", ref},
            {"at", at}};
}

}  // namespace

void FakeBackend::enableDemoVouchers() {
    Demo& d = *m_demo;
    auto vouchers = std::make_shared<std::map<std::string, Voucher>>(std::map<std::string, Voucher>{
        {"TOVIRA-10", {10.0, 0.25, "valid"}},
        {"USED-2026", {5.0, 0, "used"}},
        {"OLD-2025", {5.0, 0, "expired"}},
    });

    d.addVoucher = [vouchers](const std::string& code, double usd) { (*vouchers)[code] = {usd, 0, "valid"}; };
    d.voucherUsed = [vouchers](const std::string& code) {
        auto it = vouchers->find(code);
        return it != vouchers->end() && std::string(it->second.status) == "used";
    };

    const Json older = Json::array({
        seeded("newyear_gift", "New Year gift", 2.0, 3990, "2026-01-01 00:05:00"),
        seeded("milestone_gift", "Shop gift", 1.9, 3991, "2025-12-30 14:00:00"),
        seeded("topup", "QR top-up", 25.0, 3992, "2025-12-29 11:20:00"),
        seeded("saving_in", "Savings", 10.0, 3993, "2025-12-28 09:00:00"),
        seeded("saving_out", "Savings", 4.0, 3994, "2025-12-27 19:30:00"),
        seeded("bundle", "Asiacell 5 GB", 6.0, 3995, "2025-12-26 16:45:00"),
        seeded("gift_sent", "Gift card to Sara", 8.0, 3996, "2025-12-25 10:10:00"),
        seeded("gift_received", "Gift card from Omar", 5.0, 3997, "2025-12-24 12:00:00"),
        seeded("card_request", "PlayStation 10 $", 10.5, 3998, "2025-12-23 08:30:00", "refunded"),
        seeded("gaming_entry", "Gaming zone", 1.0, 3999, "2025-12-22 20:00:00"),
        seeded("gaming_win", "Gaming zone prize", 3.0, 4000, "2025-12-22 20:15:00"),
        seeded("adjust_add", "Correction", 1.5, 3988, "2025-12-21 09:00:00"),
        seeded("adjust_sub", "Correction", 0.5, 3989, "2025-12-20 09:00:00"),
    });
    // What changes: the codes added since (the New Year's gifts) and which
    // codes were used.
    d.keep(
        "vouchers",
        [vouchers, seeds = *vouchers] {
            Json used = Json::array();
            Json added = Json::object();
            for (const auto& [code, v] : *vouchers) {
                if (std::string(v.status) == "used") used.push_back(code);
                if (!seeds.count(code)) added[code] = v.usd;
            }
            return Json{{"used", used}, {"added", added}};
        },
        [vouchers, seeds = *vouchers](const Json& j) {
            std::map<std::string, Voucher> all = seeds;
            if (j.contains("added"))
                for (const auto& [code, usd] : j.at("added").items()) all[code] = {usd.get<double>(), 0, "valid"};
            if (j.contains("used"))
                for (const Json& code : j.at("used")) {
                    auto it = all.find(code.get<std::string>());
                    if (it != all.end()) it->second.status = "used";
                }
            *vouchers = std::move(all);
        });
    for (const Json& e : older) d.activity.push_back(e);
    d.accounts[kDemoEmail].activity = d.activity;

    auto answerFor = [](const std::string& code, const Voucher& v, const char* status) {
        return Json{{"success", std::string(status) == "valid"},
                    {"status", status},
                    {"code", code},
                    {"amount", v.usd},
                    {"amount_iqd", qint64(std::llround(v.usd * kRate))},
                    {"fee", v.feeUsd}};
    };
    auto unknown = [] {
        return Json{{"success", false}, {"status", "not_found"}, {"message", "There is no such code."}};
    };

    on(QStringLiteral("check_voucher"), d.guarded([vouchers, answerFor, unknown](const RecordedRequest& r) {
        const std::string code = codeOf(r.json());
        auto it = vouchers->find(code);
        if (it == vouchers->end()) return unknown();
        return answerFor(code, it->second, it->second.status);
    }));
    on(QStringLiteral("redeem_voucher"), d.guarded([this, vouchers, answerFor, unknown](const RecordedRequest& r) {
        const std::string code = codeOf(r.json());
        auto it = vouchers->find(code);
        if (it == vouchers->end()) return unknown();
        Voucher& v = it->second;
        if (std::string(v.status) != "valid") return answerFor(code, v, v.status);
        v.status = "used";
        const double added = v.usd - v.feeUsd;
        Json& user = m_demo->user;
        user["balance"] = std::round((user["balance"].get<double>() + added) * 100.0) / 100.0;
        Json e = seeded("voucher", code.c_str(), v.usd, m_demo->nextRef++, "");
        e["total"] = added;
        e["fee"] = v.feeUsd;
        e["at"] = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        m_demo->activity.insert(m_demo->activity.begin(), e);
        Json answer = answerFor(code, v, "valid");
        answer["balance"] = user["balance"];
        return answer;
    }));
}

}  // namespace fake
