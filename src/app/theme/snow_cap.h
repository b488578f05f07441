#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <memory>
#include <vector>

#include "art/art_painter.h"
#include "toolkit/view.h"

// The cached shape of one snow heap on a card's top edge. x runs across the
// card, y = 0 is its straight top edge, negative y above it.
class SnowPile {
public:
    struct Lump {
        double x, width, drop;
    };
    struct Settler {
        double x, height, period, offset, size;
    };
    struct Twinkle {
        double x, depthFrac, speed, phase, size;
        bool gold;
    };
    struct Sparkle {
        QPointF centre;
        double radius;
        QColor color;
    };

    // The shape for a card, from a cache shared by every cap: widths are
    // rounded to half a pixel, and the cache is emptied once it holds more
    // than 96 shapes.
    static std::shared_ptr<const SnowPile> of(qint64 seed, double width, double radius, double depth);
    static int cacheSizeForTesting();
    static void clearCacheForTesting();

    double edgeAt(double x) const;
    double thicknessAt(double x) const;
    double hangAt(double x) const;

    double w = 0, depth = 0, rad = 0, x0 = 0, x1 = 0;
    std::vector<double> thick;
    std::vector<Lump> lumps;
    std::vector<Settler> settlers;
    std::vector<Twinkle> twinkles;
    QPainterPath outline, rim;
    std::vector<Sparkle> sparkles;
    double topY = 0, bottomY = 0;

    SnowPile(double width, qint64 seed, double radius, double depth);
};

// The heap itself, drawn in the card's box but reaching above it.
class SnowPilePainter : public ArtPainter {
public:
    SnowPilePainter(double radius, double depth, qint64 seed, bool dark)
        : m_radius(radius), m_depth(depth), m_seed(seed), m_dark(dark) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const SnowPilePainter& o) const {
        return o.m_radius != m_radius || o.m_depth != m_depth || o.m_seed != m_seed || o.m_dark != m_dark;
    }

private:
    double m_radius, m_depth;
    qint64 m_seed;
    bool m_dark;
};

// Flakes falling onto the heap and melting, and twinkles inside it, at snow
// time t; the card's top edge lies at y = 64 of its box.
class SnowSettlePainter : public ArtPainter {
public:
    static constexpr double kAbove = 64;
    SnowSettlePainter(double radius, double depth, qint64 seed, bool dark, double t)
        : m_radius(radius), m_depth(depth), m_seed(seed), m_dark(dark), m_t(t) {}
    void paint(QPainter& canvas, QSizeF size) const override;

private:
    double m_radius, m_depth;
    qint64 m_seed;
    bool m_dark;
    double m_t;
};

// A card with a cap of snow on its top edge while the New Year mode is on.
// The card keeps its size; the snow is drawn by a layer of ours beside it in
// the card's parent that follows its geometry, so it can reach above the
// card's top edge (Qt clips a widget to its own rectangle). The layer takes
// no input. With `settle`, flakes keep falling onto the heap in step with the
// snowfall while animations are allowed.
class SnowCap : public View {
    Q_OBJECT
public:
    SnowCap(QWidget* child, double radius, double depth, qint64 seed, bool settle, QWidget* parent = nullptr);
    ~SnowCap() override;
    QWidget* child() const { return m_child; }
    // The decoration layer (in the card's parent), or null while there is no snow.
    QWidget* snowLayer() const;
    // Paints the settling flakes of every shown cap beneath the layer `over`
    // onto `p`, whose origin is over's top-left, where nothing but layers
    // covers them.
    static void paintSettling(QPainter& p, const QWidget* over);
    void refresh() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override {
        return m_child ? m_child->minimumSizeHint() : View::minimumSizeHint();
    }
    // A card of wrapped text or a flow of tiles needs its height for its width.
    bool hasHeightForWidth() const override { return m_child && m_child->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return m_child ? m_child->heightForWidth(w) : -1; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void follow();

    QWidget* m_child;
    double m_radius, m_depth;
    qint64 m_seed;
    bool m_settle;
    QPointer<QWidget> m_layer;
};
