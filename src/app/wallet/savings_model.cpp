#include "wallet/savings_model.h"

#include <cmath>
#include <utility>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "theme/flow_parts.h"
#include "wallet/wallet_library.h"

namespace {

class RemoteSavings : public SavingsSource {
public:
    QCoro::Task<SavingsAnswer> savings() override { co_return readSavings(co_await RemoteShopApi::savings()); }
    QCoro::Task<AnswerRead::Outcome> setSavingsGoal(QString name, double amountUsd) override {
        co_return AnswerRead::outcome(co_await RemoteShopApi::setSavingsGoal(name, amountUsd));
    }
    QCoro::Task<AnswerRead::Outcome> moveSavings(QString direction, double amountUsd, bool all) override {
        co_return AnswerRead::outcome(co_await RemoteShopApi::moveSavings(direction, amountUsd, all));
    }
    QCoro::Task<bool> online() override { return WalletLibrary::online(nullptr, {}); }
    QCoro::Task<> loadRate() override { return WalletLibrary::loadRate(); }
    QCoro::Task<> refreshBalance() override { return WalletModel::shared().refresh(); }
};

const QChar kIsolate(0x2066), kPopIsolate(0x2069);

}  // namespace

std::unique_ptr<SavingsSource> SavingsSource::remote() { return std::make_unique<RemoteSavings>(); }

SavingsModel::SavingsModel(std::unique_ptr<SavingsSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
    connect(&WalletModel::shared(), &WalletModel::balanceChanged, this, &SavingsModel::balanceChanged);
}

SavingsModel::~SavingsModel() = default;

double SavingsModel::balance() const { return WalletModel::shared().balance().value_or(0.0); }

QString SavingsModel::goalAmountText(double goalUsd, double iqdPerUsd) {
    if (!(goalUsd > 0)) return {};
    return QString::number(AnswerRead::rounded(goalUsd * iqdPerUsd));
}

void SavingsModel::start() { runStart(); }

QCoro::Task<> SavingsModel::runStart() {
    m_loads.begin();
    co_await m_life(m_source->loadRate());
    m_loads.end();
    load();
}

void SavingsModel::load() { runLoad(); }

QCoro::Task<> SavingsModel::loaded() { return m_loads.idle(); }

QCoro::Task<> SavingsModel::runLoad() {
    m_loads.begin();
    SavingsAnswer answer = co_await m_life(m_source->savings());
    m_loading = false;
    if (answer.outcome.ok) {
        m_error.reset();
        // The answer's balance is the app's; one without it asks for it, once.
        if (answer.hasBalance) WalletModel::shared().setBalance(answer.balance);
        else if (!std::exchange(m_balanceAsked, true)) m_source->refreshBalance();
        m_pot = std::move(answer);
    } else {
        m_error = answer.outcome.refusal();
    }
    Q_EMIT changed();
    m_loads.end();
}

void SavingsModel::editGoal() {
    if (std::optional<SendGuard::Hold> hold = m_goal.take()) runGoal(std::move(*hold));
}

QCoro::Task<> SavingsModel::runGoal(SendGuard::Hold hold) {
    if (!m_steps.editGoal) co_return;
    const std::optional<GoalEdit> edit = co_await m_life(m_steps.editGoal(
        m_pot.goalName, goalAmountText(m_pot.goalAmount, CurrencyService::iqdPerUsd()), m_pot.hasGoal()));
    if (!edit) co_return;
    const QString name = edit->remove ? QString() : edit->name.trimmed();
    const double usd = edit->remove ? 0 : WalletLibrary::iqdToUsd(edit->amount).value_or(0);
    const AnswerRead::Outcome outcome = co_await m_life(m_source->setSavingsGoal(name, usd));
    hold.release();
    if (outcome.ok) load();
    else Q_EMIT notice(outcome.refusal());
}

void SavingsModel::move(bool intoSavings) {
    if (!(intoSavings ? canMoveIn() : canMoveOut())) return;
    if (std::optional<SendGuard::Hold> hold = m_move.take()) runMove(std::move(*hold), intoSavings);
}

QCoro::Task<> SavingsModel::runMove(SendGuard::Hold hold, bool intoSavings) {
    if (!m_steps.move) co_return;
    const bool moved = co_await m_life(m_steps.move(intoSavings, intoSavings ? balance() : m_pot.saved));
    hold.release();
    if (moved) load();
}

SavingsMoveModel::SavingsMoveModel(bool intoSavings, double maxUsd, std::unique_ptr<SavingsSource> source,
                                   QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_send([this] { Q_EMIT changed(); }),
      m_into(intoSavings),
      m_max(maxUsd) {}

QString SavingsMoveModel::reviewAmount() const {
    if (m_all)
        return AppLanguage::translate(Tk::all_of_it) + QStringLiteral(" \u00B7 ") + kIsolate +
               CurrencyService::format(m_max) + kPopIsolate;
    return m_amount.trimmed() + QStringLiteral(" IQD");
}

void SavingsMoveModel::setAmountText(const QString& text) {
    if (m_amount == text) return;
    m_amount = text;
    Q_EMIT changed();
}

void SavingsMoveModel::setAll(bool all) {
    if (isBusy() || !offersAll() || m_all == all) return;
    m_all = all;
    if (all && !m_amount.isEmpty()) {
        m_amount.clear();
        Q_EMIT amountReset();
    }
    Q_EMIT changed();
}

void SavingsMoveModel::next() {
    if (isBusy()) return;
    m_error.reset();
    if (m_step == 0) {
        const std::optional<double> usd = WalletLibrary::iqdToUsd(m_amount);
        const double rate = CurrencyService::iqdPerUsd();
        // Dinars as the "up to" hint shows them: more than that cannot move.
        if (!m_all && usd && *usd * rate > std::round(m_max * rate))
            m_error = AppLanguage::translate(Tk::limit_max_is) + u' ' + kIsolate + CurrencyService::format(m_max) +
                      kPopIsolate;
        else if (m_all || usd) m_step = 1;
        else m_error = AppLanguage::translate(Tk::error_enter_valid_amount);
        Q_EMIT changed();
        return;
    }
    if (std::optional<SendGuard::Hold> hold = m_send.take()) runSend(std::move(*hold));
}

void SavingsMoveModel::back() {
    if (isBusy() || m_step == 0) return;
    m_error.reset();
    m_step = 0;
    Q_EMIT changed();
}

QCoro::Task<> SavingsMoveModel::runSend(SendGuard::Hold hold) {
    const bool up = co_await m_life(m_source->online());
    if (!up) {
        m_error = AppLanguage::translate(Tk::no_internet_connection_detail);
        hold.release();
        co_return;
    }
    const double usd = m_all ? 0 : WalletLibrary::iqdToUsd(m_amount).value_or(0);
    const AnswerRead::Outcome outcome =
        co_await m_life(m_source->moveSavings(m_into ? QStringLiteral("in") : QStringLiteral("out"), usd, m_all));
    if (!outcome.ok) {
        m_error = outcome.refusal();
        hold.release();
        co_return;
    }
    // Busy until the page has gone.
    m_done.emplace(std::move(hold));
    Q_EMIT moved(m_all ? CurrencyService::format(m_max)
                       : FlowAmountInput::commas(usd * CurrencyService::iqdPerUsd()) + QStringLiteral(" IQD"));
}
