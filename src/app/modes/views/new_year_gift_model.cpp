/*
 * Takes the lucky gift from identity check to spin to a win or a failure. go() starts the spin
 * timer and the claim side by side; both end in settleSpin(), which acts only once both are done.
 * verify() opens the wizard, then reads the status and the event again to see whether the gift is
 * ready. Both take a hold from the same guard and give up if they get none, so they cannot
 * overlap. The view follows through changed() and reads the state from the getters.
 */
#include "modes/views/new_year_gift_model.h"

#include "core/answer_read.h"
#include "core/json.h"
#include "core/kyc_state.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "modes/app_sound.h"
#include "modes/new_year_event.h"
#include "toolkit/one_shot_timer.h"

namespace {

class RemoteLuckyGiftSource : public LuckyGiftSource {
public:
    QCoro::Task<KycStatusAnswer> kycStatus() override {
        const ApiResult answer = co_await RemoteShopApi::kycStatus();
        co_return readKycStatus(answer);
    }
    QCoro::Task<> refreshEvent() override { return NewYearEvent::refresh(); }
};

}  // namespace

std::unique_ptr<LuckyGiftSource> LuckyGiftSource::remote() { return std::make_unique<RemoteLuckyGiftSource>(); }

QCoro::Task<NewYearClaimAnswer> LuckyGiftSource::remoteClaim() {
    const ApiResult answer = co_await NewYearEvent::claim();
    co_return readNewYearClaim(answer);
}

QString LuckyGiftModel::name(Luck luck) {
    switch (luck) {
    case Luck::Verify:
        return QStringLiteral("Luck.verify");
    case Luck::Ready:
        return QStringLiteral("Luck.ready");
    case Luck::Spinning:
        return QStringLiteral("Luck.spinning");
    case Luck::Won:
        return QStringLiteral("Luck.won");
    case Luck::Failed:
        return QStringLiteral("Luck.failed");
    }
    return {};
}

// Starts at Verify only if the gift is open, unclaimed and needs the identity check. Otherwise it
// starts at Ready, even for a closed or claimed gift, and the claim's answer decides.
LuckyGiftModel::LuckyGiftModel(Claim claim, Steps steps, std::unique_ptr<LuckyGiftSource> source, QObject* parent)
    : QObject(parent),
      m_claim(std::move(claim)),
      m_steps(std::move(steps)),
      m_source(std::move(source)),
      m_spin(new OneShotTimer(this)),
      m_state(NewYearEvent::giftOpen() && NewYearEvent::needsKyc() && !NewYearEvent::claimed() ? Luck::Verify
                                                                                               : Luck::Ready),
      m_kyc(NewYearEvent::kycStatus()) {}

LuckyGiftModel::~LuckyGiftModel() = default;

TextKey LuckyGiftModel::verifyText() const {
    return m_kyc == QLatin1String("pending") ? Tk::ny_kyc_pending : Tk::ny_kyc_needed;
}

bool LuckyGiftModel::offersVerify() const { return m_kyc != QLatin1String("pending"); }

// A missing or unknown code falls back to the general error text. offersRetry() is stricter: an
// unknown code shows that same text but offers no retry.
TextKey LuckyGiftModel::failedText() const {
    const QString code = m_answer && m_answer->code ? *m_answer->code : QString();
    if (code == QLatin1String("claimed")) return Tk::ny_luck_claimed;
    if (code == QLatin1String("not_eligible")) return Tk::ny_luck_not_eligible;
    if (code == QLatin1String("closed")) return Tk::ny_luck_closed;
    return Tk::ny_luck_error;
}

bool LuckyGiftModel::offersRetry() const { return !m_answer || !m_answer->code; }

void LuckyGiftModel::setState(Luck state) {
    m_state = state;
    Q_EMIT changed();
}

