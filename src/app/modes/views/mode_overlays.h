#pragma once

#include <QRegion>
#include <memory>
#include <vector>

#include "toolkit/value_notifier.h"
#include "toolkit/view.h"

class OverlayLayer;
class Snowfall;
struct OverlayGrain;
struct OverlayPixel;
struct OverlaySpore;

// A mode's decoration over the whole of its child: the child is always shown
// unchanged and usable; the layer above it takes no input and shows only while
// the mode is on. Its time runs on the shared frame ticker while the mode is on
// and animations are allowed, and continues from where it stood when it
// starts again.
class ModeOverlay : public View {
    Q_OBJECT
public:
    ~ModeOverlay() override;

    QWidget* child() const { return m_child; }
    bool modeOn() const { return m_modeOn; }
    // Also re-reads light or dark.
    void setModeOn(bool on);
    OverlayLayer* layer() const { return m_layer; }
    bool isTicking() const { return m_tickId != 0; }
    bool dark() const { return m_dark; }
    void refresh() override;

    // Paints one frame of the layer into `canvas` (for tests and the benchmark).
    void paintFrame(QPainter& canvas, QSizeF size) { paintLayer(canvas, size); }

    // While held, no layer draws: a window's first frame shows the page
    // beneath alone, and each decoration joins with a redraw on release.
    static void holdArt();
    static void releaseArt();
    static bool artHeld();

protected:
    ModeOverlay(bool modeOn, QWidget* child, QWidget* parent);
    virtual double time() const = 0;
    virtual void setTime(double t) = 0;
    virtual void paintLayer(QPainter& canvas, QSizeF size) = 0;
    // Where paintLayer draws now; the whole layer unless a field knows better.
    virtual QRegion layerArea(QSizeF size) const { return QRect(QPoint(), size.toSize()); }
    void resizeEvent(QResizeEvent*) override;
    // Starts or stops the ticker: on while the mode is on and animations are allowed.
    void follow();

private:
    QWidget* m_child;
    OverlayLayer* m_layer;
    bool m_modeOn;
    bool m_dark = false;
    int m_tickId = 0;
    qint64 m_startedMs = 0;
    qint64 m_paintedMs = 0;
    double m_base = 0;
    QRegion m_area;
    bool m_areaKept = false;
    bool m_areaDark = false;
    double m_areaTime = 0;
    QSizeF m_areaSize;
    static constexpr qint64 kRepaintEveryMs = 33;
};

// An overlay with a time of its own.
class ParticleOverlay : public ModeOverlay {
    Q_OBJECT
public:
    ValueNotifier<double>& clock() { return m_clock; }

protected:
    // A field's frame is kept: Qt asks for it again with every frame of what
    // moves beneath.
    ParticleOverlay(bool modeOn, QWidget* child, QWidget* parent);
    double time() const override { return m_clock.value(); }
    void setTime(double t) override { m_clock.setValue(t); }

private:
    ValueNotifier<double> m_clock{0.0};
};

// Pharaoh.
class SandOverlay : public ParticleOverlay {
    Q_OBJECT
public:
    SandOverlay(bool modeOn, QWidget* child, QWidget* parent = nullptr);
    ~SandOverlay() override;

protected:
    void paintLayer(QPainter& canvas, QSizeF size) override;
    QRegion layerArea(QSizeF size) const override;

private:
    std::unique_ptr<std::vector<OverlayGrain>> m_grains;
};

// Zombie.
class SporeOverlay : public ParticleOverlay {
    Q_OBJECT
public:
    SporeOverlay(bool modeOn, QWidget* child, QWidget* parent = nullptr);
    ~SporeOverlay() override;

protected:
    void paintLayer(QPainter& canvas, QSizeF size) override;
    QRegion layerArea(QSizeF size) const override;

private:
    std::unique_ptr<std::vector<OverlaySpore>> m_spores;
};

// Gaming.
class PixelOverlay : public ParticleOverlay {
    Q_OBJECT
public:
    PixelOverlay(bool modeOn, QWidget* child, QWidget* parent = nullptr);
    ~PixelOverlay() override;

protected:
    void paintLayer(QPainter& canvas, QSizeF size) override;
    QRegion layerArea(QSizeF size) const override;

private:
    std::unique_ptr<std::vector<OverlayPixel>> m_pixels;
};

// New Year: its time is SnowClock::time, which the snow caps read too.
class SnowOverlay : public ModeOverlay {
    Q_OBJECT
public:
    SnowOverlay(bool modeOn, QWidget* child, QWidget* parent = nullptr);
    ~SnowOverlay() override;

protected:
    double time() const override;
    void setTime(double t) override;
    void paintLayer(QPainter& canvas, QSizeF size) override;

private:
    std::unique_ptr<Snowfall> m_field;
};
