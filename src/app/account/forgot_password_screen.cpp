#include "account/forgot_password_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "account/email_pin_dialog.h"
#include "account/forgot_password_model.h"
#include "account/sendaro_field.h"
#include "core/app_language.h"
#include "core/settings.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"

namespace {

QString said(const std::optional<TextKey>& key) { return key ? AppLanguage::translate(*key) : QString(); }

}  // namespace

ForgotPasswordScreen::ForgotPasswordScreen(QString initialEmail, ForgotPasswordModel* model, QWidget* parent)
    : AuthPage(220, parent),
      m_initialEmail(std::move(initialEmail)),
      m_model(model ? model : new ForgotPasswordModel) {
    m_model->setParent(this);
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
    m_password->setCheck([](const QString& text) { return said(ForgotPasswordModel::passwordError(text)); });
    card()->addWidget(m_password);
    m_repeat = new PasswordField(QStringLiteral("forgot_repeat"), c);
    m_repeat->setCheck(
        [this](const QString& text) { return said(ForgotPasswordModel::repeatError(m_password->text(), text)); });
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

    connect(m_submit, &QPushButton::clicked, this, &ForgotPasswordScreen::submit);
    // Enter submits nothing here; it moves on through the form.
    setFields({m_email->edit(), m_password->edit(), m_repeat->edit()}, m_submit);

    ForgotPasswordSteps steps;
    QPointer<ForgotPasswordScreen> self(this);
    steps.confirm = [self](QString address,
                           ForgotPasswordSteps::Send send) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return QString();
        const QString language = Settings::get(Setting::Locale);
        QCoro::Task<std::optional<QString>> step =
            signupWithEmailPin(self, std::move(send), address, language, true);
        co_return co_await std::move(step);
    };
    m_model->setSteps(std::move(steps));
    connect(m_model, &ForgotPasswordModel::changed, this, &ForgotPasswordScreen::onModelChanged);
    connect(m_model, &ForgotPasswordModel::passwordChanged, this, &ForgotPasswordScreen::onPasswordChanged);
    refresh();
}

void ForgotPasswordScreen::submit() {
    if (m_model->busy()) return;
    bool ok = m_email->validate();
    ok = m_password->validate() && ok;
    ok = m_repeat->validate() && ok;
    if (!ok) return;
    m_model->submit(sendaroAddress(m_email->text()).value_or(QString()), m_password->text());
}

void ForgotPasswordScreen::onModelChanged() {
    if (m_model->busy() == m_busy) return;
    // Off the stack the page shows nothing more.
    if (!StartStyles::onStack(this)) return;
    if (m_model->busy()) startBusy();
    else failBusy(m_model->error());
}

void ForgotPasswordScreen::onPasswordChanged() {
    if (!StartStyles::onStack(this)) return;
    Navigator* nav = Navigator::of(this);
    if (nav && nav->snackBars())
        nav->snackBars()->show(SnackBarOptions{AppLanguage::translate(Tk::password_changed), {}, {}, 4000});
    if (nav) nav->popIfCurrent(this);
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
