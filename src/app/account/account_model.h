#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "account/account_answers.h"
#include "core/kyc_answers.h"
#include "core/text_key.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"

// Where the account page's requests go; tests hand it a fake.
class AccountSource {
public:
    virtual ~AccountSource() = default;
    // The signed-in user read again from the backend into the session.
    virtual QCoro::Task<> refreshUser() = 0;
    virtual QCoro::Task<KycStatusAnswer> kycStatus() = 0;
    // The refusal's text, or nothing once saved.
    virtual QCoro::Task<std::optional<QString>> updateProfile(QString name, std::optional<QString> password) = 0;
    virtual QCoro::Task<AvatarAnswer> setAvatar(QByteArray image, QString fileName) = 0;
    virtual QCoro::Task<AvatarAnswer> removeAvatar() = 0;
    // Keeps the new picture's key on the stored user.
    virtual QCoro::Task<> storeAvatar(QString key) = 0;
    virtual QCoro::Task<AnswerRead::Outcome> deleteAccount() = 0;
    virtual QCoro::Task<> logout() = 0;
    // The stored user's picture key; empty when none.
    virtual QString avatarKey() = 0;

    // The backend through RemoteShopApi and the session store.
    static std::unique_ptr<AccountSource> remote();
};

// The profile behind the account page: the picture's key, the profile save,
// the picture's change or removal and the account's deletion, each busy from
// its press until its answer is handled, with the save's red or green line.
// Texts for a snack bar come through `notice`.
class AccountModel : public QObject {
    Q_OBJECT
public:
    // The form's checks, each the text key of its refusal.
    struct FormErrors {
        std::optional<TextKey> name;
        std::optional<TextKey> email;
        std::optional<TextKey> password;
        bool ok() const { return !name && !email && !password; }
    };
    // Name and e-mail trimmed; the password measured as typed, since sign-in
    // sends it exactly as typed: empty, or at least 6.
    static FormErrors check(const QString& name, const QString& email, const QString& password);

    explicit AccountModel(std::unique_ptr<AccountSource> source = AccountSource::remote(),
                          QObject* parent = nullptr);

    const QString& avatarKey() const { return m_avatarKey; }
    bool isSaving() const { return m_saving.busy(); }
    bool isPhotoBusy() const { return m_photo.busy(); }
    bool isDeleting() const { return m_deleting.busy(); }
    const QString& error() const { return m_error; }
    const QString& success() const { return m_success; }

    // The profile and the identity status, read again; neither is awaited.
    void load();
    // The identity status alone, into KycState.
    void loadStatus();
    // The name trimmed; a password of blanks alone is no new password.
    void save(const QString& name, const QString& password);
    void setAvatar(QByteArray image, QString fileName);
    void removeAvatar();
    void deleteAccount();

Q_SIGNALS:
    void changed();
    // A save went through: the password field is emptied.
    void saved();
    void notice(const QString& text);
    // The account is gone and signed out.
    void deleted();

private:
    QCoro::Task<> runProfile();
    QCoro::Task<> runStatus();
    QCoro::Task<> runSave(SendGuard::Hold hold, QString name, std::optional<QString> password);
    QCoro::Task<> runAvatar(SendGuard::Hold hold, QCoro::Task<AvatarAnswer> request, bool removing);
    QCoro::Task<> runDelete(SendGuard::Hold hold);

    Lifeline m_life;
    std::unique_ptr<AccountSource> m_source;
    // The deletion's hold once the account is gone, kept until the page goes;
    // before the guards, so it gives nothing back as the model goes.
    std::optional<SendGuard::Hold> m_deleted;
    SendGuard m_saving;
    SendGuard m_photo;
    SendGuard m_deleting;
    QString m_avatarKey;
    QString m_error;
    QString m_success;
};
