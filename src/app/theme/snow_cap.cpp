#include "theme/snow_cap.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <map>
#include <tuple>

#include "art/art_canvas.h"
#include "modes/app_modes.h"
#include "modes/snow_clock.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/overlay_layer.h"
#include "toolkit/seeded_random.h"

using namespace Art;

namespace {

using PileKey = std::tuple<double, double, qint64, double>;  // rounded width, radius, seed, depth

std::map<PileKey, std::shared_ptr<const SnowPile>>& pileCache() {
    static std::map<PileKey, std::shared_ptr<const SnowPile>> cache;
    return cache;
}

constexpr size_t kPileCacheLimit = 96;

// Halves away from zero.
double roundAway(double v) { return std::round(v); }

// A line to p0, quadratics through each inner point to the midpoint of it and
// the next, a line to the last.
void smoothThrough(QPainterPath& path, const std::vector<QPointF>& pts, bool reverse) {
    const int k = int(pts.size()) - 1;
    if (k < 0) return;
    auto at = [&](int i) { return reverse ? pts[size_t(k - i)] : pts[size_t(i)]; };
    path.lineTo(at(0));
    for (int i = 1; i < k; ++i) path.quadTo(at(i), (at(i) + at(i + 1)) / 2);
    path.lineTo(at(k));
}

}  // namespace

SnowPile::SnowPile(double width, qint64 seed, double radius, double d) : w(width), depth(d) {
    // seed x 7919 + round(2w), wrapping like two's complement for any seed.
    const quint64 mixed = quint64(seed) * 7919ull + quint64(qint64(roundAway(2 * w)));
    SplitMix64 g{static_cast<qint64>(mixed)};
    auto U = [&] { return g.nextDouble(); };
    rad = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, w / 2);
    x0 = 0.3 * rad;
    x1 = w - 0.3 * rad;
    const double span = std::max(x1 - x0, 1.0);
    if (!(d > 0) || !std::isfinite(d)) return;  // no depth, no heap (and no endless blob loop)

    struct Blob {
        double x, r, h;
    };
    std::vector<Blob> blobs;
    for (double x = x0 - 0.4 * d + 0.6 * d * U(); x < x1 + 0.4 * d && blobs.size() < 100000;) {
        const double r = (0.75 + 0.8 * U()) * d;
        const double u = std::clamp((x - x0) / span, 0.0, 1.0);
        const double h = (0.62 + 0.28 * std::sin(kPi * u) + 0.35 * U()) * d;
        blobs.push_back({x, r, h});
        x += r * (0.8 + 0.7 * U());
    }

    const int n = std::max(int(std::ceil(span)), 8);
    const double s = 0.05 * d + 0.8, cap = 1.2 * d;
    thick.resize(size_t(n + 1));
    for (int i = 0; i <= n; ++i) {
        const double xi = x0 + span * i / n;
        double K = std::exp(0.32 * d / s);
        for (const Blob& b : blobs)
            if (std::abs(xi - b.x) < b.r)
                K += std::exp((b.h - b.r + std::sqrt(b.r * b.r - (xi - b.x) * (xi - b.x))) / s);
        thick[size_t(i)] = std::min(s * std::log(K), cap) * std::pow(std::max(std::sin(i * kPi / n), 0.0), 0.45);
    }

    const int lumpCount = std::clamp(int(roundAway(w / 85)), 1, 4);
    for (int j = 0; j < lumpCount; ++j) {
        Lump l{};
        l.x = x0 + (j + 0.25 + 0.5 * U()) / lumpCount * span;
        l.width = (0.9 + 0.7 * U()) * d + 4;
        l.drop = (0.35 + 0.25 * U()) * d;
        lumps.push_back(l);
    }
    const int settlerCount = std::clamp(int(roundAway(w / 30)), 2, 12);
    for (int j = 0; j < settlerCount; ++j) {
        Settler st{};
        st.period = 2.6 + 2.4 * U();
        st.x = x0 + (j + 0.15 + 0.7 * U()) / settlerCount * span;
        st.height = 22 + 18 * U();
        st.offset = U() * st.period;
        st.size = 1.3 + U();
        settlers.push_back(st);
    }
    const int twinkleCount = std::clamp(int(roundAway(w / 60)), 1, 6);
    for (int j = 0; j < twinkleCount; ++j) {
        Twinkle tw{};
        tw.x = x0 + (0.1 + 0.8 * U()) * span;
        tw.depthFrac = 0.3 + 0.35 * U();
        tw.speed = 1.2 + 1.4 * U();
        tw.phase = 2 * kPi * U();
        tw.size = 2.2 + 1.2 * U();
        tw.gold = j % 3 == 1;
        twinkles.push_back(tw);
    }

    if (x1 - x0 < 8) return;
    const int N = std::clamp(int(std::ceil((x1 - x0) / 1.8)), 8, 600);
    std::vector<QPointF> top, hang;
    for (int i = 0; i <= N; ++i) {
        const double x = x0 + (x1 - x0) * i / N;
        top.emplace_back(x, edgeAt(x) - thicknessAt(x));
        hang.emplace_back(x, hangAt(x));
    }
    topY = top.front().y();
    bottomY = hang.front().y();
    for (const QPointF& p : top) topY = std::min(topY, p.y());
    for (const QPointF& p : hang) bottomY = std::max(bottomY, p.y());
    outline.moveTo(hang.front());
    smoothThrough(outline, top, false);
    outline.lineTo(hang.back());
    smoothThrough(outline, hang, true);
    outline.closeSubpath();
    rim.moveTo(top.front());
    smoothThrough(rim, top, false);

    const int attempts = int(roundAway(w / 14));
    for (int a = 0; a < attempts; ++a) {
        const double x = x0 + 4 + U() * std::max(x1 - x0 - 8, 1.0);
        const double t = thicknessAt(x);
        if (t < 2.5) continue;
        const double y = edgeAt(x) - t + t * (0.2 + 0.6 * U());
        const QColor color = argb(U() < 0.18 ? 0xFFF5C451 : 0xFF8DB8F7);
        const double r = 0.55 + 0.6 * U();
        sparkles.push_back(Sparkle{QPointF(x, y), r, withAlpha(color, 0.55 + 0.4 * U())});
    }
}

