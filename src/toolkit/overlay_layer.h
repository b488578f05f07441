#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "toolkit/toolkit_export.h"

// A layer over the whole of its host that paints but takes nothing: every
// mouse event passes to the widgets below, it never holds focus, and it stays
// above the host's other children. Subclasses paint in paintContent().
//
// Everything under a dirty region repaints with it, so an animated layer
// moves with redraw(), never with update(): redraw() lays the layer's new
// frame over a copy of what lies beneath, kept from the last time Qt painted
// there, and paints none of the widgets beneath again.
class TOOLKIT_EXPORT OverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* host);
    // A layer whose drawing is `paint` (what paintContent does unless overridden).
    OverlayLayer(QWidget* host, std::function<void(QPainter&)> paint);

    // Shown and painting only while active: an idle layer costs nothing.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Where the layer's next frame draws, in its coordinates. A redraw then
    // puts back and shows only that and where the frames before it drew.
    // Unset, the whole layer.
    void setPaintedArea(std::function<QRegion()> area);

    // Draws each frame once, at redraw(), into a picture of the layer's own,
    // and copies that wherever Qt or a layer beneath asks for it until the
    // next: for a drawing that costs more than its copy. Such a layer shows
    // a new frame only with redraw() (or a resize or show).
    void setKeepsFrame(bool keeps);

    // Repaints `r` (in this layer's coordinates) with a pixel of slack for
    // antialiased edges.
    void markDirty(const QRectF& r);

    // Shows the layer's next frame at once, and the frames of the layers
    // above it over it. Where the copy of what lies beneath is missing, or a
    // widget other than a layer covers this one, or the window paints other
    // than into an image, that part goes through update().
    void redraw();

    // The tiles of `tile` pixels that `boxes` touch in a layer of `size`, as
    // one region of a few bands however many boxes there are.
    static QRegion tilesUnder(const std::vector<QRectF>& boxes, QSize size, int tile = 8);

    // The part of `w` that no widget above it covers, in its coordinates;
    // shown layers do not cover, and go into `layersAbove`, lowest first.
    static QRegion uncoveredPart(const QWidget* w, QList<OverlayLayer*>* layersAbove = nullptr);

    // While held, a paint keeps no copy of what lies beneath: a window's
    // first frame then writes no picture of the whole window besides its
    // store. The next redraw repaints beneath through update() and keeps the
    // copy from then on.
    static void holdBeneath();
    static void releaseBeneath();
    static bool beneathHeld();

protected:
    // The layer's own drawing, over what lies beneath; `p` is clipped to the
    // part being painted.
    virtual void paintContent(QPainter& p) {
        if (m_paint) m_paint(p);
    }
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRegion paintedArea() const;
    // Where the frame to show draws: the kept frame's (drawn first if it is
    // missing) or the next one's.
    QRegion frameArea(qreal dpr);
    // Lays the frame to show over `p`, clipped to `clip`.
    void paintFrame(QPainter& p, const QRegion& clip);
    void keepFrame(qreal dpr);
    void keepBeneath(const QImage& store, const QRegion& region);
    // Lays this layer over what the store now holds in `onWindow`.
    void composeOver(QImage& store, const QRegion& onWindow);

    QWidget* m_host;
    std::function<void(QPainter&)> m_paint;
    std::function<QRegion()> m_area;
    bool m_active = true;
    // What lies beneath the layer, in device pixels, and the part of it kept.
    QImage m_beneath;
    QRegion m_kept;
    // Where frames shown since the last put-back may have drawn.
    QRegion m_drawn;
    // The kept frame, in device pixels, and where it drew.
    bool m_keepsFrame = false;
    bool m_frameFresh = false;
    QImage m_frame;
    QRegion m_framed;
};
