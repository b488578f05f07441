#pragma once

#include <QRect>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "art/art_painter.h"

// The acts of the parades, each with its duration. An act's index is what the
// parade painters dispatch on.
enum class GamingAct { runner, ship, slimes };
enum class PharaohAct { caravan, mummy, falcon };
enum class ZombieAct { zombie, bats, hand, horde };

// The strip of the window an act draws in at any size: `reach` pixels down
// from the top, or up from the bottom.
struct ActBand {
    bool fromTop;
    int reach;
};

template <class Act>
struct ActTable;

template <>
struct ActTable<GamingAct> {
    static constexpr std::array<int, 3> durationsMs = {10'000, 6'000, 11'000};
    static constexpr const char* prefix = "GamingAct.";
    static constexpr std::array<const char*, 3> names = {"runner", "ship", "slimes"};
    static constexpr std::array<ActBand, 3> bands = {{{false, 176}, {true, 152}, {false, 112}}};
};
template <>
struct ActTable<PharaohAct> {
    static constexpr std::array<int, 3> durationsMs = {16'000, 12'000, 7'000};
    static constexpr const char* prefix = "PharaohAct.";
    static constexpr std::array<const char*, 3> names = {"caravan", "mummy", "falcon"};
    static constexpr std::array<ActBand, 3> bands = {{{false, 104}, {false, 128}, {true, 136}}};
};
template <>
struct ActTable<ZombieAct> {
    static constexpr std::array<int, 4> durationsMs = {13'000, 7'000, 6'000, 15'000};
    static constexpr const char* prefix = "ZombieAct.";
    static constexpr std::array<const char*, 4> names = {"zombie", "bats", "hand", "horde"};
    static constexpr std::array<ActBand, 4> bands = {{{false, 152}, {true, 176}, {false, 168}, {false, 136}}};
};

template <class Act>
constexpr int actCount() {
    return int(ActTable<Act>::durationsMs.size());
}
template <class Act>
constexpr int actDurationMs(Act act) {
    return ActTable<Act>::durationsMs[size_t(act)];
}
// Where `act` draws in a box of `size`.
template <class Act>
QRect actArea(Act act, QSizeF size) {
    const ActBand band = ActTable<Act>::bands[size_t(act)];
    const int w = int(std::ceil(size.width())), h = int(std::ceil(size.height()));
    const int reach = std::min(band.reach, h);
    return band.fromTop ? QRect(0, 0, w, reach) : QRect(0, h - reach, w, reach);
}
template <class Act>
QString actName(Act act) {
    return QString::fromLatin1(ActTable<Act>::prefix) + QString::fromLatin1(ActTable<Act>::names[size_t(act)]);
}

// What every parade painter reads: the act and its progress t (0 to 1). Between
// acts t stands at 0 or 1 and nothing is drawn.
template <class Act>
class ParadePainterBase : public ArtPainter {
public:
    ParadePainterBase(const ValueNotifier<double>& walk, const ValueNotifier<Act>& act)
        : m_walk(&walk), m_act(&act) {}
    bool shouldRepaint(const ParadePainterBase&) const { return false; }

protected:
    struct Frame {
        bool draw = false;
        Act act{};
        double t = 0;  // progress
        double s = 0;  // seconds into the act
        double k = 1;  // size factor of the figures
    };
    Frame frame(QSizeF size) const {
        Frame f;
        f.t = m_walk->value();
        if (!(f.t > 0 && f.t < 1) || !std::isfinite(size.width()) || !std::isfinite(size.height()) ||
            size.width() <= 0 || size.height() <= 0)
            return f;
        f.draw = true;
        f.act = m_act->value();
        f.s = actDurationMs(f.act) * f.t / 1000.0;
        f.k = std::min(size.width() / 390, 1.1);
        return f;
    }

private:
    const ValueNotifier<double>* m_walk;
    const ValueNotifier<Act>* m_act;
};
