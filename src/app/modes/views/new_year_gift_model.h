#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/kyc_answers.h"
#include "core/text_key.h"
#include "modes/new_year_answers.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

class OneShotTimer;

// Where the lucky gift's own requests go besides the claim; tests fake it.
class LuckyGiftSource {
public:
    virtual ~LuckyGiftSource() = default;
    virtual QCoro::Task<KycStatusAnswer> kycStatus() = 0;
    // Syncs the New Year event with the server.
    virtual QCoro::Task<> refreshEvent() = 0;

    static std::unique_ptr<LuckyGiftSource> remote();
    // The event's claim (which patches the event's state), read.
    static QCoro::Task<NewYearClaimAnswer> remoteClaim();
};

// The state of the lucky gift: waiting for an identity check, ready to
// open, spinning while the claim runs, won or failed.
class LuckyGiftModel : public QObject {
    Q_OBJECT
public:
    enum class Luck { Verify, Ready, Spinning, Won, Failed };
    // "Luck.verify" and so on.
    static QString name(Luck luck);

    // The spin lasts at least this long, however fast the server answers.
    static constexpr int kSpinMs = 5000;

    using Claim = std::function<QCoro::Task<NewYearClaimAnswer>()>;
    // What the gift asks of its page: the identity wizard, pushed and
    // awaited until it closes.
    struct Steps {
        std::function<QCoro::Task<>()> openKyc;
    };

    LuckyGiftModel(Claim claim, Steps steps, std::unique_ptr<LuckyGiftSource> source = LuckyGiftSource::remote(),
                   QObject* parent = nullptr);
    ~LuckyGiftModel() override;

    void setSteps(Steps steps) { m_steps = std::move(steps); }

    Luck state() const { return m_state; }
    // The identity check's status as the verify state shows it.
    const QString& kyc() const { return m_kyc; }
    bool isBusy() const { return m_guard.busy(); }

    // The last claim's answer, read.
    const std::optional<NewYearClaimAnswer>& answer() const { return m_answer; }
    const std::optional<QString>& voucherCode() const { return m_voucherCode; }
    double amountIqd() const { return m_answer ? m_answer->amountIqd : 0; }

    // What the verify state says, and whether it offers the wizard.
    TextKey verifyText() const;
    bool offersVerify() const;
    // What the failed state says, and whether it offers a retry (only after
    // the client's own failures, which carry no code).
    TextKey failedText() const;
    bool offersRetry() const;

    // From ready, or a retry from failed: claims beside a spin of kSpinMs.
    void go();
    // From verify: the wizard, then the status and the event read again.
    void verify();

    // Whole dinars with "," every three digits and " IQD".
    static QString iqd(double amount);

Q_SIGNALS:
    void changed();
    void spinStarted();
    // The gift was won: the box opens.
    void won();

private:
    QCoro::Task<> runClaim();
    QCoro::Task<NewYearClaimAnswer> claimSafely();
    QCoro::Task<> runVerify(SendGuard::Hold hold);
    void settleSpin();
    void setState(Luck state);

    Lifeline m_life;
    Claim m_claim;
    Steps m_steps;
    std::unique_ptr<LuckyGiftSource> m_source;
    SendGuard m_guard;
    std::optional<SendGuard::Hold> m_hold;
    OneShotTimer* m_spin;
    Luck m_state;
    QString m_kyc;
    std::optional<NewYearClaimAnswer> m_answer;
    std::optional<QString> m_voucherCode;
    // The claim's answer, held until the spin has run its time.
    std::optional<NewYearClaimAnswer> m_pending;
    bool m_spinDone = false;
};
