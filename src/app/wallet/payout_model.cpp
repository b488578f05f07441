#include "wallet/payout_model.h"

#include <algorithm>
#include <utility>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "theme/flow_parts.h"
#include "toolkit/haptics.h"

namespace {

class RemotePayout : public PayoutSource {
public:
    QCoro::Task<PayoutInfoAnswer> payoutInfo(QString kind) override {
        co_return readPayoutInfo(co_await RemoteShopApi::payoutInfo(), kind);
    }
    QCoro::Task<PayoutRequestAnswer> requestPayout(PayoutOrder o) override {
        co_return readPayoutRequest(
            co_await RemoteShopApi::requestPayout(o.kind, o.amountIqd, o.method, o.account, o.holder, o.note));
    }
    QCoro::Task<PayoutCancelAnswer> cancelPayout(qint64 id) override {
        co_return readPayoutCancel(co_await RemoteShopApi::cancelPayout(id));
    }
    QCoro::Task<> refreshBalance() override { return WalletModel::shared().refresh(); }
};

QString translated(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

const QString PayoutModel::kOther = QStringLiteral("__other__");

const QStringList& PayoutModel::defaultBanks() {
    static const QStringList banks{QStringLiteral("FIB"),      QStringLiteral("FastPay"),
                                   QStringLiteral("ZainCash"), QStringLiteral("AsiaHawala"),
                                   QStringLiteral("Qi Card"),  QStringLiteral("Nass Wallet")};
    return banks;
}

const QList<qint64>& PayoutModel::quickAmounts() {
    static const QList<qint64> amounts{10'000, 25'000, 50'000, 100'000, 250'000};
    return amounts;
}

std::unique_ptr<PayoutSource> PayoutSource::remote() { return std::make_unique<RemotePayout>(); }

PayoutModel::PayoutModel(bool toBank, std::unique_ptr<PayoutSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_guard([this] { Q_EMIT changed(); }),
      m_toBank(toBank),
      m_holder(Session::getCurrentUserName()),
      m_saved(SavedBankAccounts::all()) {
    if (!toBank) {
        const std::optional<SessionUser> user = Session::getCurrentUser();
        m_account = localPhone(user ? JsonRead::textOr(*user, "phone") : QString());
    }
    connect(&WalletModel::shared(), &WalletModel::balanceChanged, this, &PayoutModel::balanceChanged);
}

double PayoutModel::balance() const { return WalletModel::shared().balance().value_or(0.0); }

PayoutModel::~PayoutModel() = default;

QString PayoutModel::kind() const { return m_toBank ? QStringLiteral("bank") : QStringLiteral("cash"); }

int PayoutModel::pendingCount() const {
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [](const PayoutRequestRecord& r) { return r.pending(); }));
}

void PayoutModel::setAmountText(const QString& text) {
    if (text == m_amount) return;
    m_amount = text;
    Q_EMIT changed();
}
void PayoutModel::setAccount(const QString& text) {
    if (text == m_account) return;
    m_account = text;
    Q_EMIT changed();
}
void PayoutModel::setHolder(const QString& text) {
    if (text == m_holder) return;
    m_holder = text;
    Q_EMIT changed();
}
void PayoutModel::setPlace(const QString& text) {
    if (text == m_place) return;
    m_place = text;
    Q_EMIT changed();
}
void PayoutModel::setOtherBank(const QString& text) {
    if (text == m_otherBank) return;
    m_otherBank = text;
    Q_EMIT changed();
}

QStringList PayoutModel::bankChoices() const {
    if (m_banks.empty()) return defaultBanks() + QStringList{kOther};
    QStringList names;
    for (const PayoutBank& b : m_banks) names << b.name;
    return names;
}

QString PayoutModel::method() const {
    if (m_bank == kOther) return m_otherBank.trimmed();
    return m_bank.value_or(QString());
}

qint64 PayoutModel::iqd() const { return FlowAmountInput::typedWhole(m_amount); }

bool PayoutModel::enoughSigns(const QString& text, int need) {
    int n = 0;
    for (QChar c : text)
        if (c.unicode() < 128 && (c.isLetterOrNumber())) ++n;
    return n >= need;
}

bool PayoutModel::accountOk() const { return enoughSigns(m_account, m_toBank ? 4 : 7); }

QString PayoutModel::localPhone(const QString& phone) {
    const QString p = phone.trimmed();
    if (p.startsWith(QLatin1String("+964")) && p.size() == 14) return QLatin1Char('0') + p.mid(4);
    return p;
}

BankAccount PayoutModel::typed() const { return {method(), m_account.trimmed(), m_holder.trimmed()}; }

bool PayoutModel::canSave() const {
    const BankAccount t = typed();
    if (t.bank.size() < 2 || !enoughSigns(m_account, 4) || t.holder.size() < 2) return false;
    const QString key = t.key();
    return std::none_of(m_saved.begin(), m_saved.end(), [&](const BankAccount& a) { return a.key() == key; });
}

QString PayoutModel::logoOf(const QString& name) const {
    for (const PayoutBank& b : m_banks)
        if (b.name == name) return b.logo;
    return {};
}

bool PayoutModel::isGone(const BankAccount& account) const {
    return !m_banks.empty() && std::none_of(m_banks.begin(), m_banks.end(),
                                            [&](const PayoutBank& b) { return b.name == account.bank; });
}

void PayoutModel::setNotice(std::optional<QString> text) {
    m_notice = std::move(text);
    Q_EMIT changed();
}

// ---- loading

QCoro::Task<> PayoutModel::loaded() { return m_loads.idle(); }

void PayoutModel::load() { runLoad(); }

QCoro::Task<> PayoutModel::runLoad() {
    const int run = ++m_loadRun;
    m_loads.begin();
    const PayoutInfoAnswer answer = co_await m_life(m_source->payoutInfo(kind()));
    // Loads overlap (a pull, the reload after a send or a cancel): an older
    // answer would show a request as it was before.
    if (run == m_loadRun) apply(answer);
    m_loads.end();
}

void PayoutModel::apply(const PayoutInfoAnswer& answer) {
    if (answer.rate) CurrencyService::setIqdPerUsd(*answer.rate);
    m_loading = false;
    if (!answer.outcome.ok) {
        setNotice(answer.outcome.refusal());
        return;
    }
    // The answer's balance is the app's; one without it asks for it, once.
    if (answer.hasBalance) WalletModel::shared().setBalance(answer.balance);
    else if (!std::exchange(m_balanceAsked, true)) m_source->refreshBalance();
    m_banks = answer.banks;
    if (m_bank && !m_banks.empty() &&
        std::none_of(m_banks.begin(), m_banks.end(), [&](const PayoutBank& b) { return b.name == *m_bank; }))
        m_bank.reset();
    m_requests = answer.requests;
    Q_EMIT changed();
}

// ---- steps

std::optional<QString> PayoutModel::problemAt(int step) const {
    if (m_toBank && step == 0 && method().size() < 2) return translated(Tk::po_err_bank);
    if (step == accountStep()) {
        if (!accountOk()) return translated(m_toBank ? Tk::po_err_account : Tk::po_err_phone);
        if (m_holder.trimmed().size() < 2) return translated(Tk::po_err_holder);
    }
    if (step == amountStep() && iqd() < 1) return translated(Tk::po_err_amount);
    return std::nullopt;
}

std::optional<QString> PayoutModel::sendProblem() const {
    if (iqd() <= 0) return translated(Tk::po_err_amount);
    if (m_toBank && method().size() < 2) return translated(Tk::po_err_bank);
    if (!accountOk()) return translated(m_toBank ? Tk::po_err_account : Tk::po_err_phone);
    if (m_holder.trimmed().size() < 2) return translated(Tk::po_err_holder);
    return std::nullopt;
}

void PayoutModel::next() {
    if (m_loading || isBusy()) return;
    m_notice.reset();
    if (std::optional<QString> problem = problemAt(m_step)) {
        setNotice(std::move(problem));
        return;
    }
    if (m_step < lastStep()) {
        ++m_step;
        Q_EMIT changed();
        return;
    }
    if (std::optional<QString> problem = sendProblem()) {
        setNotice(std::move(problem));
        return;
    }
    if (std::optional<SendGuard::Hold> hold = m_guard.take()) runSend(std::move(*hold));
}

void PayoutModel::back() {
    if (isBusy()) return;
    m_notice.reset();
    if (m_step > 0) --m_step;
    Q_EMIT changed();
}

void PayoutModel::chooseBank(const QString& name) {
    m_bank = name;
    m_notice.reset();
    Q_EMIT changed();
}

QCoro::Task<> PayoutModel::runSend(SendGuard::Hold hold) {
    if (!m_steps.online) co_return;
    const bool up = co_await m_life(m_steps.online());
    if (!up) {
        m_notice = translated(Tk::no_internet_connection_detail);
        co_return;
    }
    if (!m_steps.pin) co_return;
    const bool pass = co_await m_life(m_steps.pin());
    if (!pass) co_return;
    const qint64 amount = iqd();
    PayoutOrder order{kind(),
                      amount,
                      m_toBank ? method() : QString(),
                      m_account.trimmed(),
                      m_holder.trimmed(),
                      m_toBank ? QString() : m_place.trimmed()};
    const PayoutRequestAnswer answer = co_await m_life(m_source->requestPayout(std::move(order)));
    if (!answer.outcome.ok) {
        m_notice = answer.outcome.refusal();
        co_return;  // the hold tells the screen
    }
    m_amount.clear();
    // An answer without a balance keeps the one shown until the reload.
    if (answer.balance) WalletModel::shared().setBalance(*answer.balance);
    m_step = 0;
    hold.release();
    Q_EMIT fieldsChanged();
    load();
    if (m_toBank && canSave() && m_steps.askToSave) {
        const BankAccount account = typed();
        const bool yes = co_await m_life(m_steps.askToSave(account));
        if (yes && !m_saving) {
            m_saving = true;
            co_await m_life(SavedBankAccounts::save(account));
            savedNow();
        }
    }
    if (m_steps.sent) {
        QString shown = FlowAmountInput::commas(double(amount)) + QStringLiteral(" IQD");
        co_await m_life(m_steps.sent(std::move(shown)));
    }
}

// ---- saved accounts

void PayoutModel::saveTyped() {
    if (m_saving || !canSave()) return;
    runSave();
}

QCoro::Task<> PayoutModel::runSave() {
    m_saving = true;
    co_await m_life(SavedBankAccounts::save(typed()));
    savedNow();
}

void PayoutModel::savedNow() {
    m_saving = false;
    m_saved = SavedBankAccounts::all();
    Q_EMIT changed();
    Q_EMIT snack(translated(Tk::po_saved_done));
}

void PayoutModel::useSaved(const BankAccount& account) {
    if (isBusy()) return;
    if (isGone(account)) {
        setNotice(translated(Tk::po_saved_gone));
        return;
    }
    Haptics::selectionClick();
    m_notice.reset();
    if (!m_banks.empty() || defaultBanks().contains(account.bank)) {
        m_bank = account.bank;
    } else {
        m_bank = kOther;
        m_otherBank = account.bank;
    }
    m_account = account.account;
    m_holder = account.holder;
    m_step = 2;
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
}

void PayoutModel::removeSaved(const BankAccount& account) { runRemove(account); }

QCoro::Task<> PayoutModel::runRemove(BankAccount account) {
    if (!m_steps.confirmRemove) co_return;
    const bool yes = co_await m_life(m_steps.confirmRemove(account));
    if (!yes) co_return;
    co_await m_life(SavedBankAccounts::remove(account));
    m_saved = SavedBankAccounts::all();
    Q_EMIT changed();
}

// ---- history

void PayoutModel::cancel(const PayoutRequestRecord& request) {
    if (!request.pending() || m_cancelling.contains(request.id) || m_asking.contains(request.id)) return;
    runCancel(request);
}

QCoro::Task<> PayoutModel::runCancel(PayoutRequestRecord request) {
    if (!m_steps.confirmCancel) co_return;
    m_asking.insert(request.id);
    const bool yes = co_await m_life(m_steps.confirmCancel());
    m_asking.remove(request.id);
    if (!yes) co_return;
    m_cancelling.insert(request.id);
    Q_EMIT changed();
    const PayoutCancelAnswer answer = co_await m_life(m_source->cancelPayout(request.id));
    m_cancelling.remove(request.id);
    Q_EMIT changed();
    Q_EMIT snack(answer.ok ? translated(Tk::po_cancel_done)
                           : AnswerRead::Outcome{answer.ok, answer.message}.refusal());
    load();
}
