#include "wallet/deposit_model.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "toolkit/one_shot_timer.h"
#include "wallet/wallet_library.h"

namespace {

class RemoteDeposits : public DepositSource {
public:
    QCoro::Task<DepositInfoAnswer> depositInfo() override {
        co_return readDepositInfo(co_await RemoteShopApi::depositInfo());
    }
    QCoro::Task<DepositRequestAnswer> requestDeposit(qint64 amountIqd, QString method, QString reference,
                                                     QByteArray receipt, QString fileName) override {
        co_return readDepositRequest(
            co_await RemoteShopApi::requestDeposit(amountIqd, method, reference, receipt, fileName));
    }
    QCoro::Task<bool> online() override { return WalletLibrary::online(nullptr, {}); }
};

// "1,234,567"
QString commas(qint64 whole) {
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

std::unique_ptr<DepositSource> DepositSource::remote() { return std::make_unique<RemoteDeposits>(); }

DepositModel::DepositModel(std::unique_ptr<DepositSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_send([this] { Q_EMIT changed(); }),
      m_cooldown(new OneShotTimer(this)) {}

DepositModel::~DepositModel() { m_cooldown->cancel(); }

qint64 DepositModel::wholeIqd(const QString& typed) {
    QString text = typed.trimmed();
    text.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

QString DepositModel::clockText(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString DepositModel::receiptNameFor(const QString& path) {
    const QString name = QFileInfo(path).fileName().trimmed();
    if (name.isEmpty()) return QStringLiteral("receipt.jpg");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = (dot >= 0 ? name.left(dot) : name).trimmed();
    return (base.isEmpty() ? QStringLiteral("receipt") : base) + QStringLiteral(".jpg");
}

const DepositMethod* DepositModel::chosen() const {
    if (!m_selected) return nullptr;
    for (const DepositMethod& m : m_methods)
        if (m.name == *m_selected || m.name.trimmed() == *m_selected) return &m;
    return nullptr;
}

bool DepositModel::isSelected(const DepositMethod& method) const {
    return m_selected && method.name.trimmed() == m_selected->trimmed();
}

QString DepositModel::logoOf(const QString& methodName) const {
    for (const DepositMethod& m : m_methods)
        if (m.name == methodName) return m.logo;
    return {};
}

int DepositModel::pendingCount() const {
    return int(
        std::count_if(m_deposits.begin(), m_deposits.end(), [](const DepositRecord& d) { return d.pending(); }));
}

bool DepositModel::cooldownRunning() const { return m_cooldownLeft > 0; }

bool DepositModel::newestRejected() const {
    const DepositRecord* newest = nullptr;
    std::optional<QDateTime> newestAt;
    for (const DepositRecord& d : m_deposits) {
        const std::optional<QDateTime> at = AppDates::parse(d.createdAt);
        if (!newest || (at && (!newestAt || *at > *newestAt))) {
            newest = &d;
            newestAt = at;
        }
    }
    return newest && newest->look() == DepositRecord::Look::Rejected;
}

double DepositModel::cooldownProgress() const {
    const double total = m_cooldownTotal > 0 ? double(m_cooldownTotal) : double(kDefaultCooldownTotal);
    return std::clamp(1.0 - double(m_cooldownLeft) / total, 0.0, 1.0);
}

QCoro::Task<> DepositModel::loaded() { return m_loads.idle(); }

void DepositModel::load() { runLoad(); }

QCoro::Task<> DepositModel::runLoad() {
    m_loads.begin();
    apply(co_await m_life(m_source->depositInfo()));
    m_loads.end();
}

void DepositModel::apply(const DepositInfoAnswer& answer) {
    if (answer.rate) CurrencyService::setIqdPerUsd(*answer.rate);
    m_loading = false;
    if (!answer.outcome.ok) {
        m_error = answer.outcome.refusal();
    } else {
        m_methods = answer.methods;
        m_deposits = answer.deposits;
        if (m_methods.size() == 1) m_selected = m_methods.front().name;
        if (answer.cooldownTotal) m_cooldownTotal = *answer.cooldownTotal;
    }
    Q_EMIT listChanged();
    // A refusal has no waiting time, so it ends a running countdown.
    startCooldown(answer.cooldownSeconds);
}

void DepositModel::startCooldown(qint64 seconds) {
    m_cooldown->cancel();
    m_cooldownLeft = std::max<qint64>(0, seconds);
    if (m_cooldownLeft > 0) m_cooldown->start(1000, [this] { tick(); });
    Q_EMIT changed();
}

void DepositModel::tick() {
    if (--m_cooldownLeft <= 0) m_cooldownLeft = 0;
    else m_cooldown->start(1000, [this] { tick(); });
    Q_EMIT changed();
}

void DepositModel::stopCooldown() { m_cooldown->cancel(); }

void DepositModel::setAmountText(const QString& text) {
    if (text == m_amount) return;
    m_amount = text;
    Q_EMIT changed();
}

void DepositModel::setReference(const QString& text) {
    if (text == m_reference) return;
    m_reference = text;
    Q_EMIT changed();
}

void DepositModel::select(const QString& methodName) {
    m_selected = methodName.trimmed();
    Q_EMIT changed();
}

std::optional<QString> DepositModel::stepProblem() const {
    const qint64 amount = iqd();
    if (m_step == 0 && !m_selected) return AppLanguage::translate(Tk::error_choose_method);
    if (m_step == 1 && (amount < kMinIqd || amount > kMaxIqd))
        return AppLanguage::translate(Tk::deposit_amount_range);
    if (m_step == 2 && !m_receipt) return AppLanguage::translate(Tk::error_add_receipt);
    return std::nullopt;
}

std::optional<QString> DepositModel::sendProblem() const {
    const qint64 amount = iqd();
    if (amount < kMinIqd || amount > kMaxIqd) return AppLanguage::translate(Tk::deposit_amount_range);
    if (!m_selected) return AppLanguage::translate(Tk::error_choose_method);
    if (!m_receipt) return AppLanguage::translate(Tk::error_add_receipt);
    return std::nullopt;
}

void DepositModel::next() {
    if (m_send.busy() || !canGoOn()) return;
    m_error.reset();
    if (std::optional<QString> problem = stepProblem()) {
        m_error = std::move(problem);
        Q_EMIT changed();
        return;
    }
    if (m_step >= kLastStep) return send();
    ++m_step;
    Q_EMIT changed();
}

void DepositModel::back() {
    if (m_send.busy()) return;
    m_error.reset();
    if (m_step > 0) --m_step;
    Q_EMIT changed();
}

void DepositModel::send() {
    if (std::optional<QString> problem = sendProblem()) {
        m_error = std::move(problem);
        Q_EMIT changed();
        return;
    }
    std::optional<SendGuard::Hold> hold = m_send.take();
    if (!hold) return;
    runSend(std::move(*hold), iqd(), *m_selected, m_reference.trimmed(), *m_receipt, m_receiptName);
}

QCoro::Task<> DepositModel::runSend(SendGuard::Hold hold, qint64 iqd, QString method, QString reference,
                                    QByteArray receipt, QString fileName) {
    m_error.reset();
    Q_EMIT changed();
    const bool up = co_await m_life(m_source->online());
    if (!up) {
        m_error = AppLanguage::translate(Tk::no_internet_connection_detail);
        hold.release();
        co_return;
    }
    const DepositRequestAnswer answer =
        co_await m_life(m_source->requestDeposit(iqd, method, reference, receipt, fileName));
    if (answer.cooldown) {
        m_error.reset();
        m_step = 0;
        hold.release();
        startCooldown(answer.retryAfter);
    } else if (answer.outcome.ok) {
        m_amount.clear();
        m_reference.clear();
        m_receipt.reset();
        m_step = 0;
        hold.release();
        load();
        Q_EMIT deposited(commas(iqd) + QStringLiteral(" IQD"));
    } else {
        m_error = answer.outcome.refusal();
        hold.release();
    }
}

void DepositModel::pick() {
    if (!m_steps.pickReceipt) return;
    std::optional<SendGuard::Hold> hold = m_picking.take();
    // A pick waits for its dialog: a press meanwhile shows it again.
    if (!hold) {
        ImagePicker::raiseOpenDialog();
        return;
    }
    runPick(std::move(*hold));
}

QCoro::Task<> DepositModel::runPick([[maybe_unused]] SendGuard::Hold hold) {
    const std::optional<PickedImage> picked = co_await m_life(m_steps.pickReceipt(kReceiptPicture));
    if (!picked) co_return;
    m_receipt = picked->bytes;
    m_receiptName = receiptNameFor(picked->path);
    Q_EMIT changed();
}

void DepositModel::removeReceipt() {
    m_receipt.reset();
    Q_EMIT changed();
}
