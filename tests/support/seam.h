#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

// Standard C++ only: the Windows runner's tests hold it too.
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
