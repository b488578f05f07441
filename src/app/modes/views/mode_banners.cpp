#include "modes/views/mode_banners.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "art/art_views.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {

QLabel* label(const QString& name, QWidget* parent, TextRole role, ColorRole color) {
    auto* l = StartStyles::plainLabel(name, parent);
    l->setWordWrap(true);
    Theme::text(l, role, color);
    return l;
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
