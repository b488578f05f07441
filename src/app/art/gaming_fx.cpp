/*
 * Paints animated gaming effects and hosts the widgets that show them. Both widgets listen to a
 * stepped clock and repaint when it changes, building short-lived painters from its current value.
 * RgbFrame lays a glowing border over its child, while GamingCardFx paints a stored gradient and a
 * HUD beneath its child and a clipped border above it. The parade painter takes an act and its t,
 * s and k from frame() and hands them to one of three sprite scenes. Both widgets place child and
 * overlay by hand in resizeEvent, with no layout involved.
 */
#include "art/gaming_fx.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art/art_canvas.h"
#include "art/art_clock.h"
#include "art/gaming_art.h"

using namespace Art;

namespace {

// A layer over its parent that paints with `paint` and takes no input.
class PaintLayer : public QWidget {
public:
    // The callback usually captures its owner's `this`. That holds because the layer is a Qt child
    // of the owner and is deleted with it.
    PaintLayer(QWidget* parent, std::function<void(QPainter&, QSizeF)> paint)
        : QWidget(parent), m_paint(std::move(paint)) {
        // The layer covers the whole parent, so without this it would swallow clicks meant for the
        // child beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The lambda borrows p by reference, so this relies on the call not returning until the
        // painting has finished.
        paintOnPoolThread(p, [&] { m_paint(p, size()); });
    }

private:
    std::function<void(QPainter&, QSizeF)> m_paint;
};

// Nine rows of twelve cells. shipAct counts on this size: the nose is at 12 cells and the middle
// height at 4.5, so a new shape needs those offsets changed too.
const QStringList& shipSprite() {
    static const QStringList rows = {"..XX........", "..XXX.......", ".XXXXXX.....",
                                     "XXXXXXXXXX..", "XXCCXXXXXXXX", "XXXXXXXXXX..",
                                     ".XXXXXX.....", "..XXX.......", "..XX........"};
    return rows;
}

// Both frames share eight body rows and differ in the last three, the legs. The total of eleven
// rows and eleven columns is built into runnerAct's ground line and centre.
const QStringList& runnerSprite(int frame) {
    static const QStringList body = {"....AA.....", "..XXXXXXX..", "..XCCXCCX..", "..XXXXXXX..",
                                     "...XXXXX...", ".XXXXXXXXX.", "X.XXLLLXX.X", "..XXXXXXX.."};
    static const QStringList frames[2] = {body + QStringList{"..XX...XX..", ".XX.....XX.", ".XX.....XX."},
                                          body + QStringList{"...XX.XX...", "...XX.XX...", "..XX...XX.."}};
    // The lowest bit picks the frame, so any int stays within the array.
    return frames[frame & 1];
}

const QStringList& plusOneSprite() {
    static const QStringList rows = {".X...X.", "XXX.XX.", ".X...X.", ".....X.", "....XXX"};
    return rows;
}

// t moves the runner across, s drives the hop, the legs and the coins, and k scales the drawing.
// At t = 0 the sprite's left edge is at -14 cells and at t = 1 at W + 16 cells, so its eleven
// columns start and end out of sight.
void runnerAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double W = size.width(), H = size.height();
    const double d = mod(s, 1.2) / 1.2;
    // One hop fills the first 45 % of each 1.2 of s as half a sine wave, and the rest is running
    // on the ground. At s = 0.27, d is 0.225 and j peaks at 1.
    const double j = d < 0.45 ? std::sin(kPi * d / 0.45) : 0.0;
    const double e = 4.2 * k, P = W + 30 * e;
    // f is the sprite's middle column, used for the shadow and the coin test. g puts the sprite's
    // top eleven cells above H - 12, so its feet land there.
    const double x = -14 * e + t * P, f = x + 5.5 * e, g = H - 12 - 11 * e;
    for (int i = 0; i < 6; ++i) {
        const double cx = (0.14 + 0.15 * i) * W, ly = g - 40 * k;
        if (f < cx - 6) {
            paintCoin(p, {cx, ly - 4 * k}, 7 * k, i + 4 * s);
            continue;
        }
        // m measures how far the runner has gone past the coin, in tenths of the whole run. It
        // starts slightly below 0 because the coin is taken 6 units early, hence the cap on the
        // alpha at 1. At m = 0.5 the "+1" is half faded and has risen 13 * k.
        const double m = (f - cx) / (P / 10);
        if (m < 0.9)
            paintPixels(p, plusOneSprite(), {{'X', withAlpha(Neon::yellow, std::min(1.0, 1 - m))}}, 2.6 * k,
                        {cx - 9 * k, ly - 18 * k - 26 * k * m});
    }
    fillOval(p, oval({f, H - 11}, 9 * e * (1 - 0.4 * j), 1.6 * e), withAlpha(Qt::black, 0.15));
    static const PixelPalette palette = {
        {'X', argb(0xFF8B5CF6)}, {'A', argb(Neon::yellow)}, {'C', argb(Neon::cyan)}, {'L', argb(Neon::magenta)}};
    paintPixels(p, runnerSprite(int(mod((long long)std::floor(8 * s), 2))), palette, e, {x, g - 46 * k * j});
}