void LuckyGiftModel::go() {
    if (m_state != Luck::Ready && m_state != Luck::Failed) return;
    auto hold = m_guard.take();
    if (!hold) return;
    // Kept in a member, because the hold must outlast this call until settleSpin() drops it.
    m_hold.emplace(std::move(*hold));
    // Both halves are cleared first, so nothing left from an earlier try can settle this one.
    m_pending.reset();
    m_spinDone = false;
    setState(Luck::Spinning);
    Q_EMIT spinStarted();
    // An answer after 300 ms waits until 5 s; one after 7 s is shown at 7 s.
    m_spin->start(kSpinMs, [this] {
        m_spinDone = true;
        settleSpin();
    });
    runClaim();
}

// A failed claim must still produce an answer: without one m_pending would stay empty, the spin
// would never settle and the hold would never be dropped. The call itself is inside the try too,
// so a throw before the first wait is also caught.
QCoro::Task<NewYearClaimAnswer> LuckyGiftModel::claimSafely() {
    try {
        co_return co_await m_claim();
    } catch (...) {
        // Refused without a code: the client's own failure, which offers a retry.
        co_return NewYearClaimAnswer{};
    }
}

QCoro::Task<> LuckyGiftModel::runClaim() {
    NewYearClaimAnswer answer = co_await m_life(claimSafely());
    m_pending = std::move(answer);
    settleSpin();
}

void LuckyGiftModel::settleSpin() {
    if (!m_spinDone || !m_pending) return;
    const NewYearClaimAnswer read = std::move(*m_pending);
    m_pending.reset();
    m_answer = read;
    // Answer and voucher are stored before changed() goes out, so its listeners read the new
    // values.
    m_voucherCode = read.voucher ? read.voucher->usableCode() : std::nullopt;
    Luck next = Luck::Failed;
    // A gift claimed before still counts as won if the answer brings a usable voucher code;
    // without one it fails as "claimed".
    if (read.ok || (read.code == QLatin1String("claimed") && m_voucherCode)) {
        next = Luck::Won;
    } else if (read.code == QLatin1String("kyc_required")) {
        if (read.kycStatus) m_kyc = *read.kycStatus;
        next = Luck::Verify;
    }
    // Dropped before the signal, so listeners find isBusy() false.
    m_hold.reset();
    setState(next);
    if (next == Luck::Won) {
        Q_EMIT won();
        AppSound::play(QStringLiteral("chimes"));
    }
}

void LuckyGiftModel::verify() {
    if (m_state != Luck::Verify || !offersVerify()) return;
    auto hold = m_guard.take();
    if (!hold) return;
    runVerify(std::move(*hold));
}

// Takes the hold over from verify() and keeps it through all the waits. If the status request
// fails, the shared state keeps its old value, but the event is still refreshed. The event must be
// refreshed before its status is read below.
QCoro::Task<> LuckyGiftModel::runVerify(SendGuard::Hold hold) {
    // A closed wizard reads the status again, finished or not.
    if (m_steps.openKyc) co_await m_life(m_steps.openKyc());
    const KycStatusAnswer status = co_await m_life(m_source->kycStatus());
    if (status.outcome.ok) KycState::set(status.status);
    co_await m_life(m_source->refreshEvent());
    m_kyc = NewYearEvent::kycStatus();
    // Set directly, not through setState(), so that changed() goes out once, after the hold is
    // released. If the gift is still not ready, the state stays at Verify with the new status.
    if (NewYearEvent::giftOpen() && NewYearEvent::eligible() && !NewYearEvent::claimed()) m_state = Luck::Ready;
    hold.release();
    Q_EMIT changed();
}

// Works from the right: "1234567" gets a comma at 4, then at 1, giving "1,234,567 IQD". The minus
// sign is set aside first, or -123456 would come out as "-,123,456".
QString LuckyGiftModel::iqd(double amount) {
    QString digits = QString::number(AnswerRead::rounded(amount));
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits.remove(0, 1);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + digits + QStringLiteral(" IQD");
}
