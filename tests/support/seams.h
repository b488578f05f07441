#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "toolkit/clock.h"

// A test seam that puts itself back: set on construction, restored when the
// guard goes, so a fixture holds its seams as members instead of keeping a
// teardown list in step with its set-up.
class Seam {
public:
    template <class Arg, class Value>
    Seam(void (*set)(Arg), Value&& value, std::decay_t<Arg> restore = {})
        : m_restore([set, restore = std::move(restore)] { set(restore); }) {
        set(std::forward<Value>(value));
    }
    ~Seam() { m_restore(); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

private:
    std::function<void()> m_restore;
};

// The hand-moved clock, installed for as long as it lives; the clock's
// seams, timer and limit scales included, go back to real time after it.
class ScopedClock : public ManualClock {
public:
    template <class... Start>
    explicit ScopedClock(Start... start) : ManualClock(start...) {
        install();
    }
    ~ScopedClock() { Clock::resetForTesting(); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};
