/*
 * Hosts the banner scenes and the parades as widgets. A scene listens to its own clock, asks for a
 * repaint at most every other tick, and hands the clock to a short-lived painter inside
 * paintEvent. A parade alternates between a pause and a run: go() picks an act and starts the
 * animation, its end calls later(), and later() arms the timer that calls go() again. Hiding
 * breaks this cycle and showing takes it up again.
 */
#include "art/art_views.h"

#include <QEvent>
#include <QPainter>

#include "art/art_canvas.h"
#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/gaming_fx.h"
#include "art/graveyard_scene.h"
#include "art/santa_art.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/overlay_layer.h"
#include "toolkit/seeded_random.h"

namespace {

// Every other frame of the 60 Hz ticker: true when `lastMs` lies 25 ms or
// more behind (or is unset, or ahead after a clock change), and then moves it.
bool everyOtherFrame(qint64& lastMs) {
    const qint64 now = Clock::monotonicMs();
    // Ticks at 60 Hz come about 17 ms apart: one tick after a repaint gives 17, which is refused,
    // and two give 33, which pass.
    if (lastMs >= 0 && now >= lastMs && now - lastMs < 25) return false;
    lastMs = now;
    return true;
}

}  // namespace

SceneView::SceneView(ArtClock::Mode mode, double start, QWidget* parent)
    : View(parent), m_clock(new ArtClock(mode, start, this)) {
    // Qt then skips erasing the background before paintEvent, so a scene that left a gap would
    // show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock->value().listen(
        [this] {
            if (everyOtherFrame(m_askedMs)) update();
        },
        this);
}

void SceneView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_frame.paint(p, size(), [this](QPainter& canvas) { paintScene(canvas); });
}

void SceneView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) update();
    View::changeEvent(e);
}

ArenaScene::ArenaScene(QWidget* parent) : SceneView(ArtClock::Mode::stepped, 0.0, parent) {}
void ArenaScene::paintScene(QPainter& canvas) { ArenaScenePainter(clock().value(), rtl()).paint(canvas, size()); }

DesertScene::DesertScene(QWidget* parent) : SceneView(ArtClock::Mode::everyFrame, 3.2, parent) {}
void DesertScene::paintScene(QPainter& canvas) {
    DesertScenePainter(clock().value(), rtl()).paint(canvas, size());
}

GraveyardScene::GraveyardScene(QWidget* parent) : SceneView(ArtClock::Mode::everyFrame, 2.4, parent) {}
void GraveyardScene::paintScene(QPainter& canvas) {
    GraveyardScenePainter(clock().value(), rtl()).paint(canvas, size());
}

namespace {
// One function shared by every parade in the process; the local static is built on first use,
// whatever the start-up order.
std::function<int(int)>& randomSeam() {
    static std::function<int(int)> draw;
    return draw;
}
int drawWhole(int bound) {
    // A test's number is forced into range: with a bound of 40, a drawn 99 becomes 39.
    if (randomSeam()) return std::clamp(randomSeam()(bound), 0, std::max(0, bound - 1));
    static SplitMix64 g = SplitMix64::unseeded();
    return g.nextInt(bound);
}
}  // namespace

void ParadeView::setRandomForTesting(std::function<int(int)> draw) { randomSeam() = std::move(draw); }

ParadeView::ParadeView(int actCount, int pauseBaseS, int pauseSpreadS, qint64 delayMs, QWidget* parent)
    : View(parent),
      m_actCount(actCount),
      m_pauseBaseS(pauseBaseS),
      m_pauseSpreadS(pauseSpreadS),
      m_run(new Animation(1, this, QEasingCurve(QEasingCurve::Linear))),
      m_timer(new OneShotTimer(this)),
      m_layer(new OverlayLayer(this, [this](QPainter& p) {
          const double t = m_walk.value();
          if (t > 0 && t < 1) Art::paintOnPoolThread(p, [&] { paintParade(p); });
      })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // An act's figures cost more to draw than to copy, and the layer is
    // asked for them by every frame of what moves beneath it too.
    m_layer->setKeepsFrame(true);
    // Between acts nothing is drawn, so nothing needs wiping out.
    m_layer->setPaintedArea([this] {
        const double t = m_walk.value();
        return t > 0 && t < 1 ? QRegion(actArea()) : QRegion();
    });
    connect(m_run, &Animation::valueChanged, this, [this](double v) {
        m_walk.setValue(v);
        // Every other frame of the ticker, as the scenes and overlays; the
        // last one always, so nothing of an ended act stays.
        const bool ended = !(v > 0 && v < 1);
        if (everyOtherFrame(m_shownMs) || ended) m_layer->redraw();
    });
    connect(m_run, &Animation::finished, this, [this] { later(); });
    m_timer->start(delayMs, [this] { go(); });
}

ParadeView::~ParadeView() {
    // The callbacks of both capture this, so they are silenced while the members they use still
    // exist.
    m_timer->cancel();
    m_run->stop();
}

bool ParadeView::isPlaying() const { return m_run->isRunning(); }

void ParadeView::go() {
    if (AnimationPreference::disableAnimations()) {
        later();
        return;
    }
    // The turn advances only past the check above, so an act that is put off is not skipped. With
    // three acts, turns 0, 1, 2, 3 give acts 0, 1, 2, 0.
    const int i = m_turn++;
    const int duration = prepareAct(int(Art::mod((long long)i, m_actCount)));
    m_run->setDuration(duration);
    m_run->jumpTo(0);
    m_walk.setValue(0);
    m_run->forward();
}

void ParadeView::later() {
    m_timer->cancel();
    const int n = drawWhole(m_pauseSpreadS);
    // With a base of 40 and a spread of 40 the draw is 0 to 39, so the pause lasts 40 to 79 s.
    m_timer->start(qint64(m_pauseBaseS + n) * 1000, [this] { go(); });
}

// Nobody sees a hidden parade; it would only keep the frame ticker awake.
void ParadeView::hideEvent(QHideEvent*) {
    m_timer->cancel();
    m_run->stop();
    // Progress 0 makes the layer's callbacks draw nothing, so no part of the dropped act is left
    // when the view shows again.
    m_walk.setValue(0);
}

void ParadeView::showEvent(QShowEvent*) {
    // A first show within delayMs finds the timer pending and keeps that delay; a new pause is
    // drawn only when neither a run nor a timer is active.
    if (!isPlaying() && !m_timer->isPending()) later();
}

GamingParade::GamingParade(qint64 delayMs, QWidget* parent) : ActParade(delayMs, parent) {}
void GamingParade::paintParade(QPainter& canvas) { GamingParadePainter(walk(), act()).paint(canvas, size()); }

PharaohParade::PharaohParade(qint64 delayMs, QWidget* parent) : ActParade(delayMs, parent) {}
void PharaohParade::paintParade(QPainter& canvas) { ParadePainter(walk(), act()).paint(canvas, size()); }

ZombieParade::ZombieParade(qint64 delayMs, QWidget* parent) : ActParade(delayMs, parent) {}
void ZombieParade::paintParade(QPainter& canvas) { ZombieParadePainter(walk(), act()).paint(canvas, size()); }

SantaFlyOver::SantaFlyOver(qint64 delayMs, QWidget* parent) : ParadeView(1, 50, 50, delayMs, parent) {}
void SantaFlyOver::paintParade(QPainter& canvas) { FlightPainter(walk()).paint(canvas, size()); }
