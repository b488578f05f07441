#include "account/phone_required_model.h"

#include <utility>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"

namespace {

class RemotePhone : public PhoneSource {
public:
    QCoro::Task<ProfilePhoneAnswer> profile() override {
        const ApiResult answer = co_await RemoteShopApi::profile();
        co_return readProfilePhone(answer);
    }
    QCoro::Task<AnswerRead::Outcome> savePhone(QString phone) override {
        const ApiResult answer = co_await RemoteShopApi::updatePhone(phone);
        const AnswerRead::Outcome outcome = AnswerRead::outcome(answer);
        const Json& user = JsonRead::at(answer, "user");
        if (outcome.ok && user.is_object()) co_await Session::saveCurrentUser(user);
        co_return outcome;
    }
};

}  // namespace

std::unique_ptr<PhoneSource> PhoneSource::remote() { return std::make_unique<RemotePhone>(); }

PhoneRequiredModel::PhoneRequiredModel(std::unique_ptr<PhoneSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_guard([this] { Q_EMIT changed(); }) {}

void PhoneRequiredModel::submit(const QString& phone) {
    if (busy()) return;
    m_error.clear();
    std::optional<SendGuard::Hold> hold = m_guard.take();
    if (!hold) return;
    run(std::move(*hold), phone);
}

QCoro::Task<> PhoneRequiredModel::run(SendGuard::Hold hold, QString phone) {
    QCoro::Task<AnswerRead::Outcome> request = m_source->savePhone(std::move(phone));
    const AnswerRead::Outcome outcome = co_await m_life(std::move(request));
    if (outcome.ok) {
        // Busy until the page has gone, which the save closes.
        m_kept.emplace(std::move(hold));
        Q_EMIT saved();
        co_return;
    }
    m_error = outcome.messageOr(AppLanguage::translate(Tk::phone_required_failed));
    hold.release();
}