// The ship crosses from -14 cells to W + 16 cells while t goes from 0 to 1, and bobs through one
// and a half waves, 16 units either way around y = 84.
void shipAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double W = size.width();
    const double d = 3.6 * k, x = -14 * d + t * (W + 30 * d), y0 = 84 + 16 * std::sin(3 * kPi * t);
    for (int i = 1; i <= 10; ++i) {
        // Dividing by 11 rather than 10 keeps the last spark visible: the alpha falls from about
        // 0.73 at i = 1 to about 0.07 at i = 10.
        const double side = 1 + 3 * k * (1 - i / 11.0);
        const QPointF c(x - 7 * k * i, y0 + 4.5 * d + 2 * std::sin(30 * s + i));
        p.fillRect(oval(c, side, side), withAlpha(gmHue(i / 10.0 + 0.3 * s), 0.8 * (1 - i / 11.0)));
    }
    // The flame flickers between 1.5 and 3.5 cells long and grows backwards from the tail at x.
    const double L = (3 + 4 * std::abs(std::sin(40 * s))) * 0.5 * d;
    p.fillRect(QRectF(QPointF(x - L, y0 + 3.8 * d), QPointF(x, y0 + 5.2 * d)), argb(Neon::yellow));
    for (int i = 0; i < 3; ++i) {
        // The wrap at 180 sends each shot back to the nose. At s = 0.5 the three are 130, 20 and
        // 90 ahead of it, before scaling by k.
        const double at = mod(70.0 * i + 260 * s, 180.0);
        p.fillRect(QRectF(x + 12 * d + at * k, y0 + 4.2 * d, 12 * k, 2 * k), withAlpha(Neon::cyan, 0.9));
    }
    static const PixelPalette palette = {{'X', argb(0xFF0EA5E9)}, {'C', argb(Neon::magenta)}};
    paintPixels(p, shipSprite(), palette, d, {x, y0});
}

// Three slimes move from right to left, 18 cells apart. The 0.4 * i in the bounce puts them out of
// step with each other.
void slimesAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double W = size.width(), H = size.height(), d = 3.6 * k;
    static const quint32 colors[3] = {Neon::green, Neon::pink, Neon::cyan};
    for (int i = 0; i < 3; ++i) {
        const double b = std::abs(std::sin((0.4 * i + 2.4 * s) * kPi));
        const double c = W + 20 * d - t * (W + 60 * d) + 18 * d * i;
        fillOval(p, oval({c, H - 11}, 11 * d * (1 - 0.4 * b), 1.6 * d), withAlpha(Qt::black, 0.15));
        p.save();
        // The origin moves to the ground under the slime before scaling, so the squash works from
        // its feet and not from the canvas corner.
        p.translate(c, H - 12);
        // On the ground b is 0 and o is 0.82, so the slime is 0.82 as tall and about 1.22 as wide.
        // Scaling by 1 / o and o keeps its area the same, and at the top of the bounce both are 1.
        const double o = 1 - 0.18 * (1 - b);
        p.scale(1 / o, o);
        // Puts the bottom middle of the 12 by 10 sprite on the origin, then lifts it by the
        // bounce.
        p.translate(-6 * d, -10 * d - 34 * k * b);
        paintPixels(p, slimeSprite(), slimePalette(argb(colors[i])), d);
        p.restore();
    }
}

