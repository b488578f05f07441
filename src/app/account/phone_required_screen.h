#pragma once

#include <qcoro/qcorotask.h>

#include "account/auth_form.h"

class PhoneRequiredModel;
class ToviraLogo;

// The page that asks a signed-in account for its mobile number. The back
// action cannot close it; only a saved number does. Enter saves.
class PhoneRequiredScreen : public FlowFrame {
    Q_OBJECT
public:
    // Made on the backend when no model is given.
    explicit PhoneRequiredScreen(PhoneRequiredModel* model = nullptr, QWidget* parent = nullptr);

    QString errorText() const;
    bool busy() const;
    PhoneRequiredModel* model() const { return m_model; }
    PhoneField* phoneField() const { return m_phone; }
    QPushButton* submitButton() const { return m_submit; }
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void submit();
    void onSaved();

    PhoneRequiredModel* m_model;
    ToviraLogo* m_logo;
    QLabel* m_title;
    QLabel* m_subtitle;
    PhoneField* m_phone;
    QLabel* m_errorLabel;
    BusyButton* m_submit;
};

// Makes sure the signed-in account has a phone number: when the profile
// answer shows none and `context` is still shown, the phone page opens as a
// full-screen dialog on its navigator and this completes when it closes. In
// every other case it completes at once without showing anything.
QCoro::Task<> ensurePhoneOnAccount(QWidget* context);
