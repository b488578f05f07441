#include "account/phone_required_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

PhoneRequiredScreen::PhoneRequiredScreen(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("phone_required_screen"));
    setAutoFillBackground(true);
    m_title = StartStyles::plainLabel(QStringLiteral("phone_required_title"), this);
    m_title->setWordWrap(true);
    m_subtitle = StartStyles::plainLabel(QStringLiteral("phone_required_subtitle"), this);
    m_subtitle->setWordWrap(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 48, 24, 24);
    col->setSpacing(12);
    col->addWidget(m_title);
    col->addWidget(m_subtitle);
    col->addStretch(1);
    refresh();
}

void PhoneRequiredScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::phone_required_title));
    m_title->setFont(StartStyles::font(24, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    m_subtitle->setText(AppLanguage::translate(Tk::phone_required_subtitle));
    m_subtitle->setFont(StartStyles::font(14, 500));
    StartStyles::setTextColor(m_subtitle, ToviraTheme::muted());
    View::refresh();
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
