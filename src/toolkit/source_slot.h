#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <utility>

#include "toolkit/value_notifier.h"

// The source a platform preference is read from and the notifier that follows
// it. A test's source replaces the platform's until it is set back to
// nullptr; the platform's is made on first ask, once an application exists.
template <class Source, class Platform, class T, T (Source::*Read)() const>
class SourceSlot {
public:
    explicit SourceSlot(T initial) : m_notifier(std::move(initial)) {}

    void attach(Source* src) {
        QObject::disconnect(m_link);
        m_source = src;
        if (!src) return;
        m_link = QObject::connect(src, &Source::changed, [this, src] { m_notifier.setValue((src->*Read)()); });
        m_notifier.setValue((src->*Read)());
    }

    Source* current() {
        if (!m_source) {
            if (!m_platform && QCoreApplication::instance())
                m_platform = new Platform(QCoreApplication::instance());
            attach(m_platform);
        }
        return m_source;
    }

    ValueNotifier<T>& notifier() {
        current();
        return m_notifier;
    }

private:
    QPointer<Source> m_source;
    QPointer<Source> m_platform;
    QMetaObject::Connection m_link;
    ValueNotifier<T> m_notifier;
};
