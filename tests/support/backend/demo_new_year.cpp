// The demo backend's New Year event: the server's clock and moment, and a
// lucky gift per account that opens at the moment and until 10 January,
// won as a voucher code of a few thousand dinars that the voucher page
// redeems like any other.
#include <QDateTime>
#include <QRandomGenerator>
#include <cmath>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr qint64 kOpenForMs = 10LL * 24 * 3600 * 1000 + 3LL * 3600 * 1000;

// 21:00 UTC on 31 December, midnight at UTC+3: the coming one in December,
// else the one that began last.
qint64 seasonMoment(qint64 nowMs) {
    const QDate wall = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC).addSecs(3 * 3600).date();
    const int year = wall.month() == 12 ? wall.year() : wall.year() - 1;
    return QDateTime(QDate(year, 12, 31), QTime(21, 0), Qt::UTC).toMSecsSinceEpoch();
}

}  // namespace

void FakeBackend::setDemoNewYearMs(qint64 ms) {
    if (m_demo) m_demo->newYearMs = ms;
}

void FakeBackend::enableDemoNewYear() {
    Demo& d = *m_demo;
    // The gifts opened; their voucher codes are the vouchers' own to keep.
    d.keep(
        "new_year",
        [&d] {
            return Json{{"codes", d.newYearCodes}};
        },
        [&d](const Json& j) {
            std::map<std::string, std::string> codes;
            take(j, "codes", codes);
            d.newYearCodes = std::move(codes);
        });
    auto moment = [this] { return m_demo->newYearMs > 0 ? m_demo->newYearMs : seasonMoment(m_demo->nowMs()); };
    auto open = [this, moment] {
        const qint64 now = m_demo->nowMs();
        return now >= moment() && now < moment() + kOpenForMs;
    };
    auto codeOf = [this](const std::string& code) {
        const bool used = m_demo->voucherUsed && m_demo->voucherUsed(code);
        return Json{
            {"code", code},
            {"used", used},
            {"status", used ? "used" : "active"},
            {"amount_iqd", std::stoll(code.substr(code.find('-') + 1, code.rfind('-') - code.find('-') - 1))}};
    };
    // Asked signed in or not: only a known token has a gift, and only an
    // account whose identity check has passed may open it.
    on(QStringLiteral("newyear_status"), [this, moment, open, codeOf](const RecordedRequest& r) {
        std::string email;
        const QByteArray given = r.header("Authorization");
        for (const auto& [address, account] : m_demo->accounts)
            if (!given.isEmpty() && !account.closed && given == "Bearer " + account.token) email = address;
        const std::string kyc = email.empty() ? "none" : m_demo->kycOf(email);
        const bool checked = kyc == "approved";
        Json answer = {{"success", true},
                       {"now_ms", m_demo->nowMs()},
                       {"new_year_ms", moment()},
                       {"gift_open", open()},
                       {"claimed", false},
                       {"eligible", !email.empty() && checked},
                       {"needs_kyc", !email.empty() && !checked},
                       {"kyc_status", kyc}};
        if (auto it = m_demo->newYearCodes.find(email); !email.empty() && it != m_demo->newYearCodes.end()) {
            answer["claimed"] = true;
            answer["voucher"] = codeOf(it->second);
        }
        return Reply::json(answer);
    });
    on(QStringLiteral("newyear_gift_claim"), d.guarded([this, open, codeOf](const RecordedRequest&) {
        const std::string email = m_demo->current;
        if (auto it = m_demo->newYearCodes.find(email); it != m_demo->newYearCodes.end())
            return Json{{"success", false},
                        {"code", "claimed"},
                        {"message", "This year's gift is already open."},
                        {"voucher", codeOf(it->second)}};
        if (!open()) return Json{{"success", false}, {"code", "closed"}, {"message", "The gift is not open now."}};
        if (const std::string kyc = m_demo->kycOf(email); kyc != "approved")
            return Json{{"success", false},
                        {"code", "kyc_required"},
                        {"kyc_status", kyc},
                        {"message", "Verify your identity to open the gift."}};
        static const qint64 amounts[] = {5000, 10000, 25000, 50000};
        const qint64 iqd = amounts[QRandomGenerator::global()->bounded(4)];
        static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        std::string tail;
        for (int i = 0; i < 4; ++i) tail += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        // The amount rides in the code, so the status can tell it again.
        const std::string code = "NY-" + std::to_string(iqd) + "-" + tail;
        m_demo->newYearCodes[email] = code;
        if (m_demo->addVoucher) m_demo->addVoucher(code, Demo::usdOf(double(iqd)), email);
        return Json{{"success", true}, {"code", "claimed"}, {"amount_iqd", iqd}, {"voucher", codeOf(code)}};
    }));
}

}  // namespace fake
