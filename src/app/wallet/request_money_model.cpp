#include "wallet/request_money_model.h"

#include <algorithm>
#include <utility>

#include "core/answer_read.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/recent_people.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "wallet/wallet_library.h"

namespace {

class RemoteRequests : public RequestMoneySource {
public:
    QCoro::Task<MoneyRequestsAnswer> listMoneyRequests() override {
        co_return readMoneyRequests(co_await RemoteShopApi::listMoneyRequests());
    }
    QCoro::Task<RequestMoneyAnswer> requestMoney(double amountUsd, QString recipient, QString note) override {
        co_return readRequestMoney(co_await RemoteShopApi::requestMoney(amountUsd, recipient, note));
    }
    QCoro::Task<AnswerRead::Outcome> act(RequestAction action, qint64 id) override {
        co_return AnswerRead::outcome(co_await request(action, id));
    }

private:
    static QCoro::Task<ApiResult> request(RequestAction action, qint64 id) {
        switch (action) {
        case RequestAction::Pay:
            return RemoteShopApi::payMoneyRequest(id);
        case RequestAction::Decline:
            return RemoteShopApi::declineMoneyRequest(id);
        case RequestAction::Cancel:
            break;
        }
        return RemoteShopApi::cancelMoneyRequest(id);
    }
    QCoro::Task<bool> online() override { return WalletLibrary::online(nullptr, {}); }
    QCoro::Task<> loadRate() override { return WalletLibrary::loadRate(); }
    QCoro::Task<> rememberPerson(QString contact, QString name) override {
        return RecentPeople::remember(contact, name);
    }
};

}  // namespace

std::unique_ptr<RequestMoneySource> RequestMoneySource::remote() { return std::make_unique<RemoteRequests>(); }

RequestMoneyModel::RequestMoneyModel(std::unique_ptr<RequestMoneySource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_send([this] { Q_EMIT changed(); }) {}

RequestMoneyModel::~RequestMoneyModel() = default;

RequestMoneyModel::PayFigures RequestMoneyModel::payFigures(const MoneyRequest& request, double iqdPerUsd) {
    return {AnswerRead::rounded(request.amount * iqdPerUsd), AnswerRead::rounded(request.fee * iqdPerUsd)};
}

int RequestMoneyModel::pendingIncoming() const {
    return int(
        std::count_if(m_incoming.begin(), m_incoming.end(), [](const MoneyRequest& r) { return r.pending(); }));
}

void RequestMoneyModel::start() {
    m_source->loadRate();
    load();
}

void RequestMoneyModel::load() { runLoad(); }

QCoro::Task<> RequestMoneyModel::loaded() { return m_loads.idle(); }

QCoro::Task<> RequestMoneyModel::runLoad() {
    m_loads.begin();
    const MoneyRequestsAnswer answer = co_await m_life(m_source->listMoneyRequests());
    if (answer.ok) {
        m_incoming = answer.incoming;
        m_outgoing = answer.outgoing;
        if (m_incoming.empty() && !m_outgoing.empty()) m_showIncoming = false;
        Q_EMIT listsChanged();
        Q_EMIT changed();
    }
    m_loads.end();
}

void RequestMoneyModel::showIncoming(bool incoming) {
    if (m_showIncoming == incoming) return;
    m_showIncoming = incoming;
    Q_EMIT listsChanged();
    Q_EMIT changed();
}

void RequestMoneyModel::send(const MoneyRequestForm& form) {
    if (m_send.busy()) return;
    m_recipientError.reset();
    m_amountError.reset();
    if (form.recipient.trimmed().isEmpty()) m_recipientError = AppLanguage::translate(Tk::error_enter_recipient);
    if (!WalletLibrary::iqdToUsd(form.amount))
        m_amountError = AppLanguage::translate(Tk::error_enter_valid_amount);
    if (m_recipientError || m_amountError) {
        Q_EMIT changed();
        return;
    }
    m_error.reset();
    m_success.reset();
    if (std::optional<SendGuard::Hold> hold = m_send.take()) runSend(std::move(*hold), form);
}

QCoro::Task<> RequestMoneyModel::runSend(SendGuard::Hold hold, MoneyRequestForm form) {
    const bool up = co_await m_life(m_source->online());
    if (!up) {
        m_error = AppLanguage::translate(Tk::no_internet_connection_detail);
        hold.release();
        co_return;
    }
    const double usd = WalletLibrary::iqdToUsd(form.amount).value_or(0);
    const QString recipient = form.recipient.trimmed();
    const RequestMoneyAnswer answer = co_await m_life(m_source->requestMoney(usd, recipient, form.note.trimmed()));
    if (!answer.outcome.ok) {
        m_error = answer.outcome.refusal();
        hold.release();
        co_return;
    }
    co_await m_life(m_source->rememberPerson(recipient, answer.payerName));
    ++m_recentKey;
    m_success = AppLanguage::translate(Tk::request_sent_to) + QLatin1Char(' ') + answer.payerName;
    m_showIncoming = false;
    Q_EMIT formCleared();
    Q_EMIT listsChanged();
    hold.release();
    load();
}

SendGuard& RequestMoneyModel::guardOf(qint64 id) {
    std::unique_ptr<SendGuard>& guard = m_actGuards[id];
    if (!guard) guard = std::make_unique<SendGuard>();
    return *guard;
}

void RequestMoneyModel::act(const MoneyRequest& request, RequestAction action) {
    if (!request.pending()) return;
    if (std::optional<SendGuard::Hold> hold = guardOf(request.id).take())
        runAct(std::move(*hold), request, action);
}

QCoro::Task<> RequestMoneyModel::runAct(SendGuard::Hold hold, MoneyRequest request, RequestAction action) {
    if (action == RequestAction::Pay) {
        const double rate = CurrencyService::iqdPerUsd();
        if (!m_steps.confirmPay || !m_steps.pin) co_return;
        const bool yes = co_await m_life(m_steps.confirmPay(request, rate));
        if (!yes) co_return;
        const bool pass = co_await m_life(m_steps.pin());
        if (!pass) co_return;
    }
    m_acting.insert(request.id);
    Q_EMIT changed();
    const AnswerRead::Outcome outcome = co_await m_life(m_source->act(action, request.id));
    m_acting.remove(request.id);
    hold.release();
    Q_EMIT changed();
    load();
    if (outcome.ok && action == RequestAction::Pay) Q_EMIT paid(CurrencyService::format(request.amount));
    else if (!outcome.ok) Q_EMIT notice(outcome.refusal());
}
