#include "account/forgot_password_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "account/email_pin_dialog.h"
#include "account/sendaro_field.h"
#include "core/app_language.h"
#include "core/remote_shop_api.h"
#include "core/settings.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"

ForgotPasswordScreen::ForgotPasswordScreen(QString initialEmail, QWidget* parent)
    : AuthPage(220, parent), m_initialEmail(std::move(initialEmail)) {
    setObjectName(QStringLiteral("forgot_password_screen"));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(Theme::space(Space::Small));
    m_back = textButton(QStringLiteral("forgot_back"), this);
    m_back->setFixedSize(44, 44);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_busy) return;
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    bar->addWidget(m_back);
    m_pageTitle = label(QStringLiteral("forgot_title"), this);
    Theme::text(m_pageTitle, TextRole::PageTitle, ColorRole::OnBrand);
    bar->addWidget(m_pageTitle, 1);
    head()->addLayout(bar);
    head()->addSpacing(Theme::space(Space::Vast));

    QWidget* c = cardWidget();
    m_key = StartStyles::plainLabel(QStringLiteral("forgot_key"), c);
    m_key->setFixedSize(56, 56);
    m_key->setAlignment(Qt::AlignCenter);
    card()->addWidget(m_key, 0, Qt::AlignHCenter);
    m_hint = label(QStringLiteral("forgot_hint"), c);
    Theme::text(m_hint, TextRole::Subtitle, ColorRole::Muted);
    m_hint->setAlignment(Qt::AlignCenter);
    card()->addWidget(m_hint);
    m_email = new SendaroField(QStringLiteral("forgot_email"), c);
    m_email->edit()->setText(m_initialEmail);
    card()->addWidget(m_email);
    m_password = new PasswordField(QStringLiteral("forgot_password"), c);
    m_password->setCheck([](const QString& text) {
        return text.size() < 8 ? AppLanguage::translate(Tk::error_password_8) : QString();
    });
    card()->addWidget(m_password);
    m_repeat = new PasswordField(QStringLiteral("forgot_repeat"), c);
    m_repeat->setCheck([this](const QString& text) {
        return text == m_password->text() ? QString() : AppLanguage::translate(Tk::error_passwords_differ);
    });
    card()->addWidget(m_repeat);
    // One eye for both fields.
    for (PasswordField* f : {m_password, m_repeat})
        connect(f, &PasswordField::eyeClicked, this, [this] {
            const bool hide = !m_password->obscured();
            m_password->setObscured(hide);
            m_repeat->setObscured(hide);
        });
    m_errorBox = new ErrorBox(QStringLiteral("forgot_error"), c);
    card()->addWidget(m_errorBox);
    m_submit = new BusyButton(QStringLiteral("forgot_submit"), c);
    card()->addWidget(m_submit);
    m_link = new GetSendaroLink(c);
    card()->addWidget(m_link);

    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Enter submits nothing here; it moves on through the form.
    setFields({m_email->edit(), m_password->edit(), m_repeat->edit()}, m_submit);
    refresh();
}

QCoro::Task<> ForgotPasswordScreen::submit() {
    if (m_busy) co_return;
    bool ok = m_email->validate();
    ok = m_password->validate() && ok;
    ok = m_repeat->validate() && ok;
    if (!ok) co_return;
    QPointer<ForgotPasswordScreen> self(this);
    const QString address = sendaroAddress(m_email->text()).value_or(QString());
    const QString password = m_password->text();
    startBusy();
    // A named action: g++ 12 destroys a lambda temporary in a co_await
    // expression while the callee still holds it.
    const EmailCodeAction send = [address, password](const QString& code) -> QCoro::Task<Json> {
        co_return co_await RemoteShopApi::resetPassword(address, password, code);
    };
    const std::optional<QString> failed =
        co_await signupWithEmailPin(this, send, address, Settings::get(Setting::Locale), true);
    if (!self || !StartStyles::onStack(this)) co_return;
    if (!failed) {
        m_busy = false;
        Navigator* nav = Navigator::of(this);
        if (nav && nav->snackBars())
            nav->snackBars()->show(SnackBarOptions{AppLanguage::translate(Tk::password_changed), {}, {}, 4000});
        if (nav) nav->popIfCurrent(this);
        co_return;
    }
    failBusy(*failed);
}

void ForgotPasswordScreen::refresh() {
    AuthPage::refresh();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_back->setIcon(QIcon(glyphPixmap(Glyph::Back, Qt::white, 22, 2.0, rtl)));
    m_back->setIconSize(QSize(22, 22));
    m_pageTitle->setText(AppLanguage::translate(Tk::forgot_password));
    m_key->setPixmap(glyphPixmap(Glyph::Key, ToviraTheme::purpleDeep(), 40, 2.0));
    m_hint->setText(AppLanguage::translate(Tk::forgot_hint));
    m_password->setLabel(AppLanguage::translate(Tk::new_password));
    m_repeat->setLabel(AppLanguage::translate(Tk::password_again));
    m_errorBox->setError(m_error);
    m_submit->setBusy(m_busy, AppLanguage::translate(Tk::send_code));
    m_link->updateGeometry();
    m_link->update();
}
