#include "wallet/voucher_model.h"

#include <utility>

#include "account/auth_form.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "wallet/wallet_library.h"

namespace {

class RemoteVoucher : public VoucherSource {
public:
    QCoro::Task<VoucherAnswer> check(QString code) override {
        co_return readVoucher(co_await RemoteShopApi::checkVoucher(code));
    }
    QCoro::Task<VoucherAnswer> redeem(QString code) override {
        co_return readVoucher(co_await RemoteShopApi::redeemVoucher(code));
    }
    // The model shows the text itself.
    QCoro::Task<bool> online() override { return WalletLibrary::online(nullptr, {}); }
    QCoro::Task<> loadRate() override { return WalletLibrary::loadRate(); }
};

// The value in dinars when the display currency is dinars, else the dollars
// in the display currency.
QString amountText(const VoucherAnswer& a) {
    if (CurrencyService::selectedCurrency() == QLatin1String("IQD") && a.amountIqd > 0)
        return CurrencyService::formatIqd(double(AnswerRead::rounded(a.amountIqd)));
    return CurrencyService::format(a.amount);
}

// What a redeem added: the value less the fee, by the breakdown's rule, so
// the check, this line and the history name one sum.
QString addedText(const VoucherAnswer& a) {
    if (CurrencyService::selectedCurrency() == QLatin1String("IQD")) {
        const double rate = CurrencyService::iqdPerUsd();
        return CurrencyService::formatIqd(double(a.valueIqd(rate) - a.feeIqd(rate)));
    }
    return CurrencyService::format(a.amount - a.fee);
}

}  // namespace

std::unique_ptr<VoucherSource> VoucherSource::remote() { return std::make_unique<RemoteVoucher>(); }

VoucherModel::VoucherModel(std::optional<QString> code, std::unique_ptr<VoucherSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_guard([this] { Q_EMIT changed(); }),
      m_code(code.value_or(QString())) {}

void VoucherModel::start() {
    if (std::exchange(m_started, true)) return;
    m_source->loadRate();
}

void VoucherModel::setCode(const QString& text) {
    if (m_code == text) return;
    m_code = text;
    Q_EMIT changed();
}

QValidator* VoucherModel::codeFilter(QObject* parent) {
    return new AuthForm::CharFilter(QStringLiteral("[A-Za-z0-9 -]"), kMaxCodeLength, parent);
}

void VoucherModel::run(Action action) {
    if (isBusy()) return;
    const QString code = m_code.trimmed();
    if (code.isEmpty()) {
        m_message = AppLanguage::translate(Tk::error_enter_code);
        m_ok = false;
        Q_EMIT changed();
        return;
    }
    // Busy before the connectivity check: a second press meanwhile sends nothing.
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    m_running = action;
    m_message.reset();
    Q_EMIT changed();
    runAction(std::move(*hold), action, code);
}

QCoro::Task<> VoucherModel::runAction(SendGuard::Hold hold, Action action, QString code) {
    if (!co_await m_life(m_source->online())) {
        m_message = AppLanguage::translate(Tk::no_internet_connection_detail);
        m_ok = false;
        m_running = Action::None;
        hold.release();
        co_return;
    }
    const bool redeeming = action == Action::Redeem;
    // A named task: g++ 12 runs a conditional inside a co_await twice.
    QCoro::Task<VoucherAnswer> request = redeeming ? m_source->redeem(code) : m_source->check(code);
    const VoucherAnswer a = co_await m_life(std::move(request));
    const QString amount = redeeming && a.outcome.ok ? addedText(a) : amountText(a);
    const bool valid = a.outcome.ok && a.kind() == VoucherAnswer::Status::Valid;
    bool done = false;
    if (a.outcome.ok && redeeming) {
        m_message = AppLanguage::translate(Tk::voucher_redeemed).replace(QLatin1String("{amount}"), amount);
        m_ok = true;
        done = true;
    } else if (valid) {
        m_message = AppLanguage::translate(Tk::voucher_valid).replace(QLatin1String("{amount}"), amount);
        m_ok = true;
    } else if (a.knownRefusal()) {
        // Whatever `success` says.
        m_message = AppLanguage::translate(QStringLiteral("voucher_") + a.status);
        m_ok = false;
    } else {
        m_message = a.outcome.refusal();
        m_ok = false;
    }
    if (valid && !redeeming) {
        const double rate = CurrencyService::iqdPerUsd();
        m_breakdown = Breakdown{a.valueIqd(rate), a.feeIqd(rate)};
    } else {
        m_breakdown.reset();
    }
    m_running = Action::None;
    if (done) {
        m_code.clear();
        Q_EMIT codeChanged();
    }
    hold.release();
    if (done) Q_EMIT redeemed(amount);
}
