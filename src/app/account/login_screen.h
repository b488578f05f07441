#pragma once

#include "toolkit/view.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in page. In its session-ended form it opens with the
// "session_ended" text in its error area.
class LoginScreen : public View {
    Q_OBJECT
public:
    explicit LoginScreen(bool sessionEnded = false, QWidget* parent = nullptr);

    bool sessionEnded() const { return m_sessionEnded; }
    QString errorText() const;
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void takeSurroundings();

    bool m_sessionEnded;
    bool m_surroundingsRead = false;
    bool m_busy = false;
    QString m_error;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLabel* m_errorLabel;
    QPushButton* m_submit;
};
