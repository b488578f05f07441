#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/clock.h"

// A test seam that puts itself back: set on construction; when the guard
// goes, the seam gets the value it had before, the one a guard still alive
// set or else `real`, the value a run without tests has. Guards of one seam
// may go in any order: only the newest one alive decides the value. A
// fixture holds its seams as members, a test its own as locals (an
// std::optional where it ends before the test does); a bare call of a setter
// would outlive the test.
class Seam {
public:
    template <class Arg, class Value>
    Seam(void (*set)(Arg), Value&& value, std::decay_t<Arg> real = {}) {
        using V = std::decay_t<Arg>;
        Stack<V>& stack = stacks<Arg>()[set];
        if (stack.values.empty()) stack.real = std::move(real);
        stack.values.emplace_back(this, V(std::forward<Value>(value)));
        set(stack.values.back().second);
        m_restore = [this, set] {
            auto& all = stacks<Arg>();
            const auto it = all.find(set);
            auto& values = it->second.values;
            const auto mine =
                std::find_if(values.begin(), values.end(), [this](const auto& v) { return v.first == this; });
            const bool newest = mine + 1 == values.end();
            values.erase(mine);
            if (!newest) return;
            if (values.empty()) {
                set(it->second.real);
                all.erase(it);
            } else {
                set(values.back().second);
            }
        };
    }
    ~Seam() { m_restore(); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

private:
    // The values the live guards of one seam set, oldest first.
    template <class V>
    struct Stack {
        std::vector<std::pair<const Seam*, V>> values;
        V real;
    };
    template <class Arg>
    static std::map<void (*)(Arg), Stack<std::decay_t<Arg>>>& stacks() {
        static std::map<void (*)(Arg), Stack<std::decay_t<Arg>>> all;
        return all;
    }
    std::function<void()> m_restore;
};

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
