#include "account/forgot_password_model.h"

#include <utility>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"

namespace {

class RemoteForgotPassword : public ForgotPasswordSource {
public:
    QCoro::Task<EmailCodeAnswer> reset(QString address, QString password, QString code) override {
        QCoro::Task<EmailCodeAnswer> request =
            readEmailCode(RemoteShopApi::resetPassword(address, password, code));
        co_return co_await std::move(request);
    }
};

// Holds the source until the answer has come, whoever else lets it go.
QCoro::Task<EmailCodeAnswer> sendWith(std::shared_ptr<ForgotPasswordSource> source, QString address,
                                      QString password, QString code) {
    QCoro::Task<EmailCodeAnswer> request = source->reset(address, password, code);
    co_return co_await std::move(request);
}

}  // namespace

std::unique_ptr<ForgotPasswordSource> ForgotPasswordSource::remote() {
    return std::make_unique<RemoteForgotPassword>();
}

std::optional<TextKey> ForgotPasswordModel::passwordError(const QString& password) {
    if (password.size() < kPasswordMin) return Tk::error_password_8;
    return std::nullopt;
}

std::optional<TextKey> ForgotPasswordModel::repeatError(const QString& password, const QString& repeat) {
    if (repeat != password) return Tk::error_passwords_differ;
    return std::nullopt;
}

ForgotPasswordModel::ForgotPasswordModel(std::unique_ptr<ForgotPasswordSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_guard([this] { Q_EMIT changed(); }) {}

void ForgotPasswordModel::submit(const QString& address, const QString& password) {
    if (!m_steps.confirm || busy()) return;
    m_error.clear();
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    run(std::move(*hold), address, password);
}

QCoro::Task<> ForgotPasswordModel::run(SendGuard::Hold hold, QString address, QString password) {
    // A named action: g++ 12 destroys a lambda temporary in a co_await
    // expression while the callee still holds it.
    const ForgotPasswordSteps::Send send = [source = m_source, address, password](const QString& code) {
        return sendWith(source, address, password, code);
    };
    QCoro::Task<std::optional<QString>> confirm = m_steps.confirm(address, send);
    const std::optional<QString> failed = co_await m_life(std::move(confirm));
    if (failed) m_error = *failed;
    hold.release();
    if (!failed) Q_EMIT passwordChanged();
}
