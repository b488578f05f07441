#pragma once

#include <qcoro/qcorotask.h>

#include "account/auth_form.h"

class GetSendaroLink;
class SendaroField;
class ToviraLogo;

// Creates an account: name, address, optional mobile number and password,
// confirmed by the code mailed to the address; then the phone check and the
// shell as the only page.
class SignupScreen : public AuthPage {
    Q_OBJECT
public:
    explicit SignupScreen(QWidget* parent = nullptr);

    AuthField* nameField() const { return m_name; }
    SendaroField* emailField() const { return m_email; }
    PhoneField* phoneField() const { return m_phone; }
    PasswordField* passwordField() const { return m_password; }
    QPushButton* submitButton() const { return m_submit; }
    QPushButton* termsLink() const { return m_terms; }
    void refresh() override;

signals:
    // The back arrow or "sign in", while no sign-up runs; the opener shows
    // the sign-in page.
    void loginWanted();

private:
    QCoro::Task<> submit();
    void backToLogin();

    QPushButton* m_back;
    ToviraLogo* m_logo;
    QLabel* m_appName;
    QLabel* m_title;
    QLabel* m_subtitle;
    AuthField* m_name;
    SendaroField* m_email;
    GetSendaroLink* m_link;
    PhoneField* m_phone;
    PasswordField* m_password;
    ErrorBox* m_errorBox;
    BusyButton* m_submit;
    QLabel* m_termsNote;
    QPushButton* m_terms;
    QLabel* m_haveAccount;
    QPushButton* m_login;
};
