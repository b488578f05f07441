#include "account/email_pin_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "account/auth_form.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"

namespace {

struct Row {
    const char* key;
    const char* en;
    const char* ar;
    const char* ku;
    const char* tr;
};

// The dialog carries its own texts so that it reads the same whatever the
// app's table holds.
const Row kRows[] = {
    {"title", "Check your email", "تحقق من بريدك الإلكتروني", "ئیمەیڵەکەت بپشکنە", "E-postanızı kontrol edin"},
    {"sent", "We sent a 6-digit code to {email}. Enter it to finish creating your account.",
     "أرسلنا رمزًا من 6 أرقام إلى {email}. أدخله لإكمال إنشاء حسابك.",
     "کۆدێکی ٦ ژمارەییمان بۆ {email} نارد. بینووسە بۆ تەواوکردنی دروستکردنی هەژمارەکەت.",
     "{email} adresine 6 haneli bir kod gönderdik. Hesabınızı oluşturmayı tamamlamak için girin."},
    {"hint", "6-digit code", "رمز من 6 أرقام", "کۆدی ٦ ژمارەیی", "6 haneli kod"},
    {"verify", "Verify", "تحقق", "پشتڕاستکردنەوە", "Doğrula"},
    {"cancel", "Cancel", "إلغاء", "پاشگەزبوونەوە", "İptal"},
    {"resend", "Send a new code", "إرسال رمز جديد", "کۆدێکی نوێ بنێرە", "Yeni kod gönder"},
    {"resendIn", "Send a new code ({s}s)", "إرسال رمز جديد ({s} ث)", "کۆدێکی نوێ بنێرە ({s} چرکە)",
     "Yeni kod gönder ({s} sn)"},
    {"resent", "A new code was sent.", "تم إرسال رمز جديد.", "کۆدێکی نوێ نێردرا.", "Yeni bir kod gönderildi."},
    {"wrong", "That code is not correct. Try again.", "الرمز غير صحيح. حاول مرة أخرى.",
     "کۆدەکە هەڵەیە. دووبارە هەوڵ بدەوە.", "Kod doğru değil. Tekrar deneyin."},
    {"expired", "This code has expired. Send a new one.", "انتهت صلاحية الرمز. أرسل رمزًا جديدًا.",
     "کۆدەکە بەسەرچووە. کۆدێکی نوێ بنێرە.", "Kodun süresi doldu. Yeni bir kod gönderin."},
    {"spam", "No email? Check your spam folder.", "لم تصلك الرسالة؟ تحقق من مجلد الرسائل غير المرغوب فيها.",
     "نامەکە نەگەیشت؟ سەیری فۆڵدەری Spam بکە.", "E-posta gelmedi mi? Spam klasörünüze bakın."},
};

const Row kResetSent = {
    "sent", "We sent a 6-digit code to {email}. Open Sendaro, then enter it here to set your new password.",
    "أرسلنا رمزًا من 6 أرقام إلى {email}. افتح Sendaro ثم أدخله هنا لتعيين كلمة المرور الجديدة.",
    "کۆدێکی ٦ ژمارەییمان بۆ {email} نارد. Sendaro بکەرەوە و لێرە بینووسە بۆ دانانی وشەی نهێنی نوێ.",
    "{email} adresine 6 haneli bir kod gönderdik. Sendaro'i aç ve yeni şifreni belirlemek için buraya gir."};

QString pick(const Row& row, const QString& language) {
    const char* text = row.en;
    if (language == QLatin1String("ar")) text = row.ar;
    else if (language == QLatin1String("ku")) text = row.ku;
    else if (language == QLatin1String("tr")) text = row.tr;
    return QString::fromUtf8(text);
}

const QString kSignupFailed = QStringLiteral("Signup failed.");

// The sixth digit verifies by itself, and a hand used to forms types Enter
// after it. That Enter is eaten while the check runs and for a moment after
// the dialog has gone, so it cannot press on the page that follows (the phone
// page would open with its error). One Enter only; it goes with `owner`.
class StrayEnter : public QObject {
public:
    static constexpr qint64 kAfterMs = 1000;

    explicit StrayEnter(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }
    void dialogGone() { m_goneAt = Clock::monotonicMs(); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (e->type() == QEvent::KeyRelease) {
            if (!m_ate) return false;
            deleteLater();
            return true;
        }
        if (m_ate) return true;
        if (m_goneAt >= 0 && Clock::monotonicMs() - m_goneAt > kAfterMs) {
            deleteLater();
            return false;
        }
        m_ate = true;
        return true;
    }

private:
    qint64 m_goneAt = -1;
    bool m_ate = false;
};

}  // namespace

