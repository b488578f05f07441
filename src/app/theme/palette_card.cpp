#include "theme/palette_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "modes/app_modes.h"
#include "theme/mode_switch_rows.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "toolkit/flow_layout.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/segmented_control.h"

namespace {

void setIcon(QLabel* label, ThemeIcon icon, const QColor& color, int px) {
    label->setFixedSize(px, px);
    label->setPixmap(themeIcon(icon, color).pixmap(QSize(px, px), label->devicePixelRatioF()));
}

QLabel* boldLabel(QWidget* parent, ColorRole color) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    Theme::text(l, TextRole::Emphasis, color);
    return l;
}

}  // namespace

// ---- swatch

PaletteSwatch::PaletteSwatch(const ToviraPalette& palette, QWidget* parent)
    : QAbstractButton(parent),
      m_palette(palette),
      m_ringTo(Qt::transparent),
      m_ring(new Animation(200, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("swatch_") + palette.id);
    setFixedSize(46, 46);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_ring->jumpTo(1.0);
    connect(m_ring, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

QColor PaletteSwatch::ringColor() const { return ToviraTheme::lerp(m_ringFrom, m_ringTo, m_ring->value()); }

void PaletteSwatch::setSelected(bool selected) {
    const QColor target = selected ? m_palette.deep : QColor(Qt::transparent);
    m_selected = selected;
    if (target == m_ringTo) return;
    m_ringFrom = ringColor();
    m_ringTo = target;
    m_ring->jumpTo(0.0);
    m_ring->forward();
    update();
}

void PaletteSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double outer = std::min(width(), height()) / 2.0;

    const QColor ring = ringColor();
    if (ring.alpha() > 0) {
        p.setPen(QPen(ring, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, outer - 1.25, outer - 1.25);
    }

    const double r = outer - 2.5 - 2;
    QLinearGradient fill(c - QPointF(r, r), c + QPointF(r, r));
    fill.setColorAt(0.0, m_palette.primary);
    fill.setColorAt(0.5, m_palette.accent);
    fill.setColorAt(1.0, m_palette.accent2);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);

    if (m_selected) paintThemeIcon(p, ThemeIcon::Check, QRectF(c - QPointF(11, 11), QSizeF(22, 22)), Qt::white);
    if (hasFocus()) {
        p.setPen(QPen(ToviraTheme::purpleDeep(), 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, outer - 0.75, outer - 0.75);
    }
}

// ---- card

PaletteCard::PaletteCard(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("palette_card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::margins(Space::Large, Space::Large, Space::Large, Space::Row));
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::space(Space::Medium));
    m_paletteIcon = new QLabel(this);
    m_title = boldLabel(this, ColorRole::Ink);
    m_activeName = boldLabel(this, ColorRole::Deep);
    m_activeName->setObjectName(QStringLiteral("palette_active_name"));
    header->addWidget(m_paletteIcon);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_activeName);
    column->addLayout(header);
    column->addSpacing(Theme::space(Space::Wide));

    auto* swatches = new FlowLayout(nullptr, 10, 10);
    const QList<ToviraPalette>& modes = ToviraTheme::modePalettes();
    // Mode swatches first, New Year leading, then the user palettes.
    const QList<ToviraPalette> order = {modes[3], modes[0], modes[1], modes[2]};
    for (const ToviraPalette& pal : order + ToviraTheme::userPalettes()) {
        auto* s = new PaletteSwatch(pal, this);
        const QString id = pal.id;
        connect(s, &QAbstractButton::clicked, this, [id] { ToviraTheme::setPalette(id); });
        m_swatches.insert(id, s);
        swatches->addWidget(s);
    }
    column->addLayout(swatches);
    column->addSpacing(Theme::space(Space::Roomy));

    auto* themeRow = new QHBoxLayout;
    themeRow->setSpacing(Theme::space(Space::Medium));
    m_contrastIcon = new QLabel(this);
    m_themeLabel = boldLabel(this, ColorRole::Ink);
    themeRow->addWidget(m_contrastIcon);
    themeRow->addWidget(m_themeLabel);
    themeRow->addStretch(1);
    column->addLayout(themeRow);
    column->addSpacing(Theme::space(Space::Medium));

    m_themeControl = new SegmentedControl(this);
    m_themeControl->setObjectName(QStringLiteral("theme_mode"));
    m_themeControl->setIconSize(18);
    QFont segmentFont = m_themeControl->font();
    segmentFont.setWeight(QFont::Bold);
    m_themeControl->setFont(segmentFont);
    m_themeControl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_themeControl, &SegmentedControl::activated, this,
            [this](int index) { ToviraTheme::setThemeMode(m_themeControl->segments()[size_t(index)].value); });
    column->addWidget(m_themeControl);
    column->addSpacing(Theme::space(Space::Gap));

    m_newYear = new NewYearSettings(this);
    m_pharaoh = new PharaohSettings(this);
    m_zombie = new ZombieSettings(this);
    m_gaming = new GamingSettings(this);
    for (ModeSwitchRow* row : {m_newYear, m_pharaoh, m_zombie, m_gaming}) column->addWidget(row);

    refresh();
}

void PaletteCard::refresh() {
    const QColor deep = ToviraTheme::purpleDeep(), ink = ToviraTheme::ink();
    const ToviraPalette& active = ToviraTheme::palette().value();

    setIcon(m_paletteIcon, ThemeIcon::Palette, deep, 22);
    m_title->setText(AppLanguage::translate(Tk::colour_style));
    m_activeName->setText(AppLanguage::translate(QStringLiteral("palette_") + active.id));

    const bool newYear = AppModes::newYearOpen();
    const bool pharaoh = AppModes::pharaohOpen();
    const bool zombie = AppModes::zombieOpen();
    const bool gaming = AppModes::gamingOpen();
    for (PaletteSwatch* s : std::as_const(m_swatches)) {
        const QString& id = s->swatchPalette().id;
        bool shown = true;
        if (id == QLatin1String("newyear")) shown = newYear;
        else if (id == QLatin1String("pharaoh")) shown = pharaoh;
        else if (id == QLatin1String("zombie")) shown = zombie;
        else if (id == QLatin1String("gaming")) shown = gaming;
        s->setVisible(shown);
        s->setSelected(id == active.id);
        s->setToolTip(AppLanguage::translate(QStringLiteral("palette_") + id));
    }

    setIcon(m_contrastIcon, ThemeIcon::Contrast, deep, 22);
    m_themeLabel->setText(AppLanguage::translate(Tk::theme_label));

    std::vector<SegmentedControl::Segment> segments;
    const std::pair<const char*, ThemeIcon> modes[] = {
        {"system", ThemeIcon::AutoBrightness}, {"light", ThemeIcon::Sun}, {"dark", ThemeIcon::Moon}};
    for (const auto& [value, icon] : modes) {
        const QString v = QString::fromLatin1(value);
        segments.push_back({v, AppLanguage::translate(QStringLiteral("theme_") + v), themeIcon(icon, ink)});
    }
    m_themeControl->setSegments(std::move(segments));
    m_themeControl->setCurrentValue(ToviraTheme::themeMode().value());
    QPalette controlPalette = m_themeControl->palette();
    controlPalette.setColor(QPalette::WindowText, ink);
    m_themeControl->setPalette(controlPalette);

    m_newYear->setVisible(newYear);
    m_pharaoh->setVisible(pharaoh);
    m_zombie->setVisible(zombie);
    m_gaming->setVisible(gaming);
    update();
}

void PaletteCard::paintEvent(QPaintEvent*) { RoundCard::paint(this, 24); }
