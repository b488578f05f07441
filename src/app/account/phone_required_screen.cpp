#include "account/phone_required_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "account/phone_required_model.h"
#include "core/app_language.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

PhoneRequiredScreen::PhoneRequiredScreen(PhoneRequiredModel* model, QWidget* parent)
    : FlowFrame(parent), m_model(model ? model : new PhoneRequiredModel) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("phone_required_screen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Controls only, each scrolled into view when focused.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("phone_required_body"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(Theme::space(Space::Section), Theme::kPhoneTopInset, Theme::space(Space::Section),
                            Theme::space(Space::Section));
    col->setSpacing(Theme::space(Space::Row));
    m_logo = new ToviraLogo(64, body);
    col->addWidget(m_logo, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Gap));
    m_title = AuthPage::label(QStringLiteral("phone_required_title"), body);
    m_title->setAlignment(Qt::AlignCenter);
    Theme::text(m_title, TextRole::ScreenTitle, ColorRole::Ink);
    col->addWidget(m_title);
    m_subtitle = AuthPage::label(QStringLiteral("phone_required_subtitle"), body);
    m_subtitle->setAlignment(Qt::AlignCenter);
    Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    col->addWidget(m_subtitle);
    col->addSpacing(Theme::space(Space::Row));
    m_phone = new PhoneField(QStringLiteral("phone_required"), true, body);
    col->addWidget(m_phone);
    m_errorLabel = AuthPage::label(QStringLiteral("phone_required_failure"), body);
    m_errorLabel->hide();
    Theme::text(m_errorLabel, TextRole::LabelSoft, ColorRole::FormError);
    col->addWidget(m_errorLabel);
    m_submit = new BusyButton(QStringLiteral("phone_required_submit"), body);
    col->addWidget(m_submit);
    col->addStretch(1);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    outer->addWidget(scroll);

    connect(m_submit, &QPushButton::clicked, this, &PhoneRequiredScreen::submit);
    setMainAction([this] { submit(); }, m_submit);
    connect(m_model, &PhoneRequiredModel::changed, this, &PhoneRequiredScreen::refresh);
    connect(m_model, &PhoneRequiredModel::saved, this, &PhoneRequiredScreen::onSaved);
    setClosable(false);
    connect(m_phone, &PhoneField::dialCodeChanged, this, [this] {
        if (!m_phone->errorText().isEmpty()) m_phone->validate();
    });
    refresh();
}

void PhoneRequiredScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    QPointer<QLineEdit> field(m_phone->edit());
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible() && QApplication::focusWidget() != field) field->setFocus();
    });
}

QString PhoneRequiredScreen::errorText() const { return m_model->error(); }

bool PhoneRequiredScreen::busy() const { return m_model->busy(); }

void PhoneRequiredScreen::submit() {
    if (m_model->busy() || !m_phone->validate()) return;
    m_model->submit(m_phone->phone());
}

void PhoneRequiredScreen::onSaved() {
    if (!StartStyles::onStack(this)) return;
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
}

void PhoneRequiredScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::phone_required_title));
    m_subtitle->setText(AppLanguage::translate(Tk::phone_required_subtitle));
    m_errorLabel->setText(m_model->error());
    m_errorLabel->setVisible(!m_model->error().isEmpty());
    m_submit->setBusy(m_model->busy(), AppLanguage::translate(Tk::save_and_continue));
    setFrameBusy(m_model->busy());
    FlowFrame::refresh();
}

QCoro::Task<> ensurePhoneOnAccount(QWidget* context) {
    QPointer<QWidget> page(context);
    const std::unique_ptr<PhoneSource> source = PhoneSource::remote();
    QCoro::Task<ProfilePhoneAnswer> request = source->profile();
    const ProfilePhoneAnswer answer = co_await std::move(request);
    if (!answer.missingPhone || !page) co_return;
    Navigator* nav = Navigator::of(page);
    if (!nav) co_return;
    co_await nav->pushFullscreenDialog(new PhoneRequiredScreen,
                                       RouteOptions{QStringLiteral("phone_required"), {}});
}