QHash<QString, QString> EmailPinTexts::table(const QString& language, bool reset) {
    QHash<QString, QString> out;
    for (const Row& row : kRows) out.insert(QString::fromLatin1(row.key), pick(row, language));
    if (reset) out.insert(QStringLiteral("sent"), pick(kResetSent, language));
    return out;
}

QCoro::Task<std::optional<QString>> signupWithEmailPin(QWidget* context, EmailCodeAction onCode,
                                                       const QString& email, const QString& language, bool reset) {
    QPointer<QWidget> page(context);
    const EmailCodeAnswer first = co_await onCode(QString());
    if (first.outcome.ok) co_return std::nullopt;
    if (!first.needsVerification) co_return first.outcome.messageOr(kSignupFailed);
    if (!page || !StartStyles::onStack(page)) co_return QString();
    Navigator* nav = Navigator::of(page);
    if (!nav) co_return QString();

    const bool rtl = language == QLatin1String("ku") || language == QLatin1String("ar");
    auto* dialog =
        new EmailPinDialog(email, std::move(onCode), first.resendIn, EmailPinTexts::table(language, reset), rtl);
    std::shared_ptr<std::optional<EmailCodeAnswer>> outcome = dialog->outcome();
    DialogOptions options;
    options.barrierDismissible = false;
    options.route.name = QStringLiteral("email_pin");
    co_await nav->showDialog(dialog, options);
    if (!outcome->has_value()) co_return QString();
    if ((*outcome)->outcome.ok) co_return std::nullopt;
    co_return (*outcome)->outcome.messageOr(kSignupFailed);
}

// ---- EmailPinDialog

EmailPinDialog::EmailPinDialog(QString email, EmailCodeAction onCode, int resendIn, QHash<QString, QString> texts,
                               bool rtl, QWidget* parent)
    : View(parent),
      m_email(std::move(email)),
      m_onCode(std::move(onCode)),
      m_texts(std::move(texts)),
      m_outcome(std::make_shared<std::optional<EmailCodeAnswer>>()) {
    setObjectName(QStringLiteral("email_pin_dialog"));
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_left = resendIn;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Section, Space::Broad, Space::Section, Space::Large));
    col->setSpacing(Theme::space(Space::Row));
    m_title = AuthPage::label(QStringLiteral("email_pin_title"), this);
    Theme::text(m_title, TextRole::DialogTitle, ColorRole::Ink);
    m_title->setAlignment(Qt::AlignCenter);
    col->addWidget(m_title);
    m_sent = AuthPage::label(QStringLiteral("email_pin_sent"), this);
    Theme::text(m_sent, TextRole::Subtitle, ColorRole::Ink);
    m_sent->setAlignment(Qt::AlignCenter);
    col->addWidget(m_sent);
    m_code = new QLineEdit(this);
    Theme::text(m_code, TextRole::CodeEntry);
    m_code->setObjectName(QStringLiteral("email_pin_code"));
    m_code->setLayoutDirection(Qt::LeftToRight);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setMinimumHeight(56);
    m_code->setValidator(new AuthForm::CharFilter(QStringLiteral("[0-9]"), 6, m_code));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() != 6 || m_busy) return;
        // Outlives the dialog, with the navigator that shows it.
        if (!m_strayEnter)
            m_strayEnter = new StrayEnter(Navigator::of(this) ? static_cast<QObject*>(Navigator::of(this)) : this);
        verify();
    });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { verify(); });
    col->addWidget(m_code);
    m_status = AuthPage::label(QStringLiteral("email_pin_status"), this);
    Theme::text(m_status, TextRole::Label, ColorRole::Primary);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->hide();
    col->addWidget(m_status);
    m_resend = AuthPage::textButton(QStringLiteral("email_pin_resend"), this);
    Theme::text(m_resend, TextRole::Link);
    connect(m_resend, &QPushButton::clicked, this, [this] { resend(); });
    col->addWidget(m_resend, 0, Qt::AlignHCenter);
    m_spam = AuthPage::label(QStringLiteral("email_pin_spam"), this);
    Theme::text(m_spam, TextRole::Hint, ColorRole::Muted);
    m_spam->setAlignment(Qt::AlignCenter);
    col->addWidget(m_spam);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::space(Space::Gap));
    actions->addStretch(1);
    m_cancel = AuthPage::textButton(QStringLiteral("email_pin_cancel"), this);
    Theme::text(m_cancel, TextRole::Link);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_busy) return;
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    actions->addWidget(m_cancel);
    m_verify = new BusyButton(QStringLiteral("email_pin_verify"), this);
    m_verify->setMinimumHeight(42);
    m_verify->setMinimumWidth(110);
    connect(m_verify, &QPushButton::clicked, this, [this] { verify(); });
    actions->addWidget(m_verify);
    col->addLayout(actions);
    refresh();
}

