#include "account/auth_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/country_codes.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/progress_circle.h"

namespace {

constexpr int kFieldHeight = 46;

QIcon glyphIcon(Glyph g, const QColor& c) { return QIcon(glyphPixmap(g, c, 20, 2.0)); }

// The column inside the scroll area: it paints the header band behind the
// top of the page.
class BandColumn : public QWidget {
public:
    BandColumn(int band, QWidget* parent) : QWidget(parent), m_band(band) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF band(0, 0, width(), m_band);
        QPainterPath path;
        const qreal r = 28;
        path.moveTo(band.topLeft());
        path.lineTo(band.topRight());
        path.lineTo(band.right(), band.bottom() - r);
        path.quadTo(band.bottomRight(), QPointF(band.right() - r, band.bottom()));
        path.lineTo(band.left() + r, band.bottom());
        path.quadTo(band.bottomLeft(), QPointF(band.left(), band.bottom() - r));
        path.closeSubpath();
        p.fillPath(path, ToviraTheme::brandGradient(band));
    }

private:
    int m_band;
};

}  // namespace

// ---- AuthForm

QColor AuthForm::errorColor() { return Theme::color(ColorRole::FormError); }

AuthForm::CharFilter::CharFilter(QString allowedChar, int maxLength, QObject* parent)
    : QValidator(parent), m_allowed(QRegularExpression::anchoredPattern(allowedChar)), m_maxLength(maxLength) {}

QValidator::State AuthForm::CharFilter::validate(QString& input, int& pos) const {
    QString kept;
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QString ch = input.mid(i, 1);
        if (!m_allowed.match(ch).hasMatch()) continue;
        if (kept.size() >= m_maxLength) continue;
        kept += ch;
        if (i < pos) ++newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

QStringList AuthForm::dialCodes() {
    QStringList out;
    for (const CountryCode& c : CountryCode::all()) out << c.dialCode;
    return out;
}

QString AuthForm::nationalDigits(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9') digits += c;
    if (digits.startsWith(u'0')) digits.remove(0, 1);
    return digits;
}

std::optional<TextKey> AuthForm::phoneError(const QString& typed, const QString& dialCode, bool required) {
    bool anyDigit = false;
    for (const QChar c : typed) anyDigit |= c >= u'0' && c <= u'9';
    if (!anyDigit) {
        if (required) return Tk::phone_required_error;
        return std::nullopt;
    }
    const QString rest = nationalDigits(typed);
    if (dialCode == QLatin1String("+964")) {
        static const QRegularExpression iraq(QStringLiteral("^7\\d{9}$"));
        if (!iraq.match(rest).hasMatch()) return Tk::error_phone_iq;
        return std::nullopt;
    }
    if (rest.size() < 6 || rest.size() > 12) return Tk::error_phone_generic;
    return std::nullopt;
}

// ---- AuthField

AuthField::AuthField(const QString& name, Glyph icon, QWidget* parent) : View(parent), m_icon(icon) {
    setObjectName(name);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Tight));
    m_label = StartStyles::plainLabel(name + QStringLiteral("_label"), this);
    Theme::text(m_label, TextRole::Label, ColorRole::Ink);
    col->addWidget(m_label);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Gap));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(name + QStringLiteral("_edit"));
    m_edit->setMinimumHeight(kFieldHeight);
    Theme::text(m_edit, TextRole::FieldText, ColorRole::Ink);
    m_label->setBuddy(m_edit);
    m_iconAction = m_edit->addAction(QIcon(), QLineEdit::LeadingPosition);
    row->addWidget(m_edit, 1);
    col->addLayout(row);
    m_error = StartStyles::plainLabel(name + QStringLiteral("_error"), this);
    m_error->setWordWrap(true);
    m_error->hide();
    Theme::text(m_error, TextRole::Error, ColorRole::FormError);
    col->addWidget(m_error);
    // A new keystroke takes the old complaint away; the next check decides.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_errorText.isEmpty()) return;
        m_errorText.clear();
        refresh();
    });
    // Styled from the start, also where no subclass refreshes it (the name
    // field of the sign-up page came up unstyled, without its icon).
    AuthField::refresh();
}

QString AuthField::text() const { return m_edit->text(); }
void AuthField::setLabel(const QString& text) { m_label->setText(text); }
void AuthField::setHint(const QString& text) { m_edit->setPlaceholderText(text); }

