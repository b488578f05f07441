#pragma once

#include <QVector>

#include "toolkit/toolkit_export.h"

// Touch feedback. A desktop has nothing to vibrate, so the platform side does
// nothing; the calls stay so that the pages say where feedback belongs and
// tests can see it was asked for.
enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, SelectionClick, Vibrate };

class TOOLKIT_EXPORT HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void play(HapticKind kind) = 0;
};

// Keeps every request in order.
class TOOLKIT_EXPORT FakeHaptics : public HapticsBackend {
public:
    void play(HapticKind kind) override { played.push_back(kind); }
    int count(HapticKind kind) const { return int(played.count(kind)); }
    QVector<HapticKind> played;
};

class TOOLKIT_EXPORT Haptics {
public:
    static void lightImpact() { play(HapticKind::LightImpact); }
    static void mediumImpact() { play(HapticKind::MediumImpact); }
    static void heavyImpact() { play(HapticKind::HeavyImpact); }
    static void selectionClick() { play(HapticKind::SelectionClick); }
    static void vibrate() { play(HapticKind::Vibrate); }
    static void play(HapticKind kind);

    // Test seam: not owned; nullptr returns to the platform's (silent) one.
    static void setBackendForTesting(HapticsBackend* backend);
};
