#include "account/sendaro_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "config/api_config.h"
#include "core/app_language.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/control_style.h"
#include "toolkit/link_opener.h"
#include "toolkit/style.h"

std::optional<QString> sendaroAddress(const QString& typed) {
    QString local = typed.trimmed().toLower();
    const QString ending = QLatin1Char('@') + ApiConfig::mailDomain().toLower();
    if (local.endsWith(ending)) local.chop(ending.size());
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}$"));
    if (!valid.match(local).hasMatch()) return std::nullopt;
    return local + ending;
}

// ---- SendaroField

SendaroField::SendaroField(const QString& name, QWidget* parent) : AuthField(name, Glyph::At, parent) {
    // The address reads left to right; its label and error follow the language.
    m_edit->setLayoutDirection(Qt::LeftToRight);
    m_edit->setValidator(new AuthForm::CharFilter(QStringLiteral("[A-Za-z0-9._@-]"), 80, m_edit));
    m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_domain = StartStyles::plainLabel(name + QStringLiteral("_domain"), m_edit);
    Theme::text(m_domain, TextRole::Link, ColorRole::Deep);
    m_domain->setText(QLatin1Char('@') + ApiConfig::mailDomain());
    m_domain->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_edit->installEventFilter(this);
    // Up to three lines of error, as the domain's name can be long.
    m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing() * 3 + 4);
    setCheck([](const QString& typed) {
        return sendaroAddress(typed) ? QString() : AppLanguage::translate(Tk::error_sendaro_only);
    });
    refresh();
}

bool SendaroField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) placeDomain();
    return AuthField::eventFilter(watched, event);
}

void SendaroField::placeDomain() {
    m_domain->adjustSize();
    const int w = m_domain->sizeHint().width();
    const int right = 14;
    m_domain->setGeometry(m_edit->width() - w - right, 0, w, m_edit->height());
    QMargins margins = m_edit->textMargins();
    margins.setRight(w + right);
    m_edit->setTextMargins(margins);
}

void SendaroField::refresh() {
    setLabel(QStringLiteral("Sendaro"));
    setHint(AppLanguage::translate(Tk::sendaro_name_hint));
    AuthField::refresh();
    m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing() * 3 + 4);
    placeDomain();
}

// ---- GetSendaroLink

GetSendaroLink::GetSendaroLink(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("get_sendaro"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Nothing waits for the outside application.
    connect(this, &QAbstractButton::clicked, this, [] { LinkOpener::open(ApiConfig::mailSignupPage()); });
}

QSize GetSendaroLink::sizeHint() const {
    const QFontMetrics fm(Theme::font(TextRole::Label));
    return {fm.horizontalAdvance(AppLanguage::translate(Tk::get_sendaro)) + 24 + 20 + 20 + 24, 46};
}

void GetSendaroLink::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void GetSendaroLink::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

void GetSendaroLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ToviraTheme::purple();
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Hover and press deepen the tint; focus draws the ring.
    const double tint = isDown() ? 0.18 : underMouse() ? 0.12 : 0.07;
    QColor fill = primary;
    fill.setAlphaF(tint);
    QColor edge = primary;
    edge.setAlphaF(0.14);
    p.setBrush(fill);
    p.setPen(hasFocus() ? QPen(Toolkit::style().focusRingFor(palette()), 2) : QPen(edge, 1));
    p.drawRoundedRect(box, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal icon = 20;
    const qreal pad = 12;
    const QRectF left(box.left() + pad, box.center().y() - icon / 2, icon, icon);
    const QRectF right(box.right() - pad - icon, box.center().y() - icon / 2, icon, icon);
    paintGlyph(p, Glyph::Mail, rtl ? right : left, primary);
    paintGlyph(p, Glyph::OpenInNew, (rtl ? left : right).adjusted(1, 1, -1, -1), ToviraTheme::purpleDeep());
    const QRectF textBox(box.left() + pad + icon + 10, box.top(), box.width() - 2 * (pad + icon + 10),
                         box.height());
    p.setFont(Theme::font(TextRole::Label));
    p.setPen(ToviraTheme::purpleDeep());
    p.setLayoutDirection(layoutDirection());
    p.drawText(textBox, int(Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap),
               AppLanguage::translate(Tk::get_sendaro));
}
