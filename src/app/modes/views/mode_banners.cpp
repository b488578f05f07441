#include "modes/views/mode_banners.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "art/art_views.h"
#include "core/app_language.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "modes/new_year_event.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {

QLabel* label(const QString& name, QWidget* parent, TextRole role, ColorRole color) {
    auto* l = StartStyles::plainLabel(name, parent);
    l->setWordWrap(true);
    Theme::text(l, role, color);
    return l;
}

void roundedFill(QWidget* w, const QBrush& brush) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(w->rect()), 22, 22);
    p.fillPath(shape, brush);
}

}  // namespace

ModeBanner::ModeBanner(const char* name, SceneView* scene, const char* title, const char* line, QWidget* parent)
    : View(parent), m_scene(scene), m_titleKey(QString::fromLatin1(title)), m_lineKey(QString::fromLatin1(line)) {
    setObjectName(QString::fromLatin1(name));
    setMinimumHeight(120);
    m_scene->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    m_title = label(QStringLiteral("mode_banner_title"), this, TextRole::SheetTitle, ColorRole::OnBrand);
    m_line = label(QStringLiteral("mode_banner_line"), this, TextRole::Body, ColorRole::OnBrandSoft);
    col->addStretch(1);
    col->addWidget(m_title);
    col->addWidget(m_line);
    refresh();
}

void ModeBanner::resizeEvent(QResizeEvent*) {
    // Rounded like the cards around it.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 22, 22);
    m_scene->setGeometry(rect());
    m_scene->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    m_scene->lower();
}

void ModeBanner::refresh() {
    m_title->setText(AppLanguage::translate(m_titleKey));
    m_line->setText(AppLanguage::translate(m_lineKey));
    View::refresh();
}

PharaohBanner::PharaohBanner(QWidget* parent)
    : ModeBanner("pharaoh_banner", new DesertScene, "ph_title", "ph_sub", parent) {}

ZombieBanner::ZombieBanner(QWidget* parent)
    : ModeBanner("zombie_banner", new GraveyardScene, "zb_title", "zb_sub", parent) {}

GamingBanner::GamingBanner(QWidget* parent)
    : ModeBanner("gaming_banner", new ArenaScene, "gm_title", "gm_sub", parent) {}

NewYearBanner::NewYearBanner(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("newyear_banner"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    m_title = label(QStringLiteral("ny_banner_title"), this, TextRole::SheetTitle, ColorRole::OnBrand);
    m_line = label(QStringLiteral("ny_banner_line"), this, TextRole::Body, ColorRole::OnBrandSoft);
    col->addWidget(m_title);
    col->addWidget(m_line);
    refresh();
}

void NewYearBanner::refresh() {
    const QString year = QString::number(NewYear::year());
    m_title->setText(AppLanguage::translate(Tk::ny_title).replace(QStringLiteral("{year}"), year));
    const int days = NewYear::daysLeft();
    m_line->setText(days > 0 ? AppLanguage::translate(Tk::ny_days)
                                   .replace(QStringLiteral("{n}"), QString::number(days))
                                   .replace(QStringLiteral("{year}"), year)
                             : AppLanguage::translate(Tk::ny_wish));
    View::refresh();
}

void NewYearBanner::paintEvent(QPaintEvent*) {
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor::fromRgba(0xFFB91C1C));
    g.setColorAt(1, QColor::fromRgba(0xFF166534));
    roundedFill(this, g);
}

NewYearGiftCard::NewYearGiftCard(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("newyear_gift_card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 14, 18, 14);
    m_line = label(QStringLiteral("ny_gift_line"), this, TextRole::Action, ColorRole::Ink);
    col->addWidget(m_line);
    refresh();
}

void NewYearGiftCard::refresh() {
    TextKey key = Tk::ny_gift_waiting;
    if (NewYearEvent::claimed()) key = Tk::ny_gift_code_waiting;
    else if (NewYearEvent::needsKyc() && !KycState::isApproved()) key = Tk::ny_gift_kyc_waiting;
    m_line->setText(AppLanguage::translate(key));
    View::refresh();
}

void NewYearGiftCard::paintEvent(QPaintEvent*) { RoundCard::paint(this, 22); }
