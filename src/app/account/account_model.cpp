#include "account/account_model.h"

#include <utility>

#include "account/account_answers.h"
#include "core/answer_read.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_answers.h"
#include "core/kyc_state.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"

namespace {

QString avatarOf(const std::optional<SessionUser>& user) {
    if (!user || !user->is_object()) return {};
    const Json& key = JsonRead::at(*user, "avatar");
    return key.is_null() ? QString() : JsonRead::text(key);
}

class RemoteAccount : public AccountSource {
public:
    QCoro::Task<> refreshUser() override { return Session::refreshCurrentUser(); }
    QCoro::Task<KycStatusAnswer> kycStatus() override {
        const ApiResult answer = co_await RemoteShopApi::kycStatus();
        co_return readKycStatus(answer);
    }
    QCoro::Task<std::optional<QString>> updateProfile(QString name, std::optional<QString> password) override {
        co_return co_await Session::updateProfile(Session::getCurrentUserEmail(), name, password);
    }
    QCoro::Task<AvatarAnswer> setAvatar(QByteArray image, QString fileName) override {
        const ApiResult answer = co_await RemoteShopApi::setAvatar(image, fileName);
        co_return readAvatar(answer);
    }
    QCoro::Task<AvatarAnswer> removeAvatar() override {
        const ApiResult answer = co_await RemoteShopApi::removeAvatar();
        co_return readAvatar(answer);
    }
    QCoro::Task<> storeAvatar(QString key) override {
        std::optional<SessionUser> user = Session::getCurrentUser();
        if (!user) co_return;
        (*user)["avatar"] = JsonRead::utf8(key);
        co_await Session::saveCurrentUser(*user);
    }
    QCoro::Task<AnswerRead::Outcome> deleteAccount() override {
        const ApiResult answer = co_await RemoteShopApi::deleteAccount();
        co_return AnswerRead::outcome(answer);
    }
    QCoro::Task<> logout() override { co_await Session::logout(); }
    QString avatarKey() override { return avatarOf(Session::getCurrentUser()); }
};

}  // namespace

std::unique_ptr<AccountSource> AccountSource::remote() { return std::make_unique<RemoteAccount>(); }

AccountModel::FormErrors AccountModel::check(const QString& name, const QString& email, const QString& password) {
    FormErrors e;
    if (name.trimmed().isEmpty()) e.name = Tk::error_enter_name;
    const QString mail = email.trimmed();
    if (mail.isEmpty()) e.email = Tk::error_enter_email;
    else if (!mail.contains(QLatin1Char('@'))) e.email = Tk::error_enter_valid_email;
    if (password.size() > 0 && password.size() < 6) e.password = Tk::error_password_length;
    return e;
}

AccountModel::AccountModel(std::unique_ptr<AccountSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_saving([this] { Q_EMIT changed(); }),
      m_photo([this] { Q_EMIT changed(); }),
      m_deleting([this] { Q_EMIT changed(); }),
      m_avatarKey(m_source->avatarKey()) {}

void AccountModel::load() {
    runProfile();
    loadStatus();
}

void AccountModel::loadStatus() { runStatus(); }

QCoro::Task<> AccountModel::runProfile() {
    co_await m_life(m_source->refreshUser());
    m_avatarKey = m_source->avatarKey();
    Q_EMIT changed();
}

QCoro::Task<> AccountModel::runStatus() {
    QCoro::Task<KycStatusAnswer> request = m_source->kycStatus();
    const KycStatusAnswer a = co_await m_life(std::move(request));
    KycState::set(a.status);
}

void AccountModel::save(const QString& name, const QString& password) {
    std::optional<SendGuard::Hold> hold = m_saving.take();
    if (!hold) return;
    m_error.clear();
    m_success.clear();
    Q_EMIT changed();
    // Measured with its blanks, sent without them.
    const QString trimmed = password.trimmed();
    runSave(std::move(*hold), name.trimmed(), trimmed.isEmpty() ? std::nullopt : std::optional(trimmed));
}

QCoro::Task<> AccountModel::runSave(SendGuard::Hold hold, QString name, std::optional<QString> password) {
    const std::optional<QString> failed =
        co_await m_life(m_source->updateProfile(std::move(name), std::move(password)));
    if (failed) m_error = *failed;
    else m_success = AppLanguage::translate(Tk::profile_updated);
    const bool done = !failed;
    hold.release();
    if (done) Q_EMIT saved();
}

void AccountModel::setAvatar(QByteArray image, QString fileName) {
    std::optional<SendGuard::Hold> hold = m_photo.take();
    if (!hold) return;
    runAvatar(std::move(*hold), m_source->setAvatar(std::move(image), std::move(fileName)), false);
}

void AccountModel::removeAvatar() {
    std::optional<SendGuard::Hold> hold = m_photo.take();
    if (!hold) return;
    runAvatar(std::move(*hold), m_source->removeAvatar(), true);
}

QCoro::Task<> AccountModel::runAvatar(SendGuard::Hold hold, QCoro::Task<AvatarAnswer> request, bool removing) {
    const AvatarAnswer a = co_await m_life(std::move(request));
    QString told;
    if (a.outcome.ok) {
        co_await m_life(m_source->storeAvatar(a.key));
        m_avatarKey = a.key;
        told = AppLanguage::translate(removing ? Tk::photo_removed : Tk::photo_saved);
    } else {
        told = a.outcome.refusal();
    }
    hold.release();
    Q_EMIT notice(told);
}

void AccountModel::deleteAccount() {
    std::optional<SendGuard::Hold> hold = m_deleting.take();
    if (!hold) return;
    runDelete(std::move(*hold));
}

QCoro::Task<> AccountModel::runDelete(SendGuard::Hold hold) {
    QCoro::Task<AnswerRead::Outcome> request = m_source->deleteAccount();
    const AnswerRead::Outcome outcome = co_await m_life(std::move(request));
    if (outcome.ok) {
        co_await m_life(m_source->logout());
        // Busy until the page has gone: the sign-in page takes its place.
        m_deleted.emplace(std::move(hold));
        Q_EMIT deleted();
        co_return;
    }
    hold.release();
    Q_EMIT notice(outcome.refusal());
}
