#include "account/login_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"

using StartStyles::setTextColor;

LoginScreen::LoginScreen(bool sessionEnded, QWidget* parent) : View(parent), m_sessionEnded(sessionEnded) {
    setObjectName(QStringLiteral("login_screen"));
    setAutoFillBackground(true);
    m_title = StartStyles::plainLabel(QStringLiteral("login_title"), this);
    m_subtitle = StartStyles::plainLabel(QStringLiteral("login_subtitle"), this);
    m_subtitle->setWordWrap(true);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("login_email"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("login_password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_errorLabel = StartStyles::plainLabel(QStringLiteral("login_error"), this);
    m_errorLabel->setWordWrap(true);
    m_submit = new QPushButton(this);
    m_submit->setObjectName(QStringLiteral("login_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    // Signing in comes with the sign-in screens; this page only holds the form.
    m_submit->setEnabled(false);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 48, 24, 24);
    col->setSpacing(12);
    col->addWidget(m_title);
    col->addWidget(m_subtitle);
    col->addSpacing(12);
    col->addWidget(m_email);
    col->addWidget(m_password);
    col->addWidget(m_errorLabel);
    col->addWidget(m_submit);
    col->addStretch(1);
    refresh();
}

QString LoginScreen::errorText() const { return m_error; }

void LoginScreen::showEvent(QShowEvent* e) {
    takeSurroundings();
    View::showEvent(e);
}

void LoginScreen::takeSurroundings() {
    if (m_surroundingsRead) return;
    m_surroundingsRead = true;
    // Once, in the language of that moment, and never over another message.
    if (m_sessionEnded && m_error.isEmpty() && !m_busy) {
        m_error = AppLanguage::translate(Tk::session_ended);
        refresh();
    }
}

void LoginScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::login));
    m_title->setFont(StartStyles::font(28, 900));
    setTextColor(m_title, ToviraTheme::ink());
    m_subtitle->setText(AppLanguage::translate(Tk::login_subtitle));
    m_subtitle->setFont(StartStyles::font(14, 500));
    setTextColor(m_subtitle, ToviraTheme::muted());
    m_email->setPlaceholderText(AppLanguage::translate(Tk::email));
    m_password->setPlaceholderText(AppLanguage::translate(Tk::password));
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_errorLabel->setFont(StartStyles::font(13, 600));
    setTextColor(m_errorLabel, QColor(0xDC, 0x26, 0x26));
    m_submit->setText(AppLanguage::translate(Tk::login));
    View::refresh();
}
