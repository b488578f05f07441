#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

#include "theme/titled_page.h"

class AccountModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ProgressCircle;
class UserAvatar;
class AccountSection;
class ExpandBox;
class PinSettingsCard;

// The signed-in user's account: the profile card with the picture, the
// identity chip and the edit form, then the settings sections, logout and
// the deletion of the account. It draws an `AccountModel` (made on the
// backend when none is given), which it owns.
class AccountScreen : public TitledPage {
    Q_OBJECT
public:
    explicit AccountScreen(QWidget* parent = nullptr);
    explicit AccountScreen(AccountModel* model, QWidget* parent = nullptr);

    // The wallet pages this page opens live above it; the root hands them in.
    using SendMoneyPage = std::function<QWidget*()>;
    using MyQrCodePage = std::function<QWidget*(qint64 userId, const QString& name, const QString& email)>;
    static void setSendMoneyPage(SendMoneyPage make);
    static void setMyQrCodePage(MyQrCodePage make);

    // The upload name of a picked picture: the file's base name without
    // quotes or control characters, always ending in ".jpg" because the
    // picture is re-encoded; "avatar.jpg" when nothing is left.
    static QString uploadNameFor(const QString& path);

    AccountModel* model() const { return m_model; }
    QString avatarKey() const;
    bool isEditing() const { return m_editing; }
    ExpandBox* editArea() const { return m_editArea; }
    bool isSectionOpen(const QString& key) const { return m_open.value(key); }
    void refresh() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildProfileCard();
    QWidget* buildEditForm(QWidget* parent);
    QWidget* buildPrefs();
    QWidget* buildTools();
    QWidget* buildHelp();
    AccountSection* addSection(const QString& key, int icon, const QColor& colour, QWidget* content);
    void placeAvatar();
    void setEditing(bool on);
    bool validate();
    void refreshChip();
    void refreshForm();
    void placePasswordHint();

    void save();
    QCoro::Task<> changePhoto();
    QCoro::Task<> openKyc();
    QCoro::Task<> changeLanguage(QString code);
    void openMyQrCode();
    void launchUri(const QString& link);
    QCoro::Task<> logout();
    QCoro::Task<> confirmDeleteAccount();
    void toast(const QString& text);

    AccountModel* m_model;
    bool m_editing = false;
    bool m_passwordHidden = true;
    QHash<QString, bool> m_open;

    QWidget* m_card = nullptr;
    QPushButton* m_avatarButton = nullptr;
    QPointer<UserAvatar> m_avatar;
    ProgressCircle* m_avatarSpinner = nullptr;
    QLabel* m_nameLine = nullptr;
    QLabel* m_emailLine = nullptr;
    QPushButton* m_chip = nullptr;
    QPushButton* m_editToggle = nullptr;
    ExpandBox* m_editArea = nullptr;
    QWidget* m_form = nullptr;
    QLabel* m_photoHint = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QLabel* m_emailLabel = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_emailHint = nullptr;
    QLabel* m_emailError = nullptr;
    QLabel* m_passwordLabel = nullptr;
    // The new password's hint: inside the empty field while it fits there,
    // else in full under it.
    QLabel* m_passwordHint = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_eye = nullptr;
    QLabel* m_passwordError = nullptr;
    QLabel* m_errorBox = nullptr;
    QLabel* m_successBox = nullptr;
    QPushButton* m_save = nullptr;
    QList<AccountSection*> m_sections;
    QLabel* m_languageTitle = nullptr;
    QComboBox* m_language = nullptr;
    QLabel* m_currencyTitle = nullptr;
    QComboBox* m_currency = nullptr;
    PinSettingsCard* m_pinCard = nullptr;
    QList<QPair<QPushButton*, QString>> m_rows;
    QLabel* m_contactHint = nullptr;
    QPushButton* m_logout = nullptr;
    QPushButton* m_delete = nullptr;
    ProgressCircle* m_deleteSpinner = nullptr;
};
