#include "account/pin_screens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "core/api_result.h"
#include "core/app_language.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"

namespace {

QPushButton* textButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A small turning arc for a busy button.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        FrameTicker::subscribe(this, [this](qint64 now) {
            m_angle = int((now / 4) % 360);
            if (isVisible()) update();
        });
    }
    QColor color = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

}  // namespace

// ---- forgot PIN from a PIN page

QCoro::Task<PinPages::ForgotOutcome> PinPages::resetThenCreate(QWidget* page) {
    QPointer<QWidget> self(page);
    Navigator* nav = Navigator::of(page);
    ForgotOutcome out;
    if (!nav) co_return out;
    const RouteResult reset = co_await nav->push(new ResetPinConfirmScreen);
    out.reset = routeValue<bool>(reset).value_or(false);
    if (!out.reset || !self) co_return out;
    nav = Navigator::of(self);
    if (!nav) co_return out;
    const RouteResult created = co_await nav->push(new CreatePinScreen(false));
    out.created = routeValue<bool>(created).value_or(false);
    co_return out;
}

// ---- EnterPinScreen

EnterPinScreen::EnterPinScreen(bool verifyCurrent, QWidget* parent)
    : PinPadPage(56, true, parent), m_verifyCurrent(verifyCurrent), m_entry(new PinEntry(this)) {
    setObjectName(QStringLiteral("enter_pin_screen"));
    auto* row = new QHBoxLayout(footer());
    row->setContentsMargins(0, 0, 0, 0);
    if (!verifyCurrent) {
        m_forgot = textButton(QStringLiteral("pin_forgot"), footer());
        Theme::text(m_forgot, TextRole::Link, ColorRole::Deep);
        row->addWidget(m_forgot, 0, Qt::AlignHCenter);
        connect(m_forgot, &QPushButton::clicked, this, [this] { forgot(); });
    }
    connect(m_entry, &PinEntry::changed, this, &EnterPinScreen::refresh);
    connect(m_entry, &PinEntry::accepted, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
    });
    refresh();
}

QCoro::Task<> EnterPinScreen::forgot() {
    QPointer<EnterPinScreen> self(this);
    const PinPages::ForgotOutcome out = co_await PinPages::resetThenCreate(this);
    // The payment waiting on this page learns whether a new PIN came;
    // leaving the reset page gives none.
    if (!self) co_return;
    if (Navigator* nav = Navigator::of(self)) nav->popIfCurrent(self, QVariant(out.created));
}

void EnterPinScreen::refresh() {
    const PinLockout* lock = m_entry->lockout();
    QString error;
    if (lock->lockLeft() > 0) error = lock->lockText();
    else if (m_entry->error()) error = AppLanguage::translate(Tk::pin_incorrect);
    present(AppLanguage::translate(m_verifyCurrent ? Tk::pin_enter_current_title : Tk::pin_enter_title),
            AppLanguage::translate(Tk::pin_enter_subtitle), error, int(m_entry->entry().size()), m_entry->error());
    if (m_forgot) {
        m_forgot->setText(AppLanguage::translate(Tk::pin_forgot));
    }
    PinPadPage::refresh();
}

// ---- CreatePinScreen

CreatePinScreen::CreatePinScreen(bool isChange, QWidget* parent)
    : PinPadPage(56, true, parent), m_isChange(isChange) {
    setObjectName(QStringLiteral("create_pin_screen"));
    refresh();
}

void CreatePinScreen::digit(const QString& d) {
    if (m_entry.size() >= PinPad::kLength || m_saving) return;
    m_entry += d;
    m_problem = Problem::None;
    refresh();
    if (m_entry.size() == PinPad::kLength) complete();
}

void CreatePinScreen::backspace() {
    if (m_entry.isEmpty() || m_saving) return;
    m_entry.chop(1);
    refresh();
}

QCoro::Task<> CreatePinScreen::complete() {
    QPointer<CreatePinScreen> self(this);
    co_await Clock::sleep(kStepDelayMs);
    if (!self || !StartStyles::onStack(this) || m_entry.size() != PinPad::kLength || m_saving) co_return;
    if (!m_confirming) {
        m_first = m_entry;
        m_entry.clear();
        m_confirming = true;
        refresh();
        co_return;
    }
    if (m_entry == m_first) {
        m_saving = true;
        const BoxResult saved = co_await PinStore::setPin(m_entry);
        if (!self || !StartStyles::onStack(this)) co_return;
        m_saving = false;
        // A PIN that did not reach the box is no PIN: start over rather than
        // let the payment pass on a PIN that the next start will not know.
        if (saved.ok()) {
            if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
            co_return;
        }
        m_problem = Problem::NotSaved;
    } else {
        m_problem = Problem::Mismatch;
    }
    Haptics::vibrate();
    m_first.clear();
    m_entry.clear();
    m_confirming = false;
    refresh();
}

void CreatePinScreen::refresh() {
    const TextKey heading = m_confirming ? Tk::pin_confirm_title
                            : m_isChange ? Tk::pin_new_title
                                         : Tk::pin_create_title;
    const QString problem = m_problem == Problem::Mismatch   ? AppLanguage::translate(Tk::pin_mismatch)
                            : m_problem == Problem::NotSaved ? AppLanguage::translate(Tk::pin_save_failed)
                                                             : QString();
    present(AppLanguage::translate(heading), AppLanguage::translate(Tk::pin_create_subtitle), problem,
            int(m_entry.size()), m_problem != Problem::None);
    PinPadPage::refresh();
}