EmailPinDialog::~EmailPinDialog() {
    if (auto* guard = static_cast<StrayEnter*>(m_strayEnter.data())) guard->dialogGone();
}

QPushButton* EmailPinDialog::verifyButton() const { return m_verify; }
bool EmailPinDialog::countdownRunning() const { return m_timer && m_timer->isActive(); }

void EmailPinDialog::showEvent(QShowEvent* e) {
    View::showEvent(e);
    if (!m_started) {
        m_started = true;
        startCountdown(m_left);
    }
    QPointer<QLineEdit> code(m_code);
    QTimer::singleShot(0, this, [code] {
        if (code && code->isVisible() && code->isEnabled()) code->setFocus();
    });
}

void EmailPinDialog::startCountdown(int seconds) {
    if (m_timer) m_timer->stop();
    m_left = seconds < 0 ? 0 : seconds;
    refresh();
    if (m_left == 0) return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &EmailPinDialog::tick);
    }
    m_timer->start(Clock::scaled(1000));
}

void EmailPinDialog::tick() {
    if (m_left <= 0) return;
    --m_left;
    if (m_left < 1 && m_timer) m_timer->stop();
    refresh();
}

void EmailPinDialog::close(const EmailCodeAnswer& answer) {
    *m_outcome = answer;
    if (auto* guard = static_cast<StrayEnter*>(m_strayEnter.data())) guard->dialogGone();
    if (m_timer) m_timer->stop();
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
}

QCoro::Task<> EmailPinDialog::verify() {
    const QString code = m_code->text().trimmed();
    if (m_busy || code.size() != 6) co_return;
    QPointer<EmailPinDialog> self(this);
    m_busy = true;
    m_message.clear();
    refresh();
    const EmailCodeAnswer answer = co_await m_onCode(code);
    if (!self || !StartStyles::onStack(this)) co_return;
    if (!answer.outcome.ok && answer.needsVerification) {
        const bool expired = answer.expired;
        m_busy = false;
        m_code->clear();
        m_message = m_texts.value(expired ? QStringLiteral("expired") : QStringLiteral("wrong"));
        m_isError = true;
        if (expired) startCountdown(0);
        refresh();
        m_code->setFocus();
        // The dialog stays for another code: Enter is its own again.
        if (m_strayEnter) m_strayEnter->deleteLater();
        co_return;
    }
    close(answer);
}

QCoro::Task<> EmailPinDialog::resend() {
    if (m_busy || m_left >= 1) co_return;
    QPointer<EmailPinDialog> self(this);
    m_busy = true;
    m_message.clear();
    refresh();
    const EmailCodeAnswer answer = co_await m_onCode(QString());
    if (!self || !StartStyles::onStack(this)) co_return;
    const bool sent = answer.needsVerification;
    m_code->clear();
    m_busy = false;
    m_message = sent ? m_texts.value(QStringLiteral("resent")) : answer.outcome.messageOr(QString());
    m_isError = !sent;
    startCountdown(sent ? answer.resendIn : 0);
    m_code->setFocus();
}

void EmailPinDialog::refresh() {
    m_title->setText(m_texts.value(QStringLiteral("title")));
    m_sent->setText(m_texts.value(QStringLiteral("sent")).replace(QStringLiteral("{email}"), m_email));
    m_code->setPlaceholderText(m_texts.value(QStringLiteral("hint")));
    m_code->setEnabled(!m_busy);
    m_status->setText(m_message);
    m_status->setVisible(!m_message.isEmpty());
    Theme::textColor(m_status, m_isError ? ColorRole::FormError : ColorRole::Primary);
    m_resend->setText(
        m_left < 1
            ? m_texts.value(QStringLiteral("resend"))
            : m_texts.value(QStringLiteral("resendIn")).replace(QStringLiteral("{s}"), QString::number(m_left)));
    m_resend->setEnabled(!m_busy && m_left < 1);
    m_spam->setText(m_texts.value(QStringLiteral("spam")));
    m_cancel->setText(m_texts.value(QStringLiteral("cancel")));
    m_cancel->setEnabled(!m_busy);
    m_verify->setBusy(m_busy, m_texts.value(QStringLiteral("verify")));
    View::refresh();
}
