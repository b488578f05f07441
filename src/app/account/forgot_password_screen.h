#pragma once

#include "account/auth_form.h"

class ForgotPasswordModel;
class GetSendaroLink;
class SendaroField;

// Sets a new password through the code mailed to the address; it signs
// nobody in and closes back to the sign-in page on success.
class ForgotPasswordScreen : public AuthPage {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit ForgotPasswordScreen(QString initialEmail, ForgotPasswordModel* model = nullptr,
                                  QWidget* parent = nullptr);

    QString initialEmail() const { return m_initialEmail; }
    SendaroField* emailField() const { return m_email; }
    PasswordField* passwordField() const { return m_password; }
    PasswordField* repeatField() const { return m_repeat; }
    QPushButton* submitButton() const { return m_submit; }
    ForgotPasswordModel* model() const { return m_model; }
    void refresh() override;

private:
    void submit();
    void onModelChanged();
    void onPasswordChanged();

    QString m_initialEmail;
    ForgotPasswordModel* m_model;
    QPushButton* m_back;
    QLabel* m_pageTitle;
    QLabel* m_key;
    QLabel* m_hint;
    SendaroField* m_email;
    PasswordField* m_password;
    PasswordField* m_repeat;
    ErrorBox* m_errorBox;
    BusyButton* m_submit;
    GetSendaroLink* m_link;
};