// ---- ResetPinConfirmScreen

ResetPinConfirmScreen::ResetPinConfirmScreen(QWidget* parent) : FlowFrame(parent) {
    setObjectName(QStringLiteral("reset_pin_screen"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Row, Space::Section, Space::Section));
    col->setSpacing(0);

    auto* bar = new QHBoxLayout;
    auto* back = textButton(QStringLiteral("pin_reset_back"), this);
    back->setFixedSize(44, 44);
    Theme::text(back, TextRole::BackGlyph, ColorRole::Ink);
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    bar->addWidget(back);
    bar->addStretch(1);
    col->addLayout(bar);
    col->addSpacing(Theme::space(Space::Large));

    m_title = StartStyles::plainLabel(QStringLiteral("pin_reset_title"), this);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::ScreenTitle, ColorRole::Ink);
    col->addWidget(m_title);
    col->addSpacing(Theme::space(Space::Gap));
    m_subtitle = StartStyles::plainLabel(QStringLiteral("pin_reset_subtitle"), this);
    m_subtitle->setWordWrap(true);
    Theme::text(m_subtitle, TextRole::Subtitle, ColorRole::Muted);
    col->addWidget(m_subtitle);
    col->addSpacing(Theme::space(Space::Section));
    m_fieldLabel = StartStyles::plainLabel(QStringLiteral("pin_reset_password_label"), this);
    Theme::text(m_fieldLabel, TextRole::Label, ColorRole::Ink);
    col->addWidget(m_fieldLabel);
    col->addSpacing(Theme::space(Space::Small));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("pin_reset_password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumHeight(44);
    m_fieldLabel->setBuddy(m_password);
    col->addWidget(m_password);
    col->addSpacing(Theme::space(Space::Small));
    m_errorLabel = StartStyles::plainLabel(QStringLiteral("pin_reset_error"), this);
    m_errorLabel->setWordWrap(true);
    Theme::text(m_errorLabel, TextRole::LabelSoft, ColorRole::Error);
    col->addWidget(m_errorLabel);
    col->addSpacing(Theme::space(Space::Roomy));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("pin_reset_confirm"));
    m_confirm->setProperty("variant", QStringLiteral("filled"));
    m_confirm->setMinimumHeight(48);
    Theme::text(m_confirm, TextRole::MainButton);
    m_confirm->setCursor(Qt::PointingHandCursor);
    auto* spinner = new Spinner(m_confirm);
    spinner->setObjectName(QStringLiteral("pin_reset_spinner"));
    spinner->hide();
    auto* inButton = new QHBoxLayout(m_confirm);
    inButton->setContentsMargins(0, 0, 0, 0);
    inButton->addWidget(spinner, 0, Qt::AlignCenter);
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
    setMainAction([this] { submit(); }, m_confirm);
    col->addWidget(m_confirm);
    col->addStretch(1);
    refresh();
}

void ResetPinConfirmScreen::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    QPointer<ResetPinConfirmScreen> self(this);
    const bool first = !std::exchange(m_opened, true);
    // The first time in the field, whatever the window gave the focus to (the
    // back arrow, first in the chain); shown again, where the user left it.
    QTimer::singleShot(0, this, [self, first] {
        if (!self || !self->isVisible()) return;
        if (first || !self->isAncestorOf(QApplication::focusWidget())) self->m_password->setFocus();
    });
}

QCoro::Task<> ResetPinConfirmScreen::submit() {
    if (m_busy) co_return;
    QPointer<ResetPinConfirmScreen> self(this);
    const QString password = m_password->text();
    if (password.isEmpty()) {
        m_error = AppLanguage::translate(Tk::error_enter_password);
        refresh();
        co_return;
    }
    m_busy = true;
    m_error.clear();
    refresh();
    const std::optional<QString> failed = co_await Session::login(Session::getCurrentUserEmail(), password);
    if (!self || !StartStyles::onStack(this)) co_return;
    if (!failed) {
        co_await PinStore::clearPin();
        if (!self) co_return;
        // Busy until the page is gone.
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
        co_return;
    }
    m_busy = false;
    m_error = AppLanguage::translate(Tk::pin_reset_wrong_password);
    refresh();
}

void ResetPinConfirmScreen::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    auto* back = findChild<QPushButton*>(QStringLiteral("pin_reset_back"));
    back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
    m_title->setText(AppLanguage::translate(Tk::pin_reset_title));
    m_subtitle->setText(AppLanguage::translate(Tk::pin_reset_subtitle));
    m_fieldLabel->setText(AppLanguage::translate(Tk::password));
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    auto* spinner = m_confirm->findChild<Spinner*>();
    m_confirm->setEnabled(!m_busy);
    m_confirm->setText(m_busy ? QString() : AppLanguage::translate(Tk::pin_reset_confirm));
    spinner->color = ToviraTheme::muted();
    spinner->setVisible(m_busy);
    FlowFrame::refresh();
}