QPainterPath roundedBox(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

}  // namespace

void RgbBorderPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const QRectF b = QRectF(QPointF(0, 0), size).marginsAdded(m_insets);
    const QRectF inner = b.adjusted(0.8, 0.8, -0.8, -0.8);
    // This must come before the clamp below, whose upper bound would be negative for an inverted
    // box, and std::clamp is undefined when the bounds cross.
    if (!inner.isValid() || inner.isEmpty()) return;
    const double radius = std::clamp(m_radius, 0.0, std::min(inner.width(), inner.height()) / 2);
    const QPainterPath rr = roundedBox(inner, radius);
    // A full turn takes 2 / 0.7, about 2.86 on the clock.
    const double turn = 0.7 * kPi * (orZero(m_clock->value()));
    // Qt's conical gradient runs counter-clockwise from its angle; ours runs
    // clockwise from `turn`, so the stops go in reverse.
    QConicalGradient sweep(b.center(), -turn * 180 / kPi);
    sweep.setColorAt(0, argb(Neon::cyan));
    sweep.setColorAt(0.25, argb(Neon::yellow));
    sweep.setColorAt(0.5, argb(Neon::magenta));
    sweep.setColorAt(0.75, argb(Neon::violet));
    // The same colour as stop 0, so the sweep shows no seam where it closes.
    sweep.setColorAt(1, argb(Neon::cyan));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Where the glow reaches: the band along the edges and the corners'
    // squares, not the inside, where the sweep would be worked out for every
    // pixel of every frame for nothing.
    const QRectF glow = rr.boundingRect().adjusted(-15, -15, 15, 15);
    // Half the mask's 4.8 stroke, then three times the blur's 4, then one spare: 15.4 inwards from
    // the edge.
    const double reach = 2.4 + 12 + 1;
    // Together with `down` this forms a cross that leaves the corner squares in the ring. With a
    // radius of 28 and an inner box of 300 by 200, this part is 269.2 by 113.2. In a small box
    // either part can turn invalid and is then not cut out.
    const QRectF across = inner.adjusted(reach, reach + radius, -reach, -reach - radius);
    const QRectF down = inner.adjusted(reach + radius, reach, -reach - radius, -reach);
    QRegion ring(glow.toAlignedRect());
    // toAlignedRect rounds outwards, so the hole is shrunk by a pixel on each side to keep it from
    // eating into the glow.
    if (across.isValid()) ring -= QRegion(across.toAlignedRect().adjusted(1, 1, -1, -1));
    if (down.isValid()) ring -= QRegion(down.toAlignedRect().adjusted(1, 1, -1, -1));
    paintBlurredMask(
        p, QStringLiteral("rgb-border-%1").arg(radius), rr.boundingRect().adjusted(-3, -3, 3, 3), 4, sweep,
        [&](QPainter& m) { strokePath(m, rr, Qt::white, 4.8, false); }, ring);
    strokePath(p, rr, sweep, m_stroke, false);
    p.restore();
}

void HudPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const QRectF b = QRectF(QPointF(0, 0), size).marginsAdded(m_insets);
    const double t = orZero(m_clock->value());
    const double w = b.width(), h = b.height(), y0 = 0.6 * h;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(b.topLeft());
    // What stands still is kept as two layers: the grid's rays under its
    // scrolling rows, and the fade, horizon, glow and scan lines over them.
    const QRectF grid(QPointF(0, y0), QPointF(w, h));
    // The key holds only the size, so what is drawn into either layer must depend on nothing else
    // that changes, above all not on t.
    const QString box = QStringLiteral("%1x%2").arg(w, 0, 'f', 2).arg(h, 0, 'f', 2);
    // The rays' layer starts at their vanishing point: from there down Qt
    // draws them in it pixel for pixel as on the card, from the grid's top
    // a pixel aside here and there.
    const QRectF rays(QPointF(0, y0 - 0.25 * (h - y0)), QPointF(w, h));
    paintCachedLayer(p, QStringLiteral("hud-rays-") + box, rays,
                     [&](QPainter& layer) { paintNeonGridRays(layer, grid, 0.32, 1.0); });
    // Drawn between the two layers on each paint, since the fade has to cover the moving lines as
    // well as the rays.
    paintNeonGridRowLines(p, grid, t, 0.32, 1.0, 0.45);
    const QPointF centre(0.5 * w, y0);
    const double reach = 0.3 * w;
    // The glow reaches past the box's foot.
    const QRectF still = QRectF(0, 0, w, h).united(square(centre, reach));
    paintCachedLayer(p, QStringLiteral("hud-still-") + box, still, [&](QPainter& layer) {
        paintNeonGridFade(layer, grid);
        QLinearGradient horizon(QPointF(0, y0), QPointF(w, y0));
        horizon.setColorAt(0, argb(Neon::cyan));
        horizon.setColorAt(0.5, argb(Neon::magenta));
        horizon.setColorAt(1, argb(Neon::cyan));
        layer.fillRect(QRectF(QPointF(0, y0 - 0.6), QPointF(w, y0 + 0.6)), horizon);
        QRadialGradient glow(centre, reach);
        glow.setColorAt(0, withAlpha(Neon::magenta, 0.22));
        glow.setColorAt(1, withAlpha(Neon::magenta, 0));
        fillCircle(layer, centre, reach, glow);
        const QColor scan = withAlpha(Qt::white, 0.035);
        stepAcross(0, 3, h, [&](double y) { layer.fillRect(QRectF(0, y, w, 1), scan); });
    });
    // The band's top runs from -0.2 h to 1.2 h and the band is 0.12 h tall, so it is outside the
    // box at both ends and the jump back goes unseen. One pass takes 5.6 on the clock.
    const double m = mod(0.25 * t, 1.4) * h - 0.2 * h;
    QLinearGradient band(QPointF(0, m), QPointF(0, m + 0.12 * h));
    band.setColorAt(0, withAlpha(Neon::cyan, 0));
    band.setColorAt(0.5, withAlpha(Neon::cyan, 0.07));
    band.setColorAt(1, withAlpha(Neon::cyan, 0));
    p.fillRect(QRectF(0, m, w, 0.12 * h), band);
    QPen bracket(withAlpha(Neon::cyan, 0.75), 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(bracket);
    // Each entry is a corner 12 units in and the directions its arms take towards the inside. The
    // 12.0 must stay a double, because the list needs all four tuples to be of one type.
    for (const auto& [cx, cy, dx, dy] : {std::tuple{12.0, 12.0, 1, 1}, std::tuple{w - 12, 12.0, -1, 1},
                                         std::tuple{12.0, h - 12, 1, -1}, std::tuple{w - 12, h - 12, -1, -1}}) {
        p.drawLine(QPointF(cx, cy), QPointF(cx + 16 * dx, cy));
        p.drawLine(QPointF(cx, cy), QPointF(cx, cy + 16 * dy));
    }
    for (int i = 0; i < 7; ++i) {
        // The remainders scatter seven dots without random numbers, so they keep their places
        // between frames: i = 1 rests at 0.25 w and 0.45 h, i = 2 at 0.38 w and 0.42 h.
        const QPointF c(mod(0.13 * i + 0.12, 1.0) * w,
                        (mod((long long)(37 * i), 40) / 100.0 + 0.08) * h + 3 * std::sin(1.4 * t + i));
        p.fillRect(oval(c, 2.6, 2.6),
                   withAlpha(gmHue(i / 7.0 + 0.04 * t), 0.55 * (0.5 + 0.5 * std::sin(1.7 * i + 2.6 * t))));
    }
    p.restore();
}

// frame() decides both whether to draw and which act is on. The acts change pen, brush and
// transform freely because the state is saved and restored around them.
void GamingParadePainter::paint(QPainter& canvas, QSizeF size) const {
    const Frame f = frame(size);
    if (!f.draw) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    switch (f.act) {
    case GamingAct::runner:
        runnerAct(canvas, size, f.t, f.s, f.k);
        break;
    case GamingAct::ship:
        shipAct(canvas, size, f.t, f.s, f.k);
        break;
    case GamingAct::slimes:
        slimesAct(canvas, size, f.t, f.s, f.k);
        break;
    }
    canvas.restore();
}

