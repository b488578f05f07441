#include "account/app_lock_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/local_auth_store.h"
#include "theme/start_styles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"

using StartStyles::setTextColor;

namespace {
bool& showing() {
    static bool value = false;
    return value;
}
}  // namespace

AppLockScreen::AppLockScreen(PageBuilder next, QWidget* parent) : View(parent), m_next(std::move(next)) {
    showing() = true;
    setObjectName(QStringLiteral("app_lock_screen"));
    setAutoFillBackground(true);
    m_title = StartStyles::plainLabel(QStringLiteral("lock_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = StartStyles::plainLabel(QStringLiteral("lock_subtitle"), this);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    m_pin = new QLineEdit(this);
    m_pin->setObjectName(QStringLiteral("lock_pin"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setMaxLength(4);
    m_pin->setAlignment(Qt::AlignCenter);
    m_pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_pin));
    connect(m_pin, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 4) submit();
    });
    m_errorLabel = StartStyles::plainLabel(QStringLiteral("lock_error"), this);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(32, 32, 32, 32);
    col->setSpacing(12);
    col->addStretch(1);
    col->addWidget(m_title);
    col->addWidget(m_subtitle);
    col->addSpacing(12);
    col->addWidget(m_pin, 0, Qt::AlignHCenter);
    col->addWidget(m_errorLabel);
    col->addStretch(2);
    refresh();
}

AppLockScreen::~AppLockScreen() { showing() = false; }

bool AppLockScreen::isShowing() { return showing(); }

QString AppLockScreen::errorText() const { return m_error; }

QCoro::Task<> AppLockScreen::submit() {
    if (m_busy) co_return;
    QPointer<AppLockScreen> self(this);
    const QString pin = m_pin->text();
    // The lockout of wrong PINs holds here as at payments: four digits would
    // otherwise fall to trying them all.
    if (const int left = LocalAuthStore::pinLockLeft(); left > 0) {
        m_error = AppLanguage::translate(Tk::pin_locked).replace(QStringLiteral("{s}"), QString::number(left));
        m_pin->clear();
        refresh();
        co_return;
    }
    m_busy = true;
    if (LocalAuthStore::verifyPin(pin)) {
        co_await LocalAuthStore::clearPinFailures();
        if (!self) co_return;
        m_busy = false;
        unlock();
        co_return;
    }
    const int lockSeconds = co_await LocalAuthStore::registerPinFailure();
    if (!self) co_return;
    m_busy = false;
    m_error =
        lockSeconds > 0
            ? AppLanguage::translate(Tk::pin_locked).replace(QStringLiteral("{s}"), QString::number(lockSeconds))
            : AppLanguage::translate(Tk::pin_incorrect);
    m_pin->clear();
    refresh();
}

void AppLockScreen::unlock() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    if (m_next) {
        QWidget* next = m_next();
        m_next = nullptr;
        if (nav->isCurrent(this)) nav->pushReplacement(next);
        else nav->replace(this, next);
        return;
    }
    nav->popIfCurrent(this, QVariant(true));
}

void AppLockScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::lock_title));
    m_title->setFont(StartStyles::font(26, 900));
    setTextColor(m_title, ToviraTheme::ink());
    m_subtitle->setText(AppLanguage::translate(Tk::lock_subtitle));
    m_subtitle->setFont(StartStyles::font(14, 500));
    setTextColor(m_subtitle, ToviraTheme::muted());
    m_pin->setFont(StartStyles::font(24, 800));
    m_pin->setFixedWidth(160);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_errorLabel->setFont(StartStyles::font(13, 600));
    setTextColor(m_errorLabel, QColor(0xDC, 0x26, 0x26));
    View::refresh();
}
