#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "support/seam.h"
#include "toolkit/clock.h"

// A hook kept in a variable (a static std::function member), set for as
// long as the guard lives, then given back the value it had.
template <class T>
class Hook {
public:
    template <class Value>
    Hook(T& hook, Value&& value) : m_hook(hook), m_saved(std::exchange(hook, T(std::forward<Value>(value)))) {}
    ~Hook() { m_hook = std::move(m_saved); }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

private:
    T& m_hook;
    T m_saved;
};
template <class T, class Value>
Hook(T&, Value&&) -> Hook<T>;

// State a service keeps for the whole process, put back as a new process
// has it before the test and again after it.
class Reset {
public:
    explicit Reset(void (*reset)()) : m_reset(reset) { m_reset(); }
    ~Reset() { m_reset(); }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    void (*m_reset)();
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
