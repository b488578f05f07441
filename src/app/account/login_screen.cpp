#include "account/login_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "account/account_routes.h"
#include "account/forgot_password_screen.h"
#include "account/sendaro_field.h"
#include "account/signup_screen.h"
#include "core/app_language.h"
#include "core/session.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

LoginScreen::LoginScreen(bool sessionEnded, QWidget* parent)
    : AuthPage(260, parent), m_sessionEnded(sessionEnded) {
    setObjectName(QStringLiteral("login_screen"));
    head()->addSpacing(Theme::space(Space::Roomy));
    m_logo = new ToviraLogo(76, this);
    head()->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_name = label(QStringLiteral("login_app_name"), this);
    Theme::text(m_name, TextRole::BrandName, ColorRole::OnBrand);
    m_name->setAlignment(Qt::AlignCenter);
    head()->addWidget(m_name);
    m_tagline = label(QStringLiteral("login_tagline"), this);
    Theme::text(m_tagline, TextRole::Subtitle, ColorRole::OnBrandSoft);
    m_tagline->setAlignment(Qt::AlignCenter);
    head()->addWidget(m_tagline);
    head()->addSpacing(Theme::space(Space::Gap));

    QWidget* c = cardWidget();
    m_title = label(QStringLiteral("login_title"), c);
    Theme::text(m_title, TextRole::AuthTitle, ColorRole::Ink);
    card()->addWidget(m_title);
    m_subtitle = label(QStringLiteral("login_subtitle"), c);
    Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    card()->addWidget(m_subtitle);
    card()->addSpacing(Theme::space(Space::Tight));
    m_email = new SendaroField(QStringLiteral("login_email"), c);
    card()->addWidget(m_email);
    m_password = new PasswordField(QStringLiteral("login_password"), c);
    m_password->setCheck([](const QString& text) {
        // Blanks are a password too; only nothing at all is refused.
        return text.isEmpty() ? AppLanguage::translate(Tk::error_enter_password) : QString();
    });
    connect(m_password, &PasswordField::eyeClicked, this,
            [this] { m_password->setObscured(!m_password->obscured()); });
    card()->addWidget(m_password);
    m_forgot = textButton(QStringLiteral("login_forgot"), c);
    Theme::text(m_forgot, TextRole::Label);
    card()->addWidget(m_forgot, 0, Qt::AlignTrailing);
    m_errorBox = new ErrorBox(QStringLiteral("login_error"), c);
    card()->addWidget(m_errorBox);
    m_submit = new BusyButton(QStringLiteral("login_submit"), c);
    card()->addWidget(m_submit);
    m_link = new GetSendaroLink(c);
    card()->addWidget(m_link);

    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Hair));
    row->addStretch(1);
    m_noAccount = label(QStringLiteral("login_no_account"), this);
    Theme::text(m_noAccount, TextRole::Subtitle, ColorRole::Muted);
    m_noAccount->setWordWrap(false);
    row->addWidget(m_noAccount);
    m_signUp = textButton(QStringLiteral("login_sign_up"), this);
    Theme::text(m_signUp, TextRole::Action);
    row->addWidget(m_signUp);
    row->addStretch(1);
    foot()->addLayout(row);

    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Enter submits nothing here; it moves on through the form.
    setFields({m_email->edit(), m_password->edit()}, m_submit);
    connect(m_forgot, &QPushButton::clicked, this, [this] {
        if (m_busy) return;
        if (Navigator* nav = Navigator::of(this))
            nav->push(new ForgotPasswordScreen(m_email->text()),
                      RouteOptions{QStringLiteral("forgot_password"), {}});
    });
    connect(m_signUp, &QPushButton::clicked, this, [this] {
        if (m_busy) return;
        Navigator* nav = Navigator::of(this);
        if (!nav) return;
        auto* signup = new SignupScreen;
        connect(signup, &SignupScreen::loginWanted, signup, [signup] {
            if (Navigator* n = Navigator::of(signup))
                n->replace(signup, new LoginScreen(false), RouteOptions{QStringLiteral("login"), {}});
        });
        nav->replace(this, signup, RouteOptions{QStringLiteral("signup"), {}});
    });
    refresh();
}

void LoginScreen::showEvent(QShowEvent* e) {
    takeSurroundings();
    AuthPage::showEvent(e);
}

void LoginScreen::changeEvent(QEvent* e) {
    // A new language or palette renews the surroundings.
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::LayoutDirectionChange)
        takeSurroundings();
    AuthPage::changeEvent(e);
}

void LoginScreen::takeSurroundings() {
    // Never over another message, nor while a sign-in runs.
    if (!m_sessionEnded || !m_error.isEmpty() || m_busy) return;
    m_error = AppLanguage::translate(Tk::session_ended);
    refresh();
}

QCoro::Task<> LoginScreen::submit() {
    if (m_busy) co_return;
    const bool emailOk = m_email->validate();
    const bool passwordOk = m_password->validate();
    if (!emailOk || !passwordOk) co_return;
    QPointer<LoginScreen> self(this);
    startBusy();
    const QString address = sendaroAddress(m_email->text()).value_or(QString());
    const std::optional<QString> failed = co_await Session::login(address, m_password->text());
    if (!self || !StartStyles::onStack(this)) co_return;
    // Busy until the shell takes over.
    if (failed) failBusy(*failed);
    else co_await AccountRoutes::enterAccount(this);
}

void LoginScreen::refresh() {
    AuthPage::refresh();
    m_name->setText(AppLanguage::translate(Tk::app_name));
    m_tagline->setText(AppLanguage::translate(Tk::tagline));
    m_title->setText(AppLanguage::translate(Tk::welcome_back));
    m_subtitle->setText(AppLanguage::translate(Tk::login_subtitle_sendaro));
    m_password->setLabel(AppLanguage::translate(Tk::password));
    m_forgot->setText(AppLanguage::translate(Tk::forgot_password));
    m_errorBox->setError(m_error);
    m_submit->setBusy(m_busy, AppLanguage::translate(Tk::login));
    m_noAccount->setText(AppLanguage::translate(Tk::no_account));
    m_signUp->setText(AppLanguage::translate(Tk::sign_up));
    m_link->updateGeometry();
    m_link->update();
}
