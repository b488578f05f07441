#include "account/signup_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "account/account_routes.h"
#include "account/email_pin_dialog.h"
#include "account/sendaro_field.h"
#include "account/terms_screen.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/session.h"
#include "core/settings.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

namespace {

void openTerms(QWidget* from) {
    if (Navigator* nav = Navigator::of(from))
        nav->push(new TermsScreen, RouteOptions{QStringLiteral("terms"), {}});
}

}  // namespace

SignupScreen::SignupScreen(QWidget* parent) : AuthPage(220, parent) {
    setObjectName(QStringLiteral("signup_screen"));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(Theme::space(Space::Gap));
    m_back = textButton(QStringLiteral("signup_back"), this);
    m_back->setFixedSize(44, 44);
    bar->addWidget(m_back);
    m_logo = new ToviraLogo(40, this);
    bar->addWidget(m_logo);
    m_appName = label(QStringLiteral("signup_app_name"), this);
    Theme::text(m_appName, TextRole::PageTitle, ColorRole::OnBrand);
    m_appName->setWordWrap(false);
    bar->addWidget(m_appName, 1);
    head()->addLayout(bar);
    head()->addSpacing(Theme::space(Space::Section));

    QWidget* c = cardWidget();
    m_title = label(QStringLiteral("signup_title"), c);
    Theme::text(m_title, TextRole::AuthTitle, ColorRole::Ink);
    card()->addWidget(m_title);
    m_subtitle = label(QStringLiteral("signup_subtitle"), c);
    Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    card()->addWidget(m_subtitle);
    m_name = new AuthField(QStringLiteral("signup_name"), Glyph::Person, c);
    m_name->setCheck([](const QString& text) {
        return text.trimmed().isEmpty() ? AppLanguage::translate(Tk::error_enter_name) : QString();
    });
    card()->addWidget(m_name);
    m_email = new SendaroField(QStringLiteral("signup_email"), c);
    card()->addWidget(m_email);
    m_link = new GetSendaroLink(c);
    card()->addWidget(m_link);
    m_phone = new PhoneField(QStringLiteral("signup_phone"), false, c);
    card()->addWidget(m_phone);
    m_password = new PasswordField(QStringLiteral("signup_password"), c);
    m_password->setCheck([](const QString& text) {
        if (text.isEmpty()) return AppLanguage::translate(Tk::error_enter_password_signup);
        if (text.size() < 6) return AppLanguage::translate(Tk::error_password_length);
        return QString();
    });
    connect(m_password, &PasswordField::eyeClicked, this,
            [this] { m_password->setObscured(!m_password->obscured()); });
    card()->addWidget(m_password);
    m_errorBox = new ErrorBox(QStringLiteral("signup_error"), c);
    card()->addWidget(m_errorBox);
    m_submit = new BusyButton(QStringLiteral("signup_submit"), c);
    card()->addWidget(m_submit);
    auto* note = new QHBoxLayout;
    note->setSpacing(Theme::space(Space::Tight));
    note->addStretch(1);
    m_termsNote = label(QStringLiteral("signup_terms_note"), c);
    Theme::text(m_termsNote, TextRole::Hint, ColorRole::Muted);
    note->addWidget(m_termsNote);
    m_terms = textButton(QStringLiteral("signup_terms"), c);
    Theme::text(m_terms, TextRole::Chip);
    note->addWidget(m_terms);
    note->addStretch(1);
    card()->addLayout(note);

    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Hair));
    row->addStretch(1);
    m_haveAccount = label(QStringLiteral("signup_have_account"), this);
    Theme::text(m_haveAccount, TextRole::Subtitle, ColorRole::Muted);
    m_haveAccount->setWordWrap(false);
    row->addWidget(m_haveAccount);
    m_login = textButton(QStringLiteral("signup_login"), this);
    Theme::text(m_login, TextRole::Action);
    row->addWidget(m_login);
    row->addStretch(1);
    foot()->addLayout(row);

    connect(m_back, &QPushButton::clicked, this, [this] { backToLogin(); });
    connect(m_login, &QPushButton::clicked, this, [this] { backToLogin(); });
    connect(m_terms, &QPushButton::clicked, this, [this] { openTerms(this); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Enter submits nothing here; it moves on through the form.
    setFields({m_name->edit(), m_email->edit(), m_phone->dialList(), m_phone->edit(), m_password->edit()},
              m_submit);
    connect(m_phone, &PhoneField::dialCodeChanged, this, [this] {
        if (!m_phone->errorText().isEmpty()) m_phone->validate();
    });
    refresh();
}

void SignupScreen::backToLogin() {
    if (!m_busy) emit loginWanted();
}

QCoro::Task<> SignupScreen::submit() {
    if (m_busy) co_return;
    bool ok = m_name->validate();
    ok = m_email->validate() && ok;
    ok = m_phone->validate() && ok;
    ok = m_password->validate() && ok;
    if (!ok) co_return;
    QPointer<SignupScreen> self(this);
    startBusy();
    const QString address = sendaroAddress(m_email->text()).value_or(QString());
    const QString name = m_name->text().trimmed();
    const QString password = m_password->text();
    const QString phone = m_phone->phone();
    // A named action: g++ 12 destroys a lambda temporary in a co_await
    // expression while the callee still holds it.
    const EmailCodeAction send = [address, name, password,
                                  phone](const QString& code) -> QCoro::Task<EmailCodeAnswer> {
        QCoro::Task<EmailCodeAnswer> request =
            readEmailCode(Session::signupRequest(address, code, name, password, phone));
        co_return co_await std::move(request);
    };
    const std::optional<QString> failed =
        co_await signupWithEmailPin(this, send, address, Settings::get(Setting::Locale));
    if (!self || !StartStyles::onStack(this)) co_return;
    // Busy until the shell takes over.
    if (failed) failBusy(*failed);
    else co_await AccountRoutes::enterAccount(this);
}

void SignupScreen::refresh() {
    AuthPage::refresh();
    m_back->setIcon(QIcon(glyphPixmap(Glyph::Back, Qt::white, 22, 2.0, layoutDirection() == Qt::RightToLeft)));
    m_back->setIconSize(QSize(22, 22));
    m_appName->setText(AppLanguage::translate(Tk::app_name));
    m_title->setText(AppLanguage::translate(Tk::create_account));
    m_subtitle->setText(AppLanguage::translate(Tk::signup_subtitle_sendaro));
    m_name->setLabel(AppLanguage::translate(Tk::full_name));
    m_password->setLabel(AppLanguage::translate(Tk::password));
    m_errorBox->setError(m_error);
    m_submit->setBusy(m_busy, AppLanguage::translate(Tk::create_account_btn));
    m_termsNote->setText(AppLanguage::translate(Tk::signup_terms_note));
    m_terms->setText(AppLanguage::translate(Tk::terms_title));
    m_haveAccount->setText(AppLanguage::translate(Tk::have_account));
    m_login->setText(AppLanguage::translate(Tk::login));
    m_link->updateGeometry();
}
