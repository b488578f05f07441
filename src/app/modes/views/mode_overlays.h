#pragma once

#include "toolkit/view.h"

class OverlayLayer;

// A mode's decoration over the whole of its child: the child is always shown
// unchanged and usable; the layer above it, which takes no input, is active
// only while the mode is on. The four modes' drawings come later; until then
// the layers draw nothing.
class ModeOverlay : public View {
    Q_OBJECT
public:
    ModeOverlay(bool modeOn, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool modeOn() const { return m_modeOn; }
    void setModeOn(bool on);
    OverlayLayer* layer() const { return m_layer; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_child;
    OverlayLayer* m_layer;
    bool m_modeOn;
};

// Pharaoh.
class SandOverlay : public ModeOverlay {
    Q_OBJECT
public:
    using ModeOverlay::ModeOverlay;
};

// Zombie.
class SporeOverlay : public ModeOverlay {
    Q_OBJECT
public:
    using ModeOverlay::ModeOverlay;
};

// Gaming.
class PixelOverlay : public ModeOverlay {
    Q_OBJECT
public:
    using ModeOverlay::ModeOverlay;
};

// New Year.
class SnowOverlay : public ModeOverlay {
    Q_OBJECT
public:
    using ModeOverlay::ModeOverlay;
};