std::shared_ptr<const SnowPile> SnowPile::of(qint64 seed, double width, double radius, double depth) {
    const double w = std::isfinite(width) ? roundAway(2 * width) / 2 : 0.0;
    const PileKey key{w, radius, seed, depth};
    auto& cache = pileCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() > kPileCacheLimit) cache.clear();
    auto pile = std::make_shared<const SnowPile>(w, seed, radius, depth);
    cache.emplace(key, pile);
    return pile;
}

int SnowPile::cacheSizeForTesting() { return int(pileCache().size()); }
void SnowPile::clearCacheForTesting() { pileCache().clear(); }

double SnowPile::edgeAt(double x) const {
    if (x < rad) return rad - std::sqrt(std::max(rad * rad - (rad - x) * (rad - x), 0.0));
    if (x > w - rad) return rad - std::sqrt(std::max(rad * rad - (x - (w - rad)) * (x - (w - rad)), 0.0));
    return 0;
}

double SnowPile::thicknessAt(double x) const {
    if (x <= x0 || x >= x1 || thick.size() < 2) return 0;
    const int L = int(thick.size());
    const double u = (x - x0) / (x1 - x0) * (L - 1);
    const int b = std::clamp(int(std::floor(u)), 0, L - 2);
    return thick[size_t(b)] * (1 - (u - b)) + thick[size_t(b + 1)] * (u - b);
}

double SnowPile::hangAt(double x) const {
    double y = edgeAt(x) + 1.6;
    for (const Lump& l : lumps) {
        if (!(l.width > 0)) continue;
        const double v = (x - l.x) / l.width;
        if (std::abs(v) < 0.5) y += l.drop * std::pow(std::cos(kPi * v), 0.6);
    }
    return y;
}

void SnowPilePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size) || size.width() < 24) return;
    const auto pile = SnowPile::of(m_seed, size.width(), m_radius, m_depth);
    const QRectF bounds = pile->outline.boundingRect();
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) return;
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QString key =
        QStringLiteral("snow-pile-%1-%2-%3-%4").arg(m_seed).arg(pile->w).arg(m_radius).arg(m_depth);
    fillBlurred(p, key, pile->outline.translated(0, m_dark ? 2.2 : 1.8), 2.6,
                m_dark ? withAlpha(Qt::black, 0.42) : withAlpha(0xFF52648F, 0.3));
    QLinearGradient body(QPointF(0, pile->topY), QPointF(0, pile->bottomY));
    body.setColorAt(0, Qt::white);
    body.setColorAt(0.5, argb(0xFFFBFDFF));
    body.setColorAt(1, argb(m_dark ? 0xFFC9D8F1 : 0xFFCCDAF2));
    p.fillPath(pile->outline, body);
    if (!m_dark) strokePath(p, pile->rim, argb(0xFFAFC2E4), 0.9, false);
    p.setPen(Qt::NoPen);
    for (const SnowPile::Sparkle& s : pile->sparkles) {
        p.setBrush(s.color);
        p.drawEllipse(s.centre, s.radius, s.radius);
    }
    p.restore();
}

void SnowSettlePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size) || size.width() < 24) return;
    const auto pile = SnowPile::of(m_seed, size.width(), m_radius, m_depth);
    const double t = std::isfinite(m_t) ? m_t : 0.0;
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor flake = m_dark ? QColor(Qt::white) : argb(0xFF8FA9D9);
    for (const SnowPile::Settler& s : pile->settlers) {
        if (!(s.period > 0)) continue;
        const double e = mod(t + s.offset, s.period) / s.period;
        double x = s.x, y = pile->edgeAt(x) - pile->thicknessAt(x) + kAbove - 0.4 * s.size, r = s.size, a = 0;
        if (e < 0.62) {
            const double q = e / 0.62;
            a = 0.9 * std::min(4 * q, 1.0);
            x += 2.6 * std::sin(5 * q + s.offset) * (1 - q);
            y -= s.height * (1 - q);
        } else {
            const double q = (e - 0.62) / 0.38;
            a = 0.9 * (1 - q);
            y += 1.2 * q;
            r = s.size * (1 - 0.4 * q);
        }
        p.setBrush(withAlpha(flake, a));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    for (const SnowPile::Twinkle& tw : pile->twinkles) {
        const double c = std::pow(std::max(std::sin(tw.speed * t + tw.phase), 0.0), 6);
        if (c < 0.03) continue;
        const double h = pile->thicknessAt(tw.x);
        const QPointF at(tw.x, pile->edgeAt(tw.x) - h + kAbove + h * tw.depthFrac);
        const double L = tw.size * (0.5 + 0.5 * c);
        const QColor color = withAlpha(tw.gold ? 0xFFF5B82E : 0xFF6FA3F5, c);
        line(p, at - QPointF(L, 0), at + QPointF(L, 0), color, 1.1);
        line(p, at - QPointF(0, L), at + QPointF(0, L), color, 1.1);
    }
    p.restore();
}

namespace {

// The snow of one cap, a sibling of the card in the card's parent, from 64 px
// above the card's top edge to a little below the heap.
class SnowCapLayer;
std::vector<SnowCapLayer*>& capLayers() {
    static std::vector<SnowCapLayer*> layers;
    return layers;
}

class SnowCapLayer : public QWidget {
public:
    SnowCapLayer(QWidget* parent, double radius, double depth, qint64 seed)
        : QWidget(parent), m_radius(radius), m_depth(depth), m_seed(seed) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        capLayers().push_back(this);
    }
    ~SnowCapLayer() override { std::erase(capLayers(), this); }
    bool dark = false;
    bool settle = false;
    double width = 0;

    QSizeF card() const { return {width, height() - SnowSettlePainter::kAbove}; }
    void paintSettling(QPainter& p) const {
        SnowSettlePainter(m_radius, m_depth, m_seed, dark, SnowClock::time().value()).paint(p, card());
    }

protected:
    // The settling flakes move with the snowfall, which draws them in its own
    // frames: the card beneath is not painted again for each.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), pileImage(card()));
    }

