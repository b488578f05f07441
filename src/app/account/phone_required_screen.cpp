#include "account/phone_required_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_result.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

PhoneRequiredScreen::PhoneRequiredScreen(QWidget* parent) : FlowFrame(parent) {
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

    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    setMainAction([this] { submit(); }, m_submit);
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

QCoro::Task<> PhoneRequiredScreen::submit() {
    if (m_busy || !m_phone->validate()) co_return;
    QPointer<PhoneRequiredScreen> self(this);
    m_busy = true;
    m_error.clear();
    refresh();
    const ApiResult answer = co_await RemoteShopApi::updatePhone(m_phone->phone());
    if (!self || !StartStyles::onStack(this)) co_return;
    if (ApiAnswers::succeeded(answer)) {
        const Json& user = JsonRead::at(answer, "user");
        if (user.is_object()) co_await Session::saveCurrentUser(user);
        if (!self || !StartStyles::onStack(this)) co_return;
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
        co_return;
    }
    m_busy = false;
    const Json& message = JsonRead::at(answer, "message");
    m_error = message.is_string() && !message.get_ref<const std::string&>().empty()
                  ? JsonRead::qstr(message.get<std::string>())
                  : AppLanguage::translate(Tk::phone_required_failed);
    refresh();
}

void PhoneRequiredScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::phone_required_title));
    m_subtitle->setText(AppLanguage::translate(Tk::phone_required_subtitle));
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_submit->setBusy(m_busy, AppLanguage::translate(Tk::save_and_continue));
    setFrameBusy(m_busy);
    FlowFrame::refresh();
}

QCoro::Task<> ensurePhoneOnAccount(QWidget* context) {
    QPointer<QWidget> page(context);
    const ApiResult answer = co_await RemoteShopApi::profile();
    if (!JsonRead::isTrue(answer, "success")) co_return;
    const Json& user = JsonRead::at(answer, "user");
    const Json& phone = JsonRead::at(user, "phone");
    // An absent or null phone counts as empty.
    const QString number = phone.is_null() ? QString() : JsonRead::text(phone);
    if (!number.trimmed().isEmpty()) co_return;
    if (!page) co_return;
    Navigator* nav = Navigator::of(page);
    if (!nav) co_return;
    co_await nav->pushFullscreenDialog(new PhoneRequiredScreen,
                                       RouteOptions{QStringLiteral("phone_required"), {}});
}
