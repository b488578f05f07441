#pragma once

#include <QWidget>

#include "toolkit/toolkit_export.h"

// A layer over the whole of its host that paints but takes nothing: every
// mouse event passes to the widgets below, it never holds focus, and it stays
// above the host's other children. Subclasses paint in paintEvent().
//
// Everything under a dirty region repaints with it, so an animated layer asks
// for small regions (markDirty with each particle's bounds), never for the
// whole layer each frame.
class TOOLKIT_EXPORT OverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* host);

    // Shown and painting only while active: an idle layer costs nothing.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Repaints `r` (in this layer's coordinates) with a pixel of slack for
    // antialiased edges.
    void markDirty(const QRectF& r);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    bool m_active = true;
};
