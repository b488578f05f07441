#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/toolkit_export.h"

// One press, one request. A send takes the guard at the press and holds it
// until its answer is handled; a press while it is held does nothing.
// Taking it is what sets busy, so busy is set before the send's first await.
class TOOLKIT_EXPORT SendGuard {
    struct State {
        bool busy = false;
        std::function<void()> changed;
    };

public:
    // Gives the guard back when it goes, unless the guard went first.
    class Hold {
    public:
        Hold(Hold&& other) noexcept : m_state(std::move(other.m_state)) { other.m_state.reset(); }
        Hold& operator=(Hold&&) = delete;
        Hold(const Hold&) = delete;
        ~Hold() { release(); }
        void release() {
            const std::shared_ptr<State> state = m_state.lock();
            m_state.reset();
            if (!state) return;
            state->busy = false;
            if (state->changed) state->changed();
        }

    private:
        friend class SendGuard;
        explicit Hold(std::weak_ptr<State> state) : m_state(std::move(state)) {}
        std::weak_ptr<State> m_state;
    };

    // `changed` runs whenever busy turns on or off.
    explicit SendGuard(std::function<void()> changed = {}) : m_state(std::make_shared<State>()) {
        m_state->changed = std::move(changed);
    }
    SendGuard(const SendGuard&) = delete;
    SendGuard& operator=(const SendGuard&) = delete;

    bool busy() const { return m_state->busy; }
    // None while busy.
    [[nodiscard]] std::optional<Hold> take() {
        if (m_state->busy) return std::nullopt;
        m_state->busy = true;
        if (m_state->changed) m_state->changed();
        return Hold(m_state);
    }

private:
    std::shared_ptr<State> m_state;
};