private:
    // The heap drawn once per width, theme and pixel ratio; frames only blit it.
    const QImage& pileImage(QSizeF card) {
        const double dpr = devicePixelRatioF();
        if (m_image.isNull() || m_imageWidth != card.width() || m_imageDark != dark ||
            m_image.devicePixelRatio() != dpr || m_image.height() != int(height() * dpr)) {
            m_image = QImage(QSize(int(std::ceil(card.width() * dpr)), int(std::ceil(height() * dpr))),
                             QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
            m_image.fill(Qt::transparent);
            QPainter ip(&m_image);
            ip.translate(0, SnowSettlePainter::kAbove);
            SnowPilePainter(m_radius, m_depth, m_seed, dark).paint(ip, card);
            m_imageWidth = card.width();
            m_imageDark = dark;
        }
        return m_image;
    }

    double m_radius, m_depth;
    qint64 m_seed;
    QImage m_image;
    double m_imageWidth = -1;
    bool m_imageDark = false;
};

}  // namespace

SnowCap::SnowCap(QWidget* child, double radius, double depth, qint64 seed, bool settle, QWidget* parent)
    : View(parent), m_child(child), m_radius(radius), m_depth(depth), m_seed(seed), m_settle(settle) {
    if (m_child) {
        m_child->setParent(this);
        setSizePolicy(m_child->sizePolicy());
    }
    AnimationPreference::notifier().listen([this] { follow(); }, this);
    follow();
}

SnowCap::~SnowCap() { delete m_layer.data(); }

QWidget* SnowCap::snowLayer() const { return m_layer; }

void SnowCap::paintSettling(QPainter& p, const QWidget* over) {
    const QWidget* beneath = over->parentWidget();
    if (!beneath) return;
    for (const SnowCapLayer* layer : capLayers()) {
        if (!layer->settle || !layer->isVisible() || !beneath->isAncestorOf(layer)) continue;
        const QRegion shown = OverlayLayer::uncoveredPart(layer);
        if (shown.isEmpty()) continue;
        p.save();
        p.translate(layer->mapTo(beneath, QPoint()) - over->pos());
        p.setClipRegion(shown, Qt::IntersectClip);
        layer->paintSettling(p);
        p.restore();
    }
}

void SnowCap::refresh() {
    follow();
    View::refresh();
}

void SnowCap::follow() {
    const bool on = NewYear::enabled().value();
    QWidget* host = parentWidget();
    // Called from show and hide events too, while Qt walks the host's
    // children: the old layer may only go later.
    const auto dropLayer = [this] {
        if (!m_layer) return;
        QWidget* old = m_layer;
        m_layer = nullptr;
        old->hide();
        old->deleteLater();
    };
    if (!on || !host) {
        dropLayer();
        return;
    }
    if (m_layer && m_layer->parentWidget() != host) dropLayer();
    if (!m_layer) m_layer = new SnowCapLayer(host, m_radius, m_depth, m_seed);
    auto* layer = static_cast<SnowCapLayer*>(m_layer.data());
    const bool dark = ToviraTheme::isDark();
    const bool settle = m_settle && !AnimationPreference::disableAnimations();
    if (layer->dark != dark || layer->settle != settle) {
        layer->dark = dark;
        layer->settle = settle;
        layer->update();
    }
    layer->width = width();
    const double below = std::max(m_depth, 2.0 * m_depth + 4);  // the overhang and the blurred shadow
    const QRect g = geometry();
    layer->setGeometry(g.x(), g.y() - int(SnowSettlePainter::kAbove), g.width(),
                       int(SnowSettlePainter::kAbove + std::ceil(below)));
    layer->setVisible(isVisibleTo(host) && width() >= 24);
    layer->raise();
}

QSize SnowCap::sizeHint() const { return m_child ? m_child->sizeHint() : View::sizeHint(); }

void SnowCap::resizeEvent(QResizeEvent* e) {
    if (m_child) m_child->setGeometry(rect());
    View::resizeEvent(e);
    follow();
}

bool SnowCap::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        follow();
        break;
    case QEvent::LayoutRequest:
        // The card's size changed (a form opened in it): the page lays it out anew.
        updateGeometry();
        break;
    default:
        break;
    }
    return View::event(e);
}
