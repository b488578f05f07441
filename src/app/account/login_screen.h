#pragma once

#include <qcoro/qcorotask.h>

#include "account/auth_form.h"

class GetSendaroLink;
class SendaroField;
class ToviraLogo;

// The sign-in page. In its session-ended form it opens with the
// "session_ended" text in its error box. A sign-in makes sure the account
// has a phone number, then leaves the shell as the only page.
class LoginScreen : public AuthPage {
    Q_OBJECT
public:
    explicit LoginScreen(bool sessionEnded = false, QWidget* parent = nullptr);

    bool sessionEnded() const { return m_sessionEnded; }
    SendaroField* emailField() const { return m_email; }
    PasswordField* passwordField() const { return m_password; }
    QPushButton* submitButton() const { return m_submit; }
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void takeSurroundings();
    QCoro::Task<> submit();

    bool m_sessionEnded;
    ToviraLogo* m_logo;
    QLabel* m_name;
    QLabel* m_tagline;
    QLabel* m_title;
    QLabel* m_subtitle;
    SendaroField* m_email;
    PasswordField* m_password;
    QPushButton* m_forgot;
    ErrorBox* m_errorBox;
    BusyButton* m_submit;
    GetSendaroLink* m_link;
    QLabel* m_noAccount;
    QPushButton* m_signUp;
};