void AuthField::addLeading(QWidget* w) {
    auto* row = qobject_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
    w->setParent(this);
    row->insertWidget(0, w);
    // Reading order: the leading widget comes first on Tab.
    setTabOrder(w, m_edit);
}

bool AuthField::validate() {
    m_errorText = m_check ? m_check(m_edit->text()) : QString();
    refresh();
    return m_errorText.isEmpty();
}

void AuthField::refresh() {
    QPalette p = m_edit->palette();
    p.setColor(QPalette::PlaceholderText, ToviraTheme::muted());
    m_edit->setPalette(p);
    m_iconAction->setIcon(glyphIcon(m_icon, ToviraTheme::purpleDeep()));
    m_iconAction->setVisible(m_icon != Glyph::None);
    m_error->setText(m_errorText);
    m_error->setVisible(!m_errorText.isEmpty());
    View::refresh();
}

// ---- PasswordField

PasswordField::PasswordField(const QString& name, QWidget* parent) : AuthField(name, Glyph::Lock, parent) {
    m_edit->setEchoMode(QLineEdit::Password);
    m_eye = m_edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(name + QStringLiteral("_eye"));
    connect(m_eye, &QAction::triggered, this, &PasswordField::eyeClicked);
    refresh();
}

void PasswordField::setObscured(bool obscured) {
    m_obscured = obscured;
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    refresh();
}

void PasswordField::refresh() {
    // An open eye while the text is hidden, a crossed one while it shows.
    m_eye->setIcon(glyphIcon(m_obscured ? Glyph::Eye : Glyph::EyeOff, ToviraTheme::muted()));
    AuthField::refresh();
}

// ---- PhoneField

PhoneField::PhoneField(const QString& name, bool required, QWidget* parent)
    : AuthField(name, Glyph::Phone, parent) {
    m_dial = new QComboBox;
    m_dial->setObjectName(name + QStringLiteral("_dial"));
    m_dial->setMinimumHeight(kFieldHeight);
    Theme::text(m_dial, TextRole::Toggle);
    // As tall as the number field beside it.
    m_dial->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Dial codes and numbers read left to right in every language: the flag,
    // then the code with its plus first, also in the open list, whose window
    // takes the application's direction.
    for (const CountryCode& c : CountryCode::all())
        m_dial->addItem(QStringLiteral("\u2066") + c.label() + QStringLiteral("\u2069"), c.dialCode);
    m_dial->setLayoutDirection(Qt::LeftToRight);
    m_dial->view()->setLayoutDirection(Qt::LeftToRight);
    m_dial->installEventFilter(this);
    fitDialList();
    addLeading(m_dial);
    m_edit->setLayoutDirection(Qt::LeftToRight);
    m_edit->setValidator(new AuthForm::CharFilter(QStringLiteral("[0-9]"), 12, m_edit));
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    setCheck([this, required](const QString& typed) {
        const std::optional<TextKey> key = AuthForm::phoneError(typed, dialCode(), required);
        return key ? AppLanguage::translate(*key) : QString();
    });
    connect(m_dial, &QComboBox::currentIndexChanged, this, [this] {
        refresh();
        Q_EMIT dialCodeChanged();
    });
    refresh();
}

QString PhoneField::dialCode() const { return m_dial->currentData().toString(); }

void PhoneField::fitDialList() {
    // Wide enough for the widest label beside the arrow: "+964" came out
    // cut to "+96" next to its flag.
    const QFontMetrics fm(m_dial->font());
    int widest = 0;
    for (int i = 0; i < m_dial->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(m_dial->itemText(i)));
    m_dial->setMinimumWidth(widest + 52);
}

bool PhoneField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dial && event->type() == QEvent::FontChange) fitDialList();
    return AuthField::eventFilter(watched, event);
}

QString PhoneField::phone() const {
    const QString digits = AuthForm::nationalDigits(m_edit->text().trimmed());
    return digits.isEmpty() ? QString() : dialCode() + digits;
}

void PhoneField::refresh() {
    setLabel(AppLanguage::translate(Tk::mobile_number));
    setHint(dialCode() == QLatin1String("+964") ? QStringLiteral("7XX XXX XXXX") : QString());
    AuthField::refresh();
}

// ---- ErrorBox

