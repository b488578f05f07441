#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

// A value and its listeners. Listeners hear only real changes: setting the
// same value again is silent. A listener may name a context object; once that
// object is gone the listener is dropped, so views need not unsubscribe.
template <class T>
class ValueNotifier {
public:
    using Listener = std::function<void()>;

    explicit ValueNotifier(T initial = T{}) : m_value(std::move(initial)) {}
    ValueNotifier(const ValueNotifier&) = delete;
    ValueNotifier& operator=(const ValueNotifier&) = delete;

    const T& value() const { return m_value; }

    void setValue(T v) {
        if (v == m_value) return;
        m_value = std::move(v);
        notify();
    }

    // Returns an id for unlisten().
    int listen(Listener fn, QObject* context = nullptr) {
        const int id = ++m_lastId;
        m_listeners.push_back({id, std::move(fn), context, context != nullptr});
        return id;
    }

    void unlisten(int id) {
        for (auto& l : m_listeners)
            if (l.id == id) l.fn = nullptr;
    }

    int listenerCount() const {
        int n = 0;
        for (const auto& l : m_listeners)
            if (l.fn && (!l.hasContext || l.context)) ++n;
        return n;
    }

    // Tells every listener, even without a change (a forced rebuild).
    void notify() {
        // Listeners may add or remove listeners while we call them: walk by
        // index over a snapshot of the size and compact afterwards.
        const size_t n = m_listeners.size();
        ++m_depth;
        for (size_t i = 0; i < n && i < m_listeners.size(); ++i) {
            auto fn = m_listeners[i].fn;
            if (!fn) continue;
            if (m_listeners[i].hasContext && !m_listeners[i].context) {
                m_listeners[i].fn = nullptr;
                continue;
            }
            fn();
        }
        if (--m_depth == 0) {
            std::erase_if(m_listeners, [](const Entry& e) { return !e.fn || (e.hasContext && !e.context); });
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
        QPointer<QObject> context;
        bool hasContext;
    };
    T m_value;
    std::vector<Entry> m_listeners;
    int m_lastId = 0;
    int m_depth = 0;
};
