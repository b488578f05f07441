#include "home/delivered_codes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/esim_panel.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/snack_bar.h"

namespace {

const QColor kGreen(0x05, 0x96, 0x69);

// The 9 pixels above the field are the widget's own margin, so the box is
// painted below them.
constexpr int kAbove = 9;

}  // namespace

ToviraCopyableCodeField::ToviraCopyableCodeField(QString label, QString value, Glyph icon, bool highlight,
                                                 QWidget* parent)
    : View(parent), m_label(std::move(label)), m_value(std::move(value)), m_icon(icon), m_highlight(highlight) {
    setObjectName(QStringLiteral("code_field"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::space(Space::Inner), kAbove + Theme::space(Space::Near),
                            Theme::space(Space::Small), Theme::space(Space::Near));
    row->setSpacing(Theme::space(Space::Medium));
    m_sign = new QLabel(this);
    m_sign->setFixedSize(17, 17);
    row->addWidget(m_sign, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(Theme::space(Space::Hair));
    m_labelText = StartStyles::plainLabel(QStringLiteral("code_field_label"), this);
    Theme::text(m_labelText, TextRole::Tag, ColorRole::Muted);
    column->addWidget(m_labelText);
    m_valueText = StartStyles::plainLabel(QStringLiteral("code_field_value"), this);
    Theme::text(m_valueText, TextRole::Code, ColorRole::Ink);
    m_valueText->setWordWrap(true);
    m_valueText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Codes read left to right in every language.
    m_valueText->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_valueText);
    row->addLayout(column, 1);
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("code_field_copy"));
    m_copy->setProperty("variant", QStringLiteral("text"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFixedSize(40, 40);
    connect(m_copy, &QPushButton::clicked, this, &ToviraCopyableCodeField::copy);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    refresh();
}

void ToviraCopyableCodeField::copy() {
    QPointer<ToviraCopyableCodeField> self(this);
    Clipboard::setText(m_value);
    if (!self) return;
    if (SnackBarHost* host = SnackBarHost::of(this))
        host->show({m_label + QLatin1Char(' ') + AppLanguage::translate(Tk::copied_suffix), {}, {}, 1500});
}

void ToviraCopyableCodeField::refresh() {
    const qreal dpr = devicePixelRatioF();
    m_sign->setPixmap(glyphPixmap(m_icon, m_highlight ? kGreen : ToviraTheme::muted(), 17, dpr));
    m_labelText->setText(m_label);
    m_valueText->setText(QChar(0x200E) + m_value);
    m_copy->setIcon(QIcon(glyphPixmap(Glyph::Copy, ToviraTheme::purpleDeep(), 18, dpr)));
    m_copy->setIconSize(QSize(18, 18));
    const QString tip = AppLanguage::translate(Tk::copy_prefix) + QLatin1Char(' ') + m_label;
    m_copy->setToolTip(tip);
    m_copy->setAccessibleName(tip);
    update();
}

void ToviraCopyableCodeField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_highlight ? Motion::withOpacity(ToviraTheme::palette().value().accent2, 0.10)
                           : Motion::withOpacity(ToviraTheme::purple(), 0.05));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, kAbove, 0, 0), Theme::radius(Radius::Inner),
                      Theme::radius(Radius::Inner));
}

ToviraDeliveredCodeCard::ToviraDeliveredCodeCard(Json card, QWidget* parent)
    : View(parent), m_card(std::move(card)) {
    setObjectName(QStringLiteral("delivered_card"));
    auto* column = new QVBoxLayout(this);
    // The 10 pixels under the box are part of the widget.
    column->setContentsMargins(Theme::space(Space::Wide), Theme::space(Space::Wide), Theme::space(Space::Wide),
                               Theme::space(Space::Wide) + Theme::space(Space::Medium));
    column->setSpacing(0);
    m_name = StartStyles::plainLabel(QStringLiteral("delivered_name"), this);
    Theme::text(m_name, TextRole::ItemName, ColorRole::Ink);
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    const QString number = JsonRead::textOr(m_card, "card_number").trimmed();
    const QString secret = JsonRead::textOr(m_card, "secret_code").trimmed();
    if (!number.isEmpty()) {
        auto* f = new ToviraCopyableCodeField(AppLanguage::translate(Tk::card_number), number, Glyph::AddCard,
                                              false, this);
        f->setObjectName(QStringLiteral("delivered_card_number"));
        column->addWidget(f);
    }
    if (!secret.isEmpty()) {
        auto* f =
            new ToviraCopyableCodeField(AppLanguage::translate(Tk::secret_code), secret, Glyph::Key, true, this);
        f->setObjectName(QStringLiteral("delivered_secret_code"));
        column->addWidget(f);
    }
    if (Esim::isCode(secret)) {
        column->addSpacing(Theme::space(Space::Medium));
        column->addWidget(new EsimPanel(secret, this));
    }
    refresh();
}

void ToviraDeliveredCodeCard::refresh() {
    m_name->setText(JsonRead::textOr(m_card, "name", AppLanguage::translate(Tk::digital_card)));
    update();
}

void ToviraDeliveredCodeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Motion::withOpacity(ToviraTheme::purple(), 0.04));
    p.setPen(QPen(Motion::withOpacity(ToviraTheme::purple(), 0.14), 1.0));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -10.5), Theme::radius(Radius::Card),
                      Theme::radius(Radius::Card));
}
