#include "modes/views/mode_overlays.h"

#include <QPainter>
#include <QResizeEvent>

#include "art/art_canvas.h"
#include "modes/snow_clock.h"
#include "modes/views/overlay_painters.h"
#include "theme/snow_cap.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/overlay_layer.h"

namespace {

bool& artHeldFlag() {
    static bool held = false;
    return held;
}

std::vector<ModeOverlay*>& liveOverlays() {
    static std::vector<ModeOverlay*> live;
    return live;
}

}  // namespace

void ModeOverlay::holdArt() { artHeldFlag() = true; }

void ModeOverlay::releaseArt() {
    if (!artHeldFlag()) return;
    artHeldFlag() = false;
    for (ModeOverlay* o : liveOverlays())
        if (o->m_modeOn) o->m_layer->redraw();
}

bool ModeOverlay::artHeld() { return artHeldFlag(); }

ModeOverlay::ModeOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : View(parent), m_child(child), m_modeOn(modeOn), m_dark(ToviraTheme::isDark()) {
    liveOverlays().push_back(this);
    if (m_child) m_child->setParent(this);
    m_layer = new OverlayLayer(this, [this](QPainter& p) {
        if (!artHeld()) paintLayer(p, QSizeF(m_layer->size()));
    });
    // Asked for by every paint of a frame: worked out once per time and size.
    m_layer->setPaintedArea([this] {
        if (artHeld()) return QRegion();
        const QSizeF size(m_layer->size());
        const double t = time();
        if (!m_areaKept || t != m_areaTime || size != m_areaSize || m_dark != m_areaDark) {
            m_area = layerArea(size);
            m_areaKept = true;
            m_areaTime = t;
            m_areaSize = size;
            m_areaDark = m_dark;
        }
        return m_area;
    });
    m_layer->setActive(modeOn);
    AnimationPreference::notifier().listen([this] { follow(); }, this);
}

ModeOverlay::~ModeOverlay() {
    FrameTicker::unsubscribe(m_tickId);
    std::erase(liveOverlays(), this);
}

void ModeOverlay::setModeOn(bool on) {
    const bool dark = ToviraTheme::isDark();
    if (on == m_modeOn && dark == m_dark) return;
    m_dark = dark;
    if (on != m_modeOn) {
        m_modeOn = on;
        m_layer->setActive(on);
    }
    follow();
    // A new look is a new frame.
    if (m_modeOn) m_layer->markDirty(m_layer->rect());
}

void ModeOverlay::refresh() {
    setModeOn(m_modeOn);
    View::refresh();
}

void ModeOverlay::follow() {
    const bool animate = m_modeOn && !AnimationPreference::disableAnimations();
    if (animate && !m_tickId) {
        m_base = time();
        m_startedMs = Clock::monotonicMs();
        m_tickId = FrameTicker::subscribe(this, [this](qint64 now) {
            setTime(m_base + double(now - m_startedMs) / 1000.0);
            // At most 30 frames a second; the time itself follows every frame.
            if (now - m_paintedMs >= kRepaintEveryMs || now < m_paintedMs) {
                m_paintedMs = now;
                m_layer->redraw();
            }
        });
    } else if (!animate && m_tickId) {
        FrameTicker::unsubscribe(m_tickId);
        m_tickId = 0;
    }
}

void ModeOverlay::resizeEvent(QResizeEvent* e) {
    if (m_child) m_child->setGeometry(QRect(QPoint(0, 0), e->size()));
    View::resizeEvent(e);
}

ParticleOverlay::ParticleOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : ModeOverlay(modeOn, child, parent) {
    layer()->setKeepsFrame(true);
}

SandOverlay::SandOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : ParticleOverlay(modeOn, child, parent), m_grains(std::make_unique<std::vector<OverlayGrain>>(makeGrains())) {
    follow();
}
SandOverlay::~SandOverlay() = default;
void SandOverlay::paintLayer(QPainter& canvas, QSizeF size) {
    Art::paintOnPoolThread(canvas, [&] { SandPainter(*m_grains, time(), dark()).paint(canvas, size); });
}
QRegion SandOverlay::layerArea(QSizeF size) const { return SandPainter(*m_grains, time(), dark()).area(size); }

SporeOverlay::SporeOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : ParticleOverlay(modeOn, child, parent), m_spores(std::make_unique<std::vector<OverlaySpore>>(makeSpores())) {
    follow();
}
SporeOverlay::~SporeOverlay() = default;
void SporeOverlay::paintLayer(QPainter& canvas, QSizeF size) {
    Art::paintOnPoolThread(canvas, [&] { SporePainter(*m_spores, time(), dark()).paint(canvas, size); });
}
QRegion SporeOverlay::layerArea(QSizeF size) const { return SporePainter(*m_spores, time(), dark()).area(size); }

PixelOverlay::PixelOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : ParticleOverlay(modeOn, child, parent), m_pixels(std::make_unique<std::vector<OverlayPixel>>(makePixels())) {
    follow();
}
PixelOverlay::~PixelOverlay() = default;
void PixelOverlay::paintLayer(QPainter& canvas, QSizeF size) {
    Art::paintOnPoolThread(canvas, [&] { PixelPainter(*m_pixels, time(), dark()).paint(canvas, size); });
}
QRegion PixelOverlay::layerArea(QSizeF size) const { return PixelPainter(*m_pixels, time(), dark()).area(size); }

SnowOverlay::SnowOverlay(bool modeOn, QWidget* child, QWidget* parent)
    : ModeOverlay(modeOn, child, parent), m_field(std::make_unique<Snowfall>()) {
    follow();
}
SnowOverlay::~SnowOverlay() = default;
double SnowOverlay::time() const { return SnowClock::time().value(); }
void SnowOverlay::setTime(double t) { SnowClock::time().setValue(t); }
void SnowOverlay::paintLayer(QPainter& canvas, QSizeF size) {
    SnowCap::paintSettling(canvas, layer());
    Art::paintOnPoolThread(canvas, [&] { SnowPainter(*m_field, time(), dark()).paint(canvas, size); });
}
