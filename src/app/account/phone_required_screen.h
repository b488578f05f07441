#pragma once

#include <qcoro/qcorotask.h>

#include "toolkit/view.h"

class QLabel;

// The page that asks a signed-in account for its mobile number.
class PhoneRequiredScreen : public View {
    Q_OBJECT
public:
    explicit PhoneRequiredScreen(QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

// Makes sure the signed-in account has a phone number: when the profile
// answer shows none and `context` is still shown, the phone page opens as a
// full-screen dialog on its navigator and this completes when it closes. In
// every other case it completes at once without showing anything.
QCoro::Task<> ensurePhoneOnAccount(QWidget* context);
