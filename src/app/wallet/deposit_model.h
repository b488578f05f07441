#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/image_picker.h"
#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/deposit_answers.h"

class OneShotTimer;

// Where the deposit screen's requests go; tests hand it a fake.
class DepositSource {
public:
    virtual ~DepositSource() = default;
    virtual QCoro::Task<DepositInfoAnswer> depositInfo() = 0;
    virtual QCoro::Task<DepositRequestAnswer> requestDeposit(qint64 amountIqd, QString method, QString reference,
                                                             QByteArray receipt, QString fileName) = 0;
    // The internet check before the submission.
    virtual QCoro::Task<bool> online() = 0;

    // The backend through RemoteShopApi and the connectivity service.
    static std::unique_ptr<DepositSource> remote();
};

// What the model asks of the user; the screen hands in its picker. Without
// it nothing is picked.
struct DepositSteps {
    std::function<QCoro::Task<std::optional<PickedImage>>(ImagePickOptions)> pickReceipt;
};

// The state of the deposit screen: the load, the four steps and their checks,
// the receipt, the one guarded submission and the cooldown countdown, which
// ticks on a OneShotTimer.
class DepositModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMinIqd = 1'000;
    static constexpr qint64 kMaxIqd = 10'000'000;
    static constexpr qint64 kDefaultCooldownTotal = 300;
    static constexpr int kLastStep = 3;
    // The receipt as it is sent: JPEG at 82, at most 1800 pixels wide.
    static constexpr ImagePickOptions kReceiptPicture{82, 1800, 0, false};

    explicit DepositModel(std::unique_ptr<DepositSource> source = DepositSource::remote(),
                          QObject* parent = nullptr);
    ~DepositModel() override;

    void setSteps(DepositSteps steps) { m_steps = std::move(steps); }

    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_send.busy(); }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::vector<DepositMethod>& methods() const { return m_methods; }
    const std::vector<DepositRecord>& deposits() const { return m_deposits; }
    const std::optional<QString>& selectedName() const { return m_selected; }
    // The method the selection names, or none.
    const DepositMethod* chosen() const;
    // Whether a method's tile is the selected one.
    bool isSelected(const DepositMethod& method) const;
    // The logo of the first listed method of that name; empty when none.
    QString logoOf(const QString& methodName) const;
    bool ready() const { return !m_loading && !m_methods.empty(); }
    int pendingCount() const;
    const std::optional<QByteArray>& receipt() const { return m_receipt; }
    const QString& receiptName() const { return m_receiptName; }
    int step() const { return m_step; }
    const QString& amountText() const { return m_amount; }
    const QString& reference() const { return m_reference; }
    // The typed amount in whole dinars; 0 when it does not read as one.
    qint64 iqd() const { return wholeIqd(m_amount); }
    qint64 cooldownLeft() const { return m_cooldownLeft; }
    qint64 cooldownTotal() const { return m_cooldownTotal; }
    bool cooldownRunning() const;
    // The newest deposit (by its time, else the first listed) was turned down:
    // only then does the waiting card say so.
    bool newestRejected() const;
    // 1 - left / total, within 0..1.
    double cooldownProgress() const;
    // "02:05"
    QString cooldownText() const { return clockText(m_cooldownLeft); }
    // Whether the main button has an action: ready and no countdown.
    bool canGoOn() const { return ready() && m_cooldownLeft < 1; }

    static qint64 wholeIqd(const QString& typed);
    static QString clockText(qint64 seconds);
    // The upload name of a picked file: its name as a .jpg (the bytes are
    // a JPEG), "receipt.jpg" when it has none.
    static QString receiptNameFor(const QString& path);

    // The user's actions. Each returns at once; what follows comes as signals.
    void load();
    void setAmountText(const QString& text);
    void setReference(const QString& text);
    void select(const QString& methodName);
    void next();
    void back();
    void pick();
    void removeReceipt();
    void stopCooldown();

    // Completes once the loads running now have ended, or in the next turn
    // after the model has gone: for pull to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    // The methods or deposits were replaced.
    void listChanged();
    // Anything else the screen shows changed, down to a countdown tick.
    void changed();
    // A deposit was taken; `amountText` is the success sheet's value.
    void deposited(const QString& amountText);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runSend(SendGuard::Hold hold, qint64 iqd, QString method, QString reference, QByteArray receipt,
                          QString fileName);
    QCoro::Task<> runPick(SendGuard::Hold hold);
    void apply(const DepositInfoAnswer& answer);
    void startCooldown(qint64 seconds);
    void tick();
    void send();
    std::optional<QString> stepProblem() const;
    std::optional<QString> sendProblem() const;

    Lifeline m_life;
    std::unique_ptr<DepositSource> m_source;
    DepositSteps m_steps;
    SendGuard m_send;
    SendGuard m_picking;

    QString m_amount;
    QString m_reference;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::vector<DepositMethod> m_methods;
    std::vector<DepositRecord> m_deposits;
    std::optional<QString> m_selected;
    std::optional<QByteArray> m_receipt;
    QString m_receiptName = QStringLiteral("receipt.jpg");
    int m_step = 0;
    qint64 m_cooldownLeft = 0;
    qint64 m_cooldownTotal = kDefaultCooldownTotal;
    OneShotTimer* m_cooldown;
    LoadCount m_loads;
};
