#include "wallet/send_money_model.h"

#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/recent_people.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "theme/amount_input.h"
#include "wallet/wallet_library.h"

namespace {

class RemoteSendMoney : public SendMoneySource {
public:
    QCoro::Task<ExchangeRateAnswer> exchangeRate() override {
        co_return readExchangeRate(co_await RemoteShopApi::getExchangeRate());
    }
    QCoro::Task<RecipientAnswer> lookUp(QString contact) override {
        co_return readRecipient(co_await RemoteShopApi::giftRecipient(contact));
    }
    QCoro::Task<SendMoneyAnswer> sendMoney(double amountUsd, QString recipient, QString note) override {
        co_return readSendMoney(co_await RemoteShopApi::sendMoney(amountUsd, recipient, note));
    }
    // The model shows the text itself.
    QCoro::Task<bool> online() override { return WalletLibrary::online(nullptr, {}); }
    QCoro::Task<> remember(QString contact, QString name) override {
        return RecentPeople::remember(contact, name);
    }
};

}  // namespace

std::unique_ptr<SendMoneySource> SendMoneySource::remote() { return std::make_unique<RemoteSendMoney>(); }

SendMoneyModel::SendMoneyModel(std::optional<QString> recipient, std::unique_ptr<SendMoneySource> source,
                               QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_send([this] { Q_EMIT changed(); }),
      m_look([this] { Q_EMIT changed(); }),
      m_recipient(recipient.value_or(QString())) {
    // A blank recipient names nobody: the look-up step stays first.
    if (!m_recipient.trimmed().isEmpty()) m_step = Amount;
}

double SendMoneyModel::amountIqd() const { return parseAmount(m_amount).value_or(0.0); }

void SendMoneyModel::start() {
    if (std::exchange(m_started, true)) return;
    runRate();
}

QCoro::Task<> SendMoneyModel::runRate() {
    const std::optional<double> rate = (co_await m_life(m_source->exchangeRate())).iqdPerUsd;
    if (!rate) co_return;
    m_rate = *rate;
    Q_EMIT changed();
}

void SendMoneyModel::setRecipient(const QString& text) {
    if (m_recipient == text) return;
    m_recipient = text;
    Q_EMIT changed();
}

void SendMoneyModel::setAmountText(const QString& text) {
    if (m_amount == text) return;
    m_amount = text;
    Q_EMIT changed();
}

void SendMoneyModel::setNote(const QString& text) {
    if (m_note == text) return;
    m_note = text;
    Q_EMIT changed();
}

void SendMoneyModel::setError(std::optional<QString> error) {
    m_error = std::move(error);
    Q_EMIT changed();
}

void SendMoneyModel::next() {
    if (isBusy()) return;
    setError(std::nullopt);
    switch (m_step) {
    case Who: {
        const QString who = contact();
        if (who.isEmpty()) return setError(AppLanguage::translate(Tk::error_enter_recipient));
        // Back and forward again with the same contact asks nothing.
        if (who == m_foundFor) {
            m_step = Amount;
            Q_EMIT changed();
            return;
        }
        if (std::optional<SendGuard::Hold> hold = m_look.take()) runLookUp(std::move(*hold), who);
        return;
    }
    case Amount:
        if (amountIqd() > 0) {
            m_step = Review;
            Q_EMIT changed();
        } else {
            setError(AppLanguage::translate(Tk::error_enter_valid_amount));
        }
        return;
    case Review:
        if (std::optional<SendGuard::Hold> hold = m_send.take()) runSend(std::move(*hold));
        return;
    }
}

QCoro::Task<> SendMoneyModel::runLookUp(SendGuard::Hold hold, QString who) {
    const RecipientAnswer found = co_await m_life(m_source->lookUp(who));
    // Edited meanwhile: the answer names someone the money would not go to.
    if (contact() != who) {
        hold.release();
        co_return;
    }
    // A refused look-up is silent: the backend decides at the send.
    m_foundFor = who;
    m_foundName = found.name;
    m_foundAvatar = found.avatar;
    m_step = Amount;
    hold.release();
    Q_EMIT changed();
}

QCoro::Task<> SendMoneyModel::runSend(SendGuard::Hold hold) {
    if (!co_await m_life(m_source->online())) {
        hold.release();
        setError(AppLanguage::translate(Tk::no_internet_connection_detail));
        co_return;
    }
    const double usd = amountIqd() / m_rate;
    const QString who = contact();
    const SendMoneyAnswer answer = co_await m_life(m_source->sendMoney(usd, who, trimmedNote()));
    if (!answer.outcome.ok) {
        hold.release();
        setError(answer.outcome.messageOr(AppLanguage::translate(Tk::send_money_failed)));
        co_return;
    }
    const QString shown = m_amount.trimmed() + QStringLiteral(" IQD");
    co_await m_life(m_source->remember(who, answer.recipientName));
    ++m_recentKey;
    m_recipient.clear();
    m_amount.clear();
    m_note.clear();
    m_foundFor.clear();
    m_foundName.clear();
    m_foundAvatar.clear();
    m_step = Who;
    Q_EMIT fieldsChanged();
    hold.release();
    Q_EMIT sent(shown, answer.recipientName);
}

bool SendMoneyModel::back() {
    if (isBusy() || m_step == Who) return false;
    m_error.reset();
    --m_step;
    Q_EMIT changed();
    return true;
}
