#include "theme/esim_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "theme/qr_view.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/snack_bar.h"

namespace {

const QColor kPanel(0x08, 0x91, 0xB2);

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// White under the QR in every palette, so phones can scan it.
class WhiteBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(), Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    }
};

// A step's number, white on a filled circle.
class StepNumber : public QWidget {
public:
    StepNumber(int n, QWidget* parent) : QWidget(parent), m_n(n) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawEllipse(rect());
        p.setPen(Qt::white);
        p.setFont(Theme::font(TextRole::Chip));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_n));
    }

private:
    int m_n;
};

}  // namespace

bool Esim::isCode(const QString& text) { return text.trimmed().toUpper().startsWith(QLatin1String("LPA:")); }

QPair<QString, QString> Esim::parts(const QString& code) {
    const QStringList pieces = code.trimmed().split(QLatin1Char('$'), Qt::KeepEmptyParts);
    return {pieces.size() >= 2 ? pieces[1] : QString(), pieces.size() >= 3 ? pieces[2] : QString()};
}

EsimCopyRow::EsimCopyRow(const QString& objectName, QWidget* parent) : TapBox(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Wide, Space::Medium, Space::Row, Space::Medium));
    row->setSpacing(Theme::space(Space::Medium));
    auto* col = new QVBoxLayout;
    col->setSpacing(Theme::space(Space::Hair));
    m_label = StartStyles::plainLabel(objectName + QStringLiteral("_label"), this);
    Theme::text(m_label, TextRole::Meta, ColorRole::Muted);
    m_value = StartStyles::plainLabel(objectName + QStringLiteral("_value"), this);
    Theme::text(m_value, TextRole::Value, ColorRole::Ink);
    m_value->setWordWrap(true);
    // Codes read left to right in every language.
    m_value->setLayoutDirection(Qt::LeftToRight);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    col->addWidget(m_label);
    col->addWidget(m_value);
    row->addLayout(col, 1);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
}

void EsimCopyRow::set(const QString& label, const QString& value) {
    m_label->setText(label);
    // A paragraph direction of its own: a code that starts with Latin letters
    // must not follow the app's right-to-left order.
    m_value->setText(QChar(0x200E) + value);
    m_value->setProperty("copyValue", value);
    m_icon->setPixmap(glyphPixmap(Glyph::Copy, ToviraTheme::purpleDeep(), 18, devicePixelRatioF()));
    update();
}

QString EsimCopyRow::value() const { return m_value->property("copyValue").toString(); }

void EsimCopyRow::copy() {
    Clipboard::setText(value());
    if (SnackBarHost* host = SnackBarHost::of(this)) {
        host->show({AppLanguage::translate(Tk::esim_copied), {}, {}, 1500});
    }
}

void EsimCopyRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = ToviraTheme::surface();
    if (isPressed()) fill = ToviraTheme::lerp(fill, ToviraTheme::ink(), 0.10);
    else if (isHovered()) fill = ToviraTheme::lerp(fill, ToviraTheme::ink(), 0.05);
    p.setBrush(fill);
    p.setPen(QPen(hasFocus() ? ToviraTheme::purple() : ToviraTheme::border(), hasFocus() ? 1.6 : 1.0));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8), Theme::radius(Radius::Tile),
                      Theme::radius(Radius::Tile));
}

EsimPanel::EsimPanel(const QString& code, QWidget* parent) : View(parent), m_code(code) {
    setObjectName(QStringLiteral("esim_panel"));
    const QString trimmed = code.trimmed();
    const auto [address, activation] = Esim::parts(code);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Large));
    col->setSpacing(Theme::space(Space::Row));

    auto* title = new QHBoxLayout;
    title->setSpacing(Theme::space(Space::Gap));
    m_titleIcon = new QLabel(this);
    title->addWidget(m_titleIcon);
    m_title = StartStyles::plainLabel(QStringLiteral("esim_install_title"), this);
    Theme::text(m_title, TextRole::ListHeading, ColorRole::Ink);
    m_title->setWordWrap(true);
    title->addWidget(m_title, 1);
    col->addLayout(title);

    auto* qrBox = new WhiteBox(this);
    qrBox->setObjectName(QStringLiteral("esim_qr_box"));
    auto* qrLayout = new QVBoxLayout(qrBox);
    qrLayout->setContentsMargins(Theme::margins(Space::Gap));
    m_qr = new QrView(190, qrBox);
    m_qr->setObjectName(QStringLiteral("esim_qr"));
    m_qr->setData(trimmed);
    qrLayout->addWidget(m_qr);
    col->addWidget(qrBox, 0, Qt::AlignHCenter);

    m_hint = StartStyles::plainLabel(QStringLiteral("esim_scan_hint"), this);
    Theme::text(m_hint, TextRole::Hint, ColorRole::Muted);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    col->addWidget(m_hint);

    m_full = new EsimCopyRow(QStringLiteral("esim_full_code"), this);
    col->addWidget(m_full);
    if (!address.isEmpty()) {
        m_smdp = new EsimCopyRow(QStringLiteral("esim_smdp"), this);
        col->addWidget(m_smdp);
    }
    if (!activation.isEmpty()) {
        m_activation = new EsimCopyRow(QStringLiteral("esim_activation"), this);
        col->addWidget(m_activation);
    }

    for (int i = 0; i < 3; ++i) {
        auto* step = new QHBoxLayout;
        step->setSpacing(Theme::space(Space::Medium));
        auto* number = new StepNumber(i + 1, this);
        number->setObjectName(QStringLiteral("esim_step%1_number").arg(i + 1));
        step->addWidget(number, 0, Qt::AlignTop);
        auto* text = StartStyles::plainLabel(QStringLiteral("esim_step%1").arg(i + 1), this);
        text->setWordWrap(true);
        Theme::text(text, TextRole::Body, ColorRole::Ink);
        step->addWidget(text, 1);
        col->addLayout(step);
        m_steps << text;
    }
    refresh();
}

void EsimPanel::refresh() {
    const QString trimmed = m_code.trimmed();
    const auto [address, activation] = Esim::parts(m_code);
    m_titleIcon->setPixmap(glyphPixmap(Glyph::SimCard, kPanel, 20, devicePixelRatioF()));
    m_title->setText(AppLanguage::translate(Tk::esim_install_title));
    m_hint->setText(AppLanguage::translate(Tk::esim_scan_hint));
    m_full->set(AppLanguage::translate(Tk::esim_full_code), trimmed);
    if (m_smdp) m_smdp->set(AppLanguage::translate(Tk::esim_smdp), address);
    if (m_activation) m_activation->set(AppLanguage::translate(Tk::esim_activation), activation);
    const TextKey stepKeys[] = {Tk::esim_step1, Tk::esim_step2, Tk::esim_step3};
    for (int i = 0; i < 3; ++i) {
        m_steps[i]->setText(AppLanguage::translate(stepKeys[i]));
    }
    update();
}

void EsimPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(withAlpha(kPanel, 0.06));
    p.setPen(QPen(withAlpha(kPanel, 0.2), 1.0));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Block),
                      Theme::radius(Radius::Block));
}