ErrorBox::ErrorBox(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(Theme::margins(Space::Row, Space::Medium));
    hide();
    Theme::text(this, TextRole::LabelSoft, ColorRole::FormError);
}

void ErrorBox::setError(const QString& text) {
    setText(text);
    setVisible(!text.isEmpty());
}

void ErrorBox::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AuthForm::errorColor();
        fill.setAlphaF(0.10);
        QColor edge = AuthForm::errorColor();
        edge.setAlphaF(0.35);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Field),
                          Theme::radius(Radius::Field));
    }
    QLabel::paintEvent(e);
}

// ---- BusyButton

BusyButton::BusyButton(const QString& name, QWidget* parent) : QPushButton(parent) {
    setObjectName(name);
    setProperty("variant", QStringLiteral("filled"));
    setMinimumHeight(50);
    setCursor(Qt::PointingHandCursor);
    Theme::text(this, TextRole::ReceiptHeadline);
    m_spinner = new ProgressCircle(20, 2.2, this);
    m_spinner->setObjectName(name + QStringLiteral("_spinner"));
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    auto* inside = new QHBoxLayout(this);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
}

void BusyButton::setBusy(bool busy, const QString& label) {
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : label);
    m_spinner->setVisible(busy);
}

// ---- AuthPage

AuthPage::AuthPage(int bandHeight, QWidget* parent) : FlowFrame(parent) {
    setAutoFillBackground(true);
    setEnter(Enter::NextField);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("auth_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only controls live here, and a focused one is scrolled into view: the
    // area itself is no stop on Tab.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new BandColumn(bandHeight, m_scroll);
    column->setObjectName(QStringLiteral("auth_column"));
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(Theme::margins(Space::Page, Space::Large, Space::Page, Space::Section));
    col->setSpacing(Theme::space(Space::Wide));
    m_head = new QVBoxLayout;
    m_head->setSpacing(Theme::space(Space::Small));
    col->addLayout(m_head);
    m_cardWidget = new RoundCard(22, column);
    m_cardWidget->setObjectName(QStringLiteral("auth_card"));
    m_card = new QVBoxLayout(m_cardWidget);
    m_card->setContentsMargins(Theme::margins(Space::Page, Space::Broad, Space::Page, Space::Page));
    m_card->setSpacing(Theme::space(Space::Row));
    col->addWidget(m_cardWidget);
    m_foot = new QVBoxLayout;
    m_foot->setSpacing(0);
    col->addLayout(m_foot);
    col->addStretch(1);
    m_scroll->setWidget(column);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
}

void AuthPage::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_cardWidget->update();
    FlowFrame::refresh();
}

QLabel* AuthPage::label(const QString& name, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton* AuthPage::textButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void AuthPage::setFields(QList<QWidget*> fields, QAbstractButton* main) {
    m_fields.clear();
    for (QWidget* f : fields) m_fields << f;
    m_main = main;
    setEnterFields(fields);
    setMainAction({}, main);
}

void AuthPage::showEvent(QShowEvent* e) {
    FlowFrame::showEvent(e);
    QPointer<AuthPage> self(this);
    const bool first = !m_opened;
    m_opened = true;
    // Once laid out and on top. Shown again, the page keeps a focus inside
    // it; the first time, Qt may have handed it the focus of the page it
    // replaced, on whatever came first.
    QTimer::singleShot(0, this, [self, first] {
        if (!self || !self->isVisible() || self->m_fields.isEmpty() || !self->m_fields.front()) return;
        if (!first && self->isAncestorOf(QApplication::focusWidget())) return;
        self->m_fields.front()->setFocus(Qt::OtherFocusReason);
    });
}

void AuthPage::startBusy() {
    QWidget* focused = QApplication::focusWidget();
    m_focusBeforeBusy = isAncestorOf(focused) ? focused : nullptr;
    m_busy = true;
    m_error.clear();
    refresh();
}

void AuthPage::failBusy(const QString& error) {
    m_busy = false;
    m_error = error;
    refresh();
    // Disabled while busy, the button passed the focus on to the next control
    // (the sign-up link): give it back, so Enter tries again.
    QWidget* back = m_focusBeforeBusy;
    m_focusBeforeBusy = nullptr;
    if (back && back->isVisible() && back->isEnabled() && isAncestorOf(QApplication::focusWidget()))
        back->setFocus(Qt::OtherFocusReason);
}