// Takes the child over as its own Qt child, so it is deleted with the frame; a null child is
// accepted. The overlay is created after it and raised to stay on top.
RgbFrame::RgbFrame(QWidget* child, double radius, double stroke, QWidget* parent)
    : View(parent),
      m_child(child),
      m_clock(new ArtClock(ArtClock::Mode::stepped, 0.0, this)),
      m_radius(radius),
      m_stroke(stroke) {
    if (m_child) m_child->setParent(this);
    m_border = new PaintLayer(this, [this](QPainter& p, QSizeF size) {
        RgbBorderPainter(m_clock->value(), m_radius, m_stroke).paint(p, size);
    });
    m_clock->value().listen([this] { m_border->update(); }, this);
    m_border->raise();
}

// Only hides the overlay. The clock's listener stays attached, and update() on a hidden widget
// does nothing.
void RgbFrame::setBorderDrawnByChild(bool drawn) { m_border->setVisible(!drawn); }

void RgbFrame::resizeEvent(QResizeEvent* e) {
    if (m_child) m_child->setGeometry(rect());
    m_border->setGeometry(rect());
    m_border->raise();
    View::resizeEvent(e);
}

// paintEvent reads only the gradient from here. The corners it cuts come from m_radius, so
// changing this radius does not alter them.
CardDecoration GamingCardFx::box() {
    CardDecoration d;
    d.radius = 28;
    d.gradient = {{0.0, argb(0xFF140C34)}, {0.5, argb(0xFF1D0F48)}, {1.0, argb(0xFF0A2440)}};
    d.shadows = {{withAlpha(Neon::magenta, 0.28), {-6, 10}, 26}, {withAlpha(Neon::cyan, 0.24), {6, 12}, 26}};
    return d;
}

GamingCardFx::GamingCardFx(QWidget* child, double radius, QWidget* parent)
    : View(parent), m_child(child), m_clock(new ArtClock(ArtClock::Mode::stepped, 0.0, this)), m_radius(radius) {
    // The pixels outside the rounded corners are left unpainted, so Qt must not assume that the
    // widget fills its whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (m_child) m_child->setParent(this);
    m_border = new PaintLayer(this, [this](QPainter& p, QSizeF size) {
        p.setRenderHint(QPainter::Antialiasing);
        // Cuts off the part of the glow that would spill outside the card's rounded edge.
        p.setClipPath(roundedBox(QRectF(QPointF(), size), m_radius));
        RgbBorderPainter(m_clock->value(), m_radius, 1.6).paint(p, size);
    });
    // Updates the card and not just the border, because the HUD moves with the same clock. Qt
    // repaints the overlay along with its parent.
    m_clock->value().listen([this] { update(); }, this);
}

void GamingCardFx::paintEvent(QPaintEvent*) {
    if (!drawable(size())) return;
    const QRectF r(QPointF(), size());
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The gradient is drawn again only when the pixel size or the screen's ratio changes. A card
    // of 300 by 200 at ratio 1.5 gets an image of 450 by 300.
    if (m_base.size() != pixels || m_base.devicePixelRatio() != dpr) {
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so the drawing below can use the widget's own units.
        m_base.setDevicePixelRatio(dpr);
        m_base.fill(Qt::transparent);
        QPainter b(&m_base);
        b.setRenderHint(QPainter::Antialiasing);
        b.setClipPath(roundedBox(r, m_radius));
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setStops(box().gradient);
        b.fillRect(r, g);
    }
    QPainter p(this);
    paintOnPoolThread(p, [&] {
        // The image already has its rounded corners, so it goes down before the clip, which is
        // there for the HUD.
        p.drawImage(QPointF(0, 0), m_base);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(roundedBox(r, m_radius));
        HudPainter(m_clock->value()).paint(p, size());
    });
}

void GamingCardFx::resizeEvent(QResizeEvent* e) {
    // The child is inset by the padding while the border below takes the full rectangle.
    if (m_child) m_child->setGeometry(rect().marginsRemoved(kPadding.toMargins()));
    m_border->setGeometry(rect());
    m_border->raise();
    View::resizeEvent(e);
}
