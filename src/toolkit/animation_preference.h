#pragma once

#include <QObject>

#include "toolkit/toolkit_export.h"
#include "toolkit/value_notifier.h"

// The platform's "disable animations" (reduce motion) preference. Every
// toolkit animation reads it when it starts: while it holds, animations jump
// straight to their end.
class TOOLKIT_EXPORT AnimationPreferenceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool disableAnimations() const = 0;
Q_SIGNALS:
    void changed();
};

// A source tests set by hand.
class TOOLKIT_EXPORT FakeAnimationPreference : public AnimationPreferenceSource {
    Q_OBJECT
public:
    explicit FakeAnimationPreference(bool disabled = true, QObject* parent = nullptr)
        : AnimationPreferenceSource(parent), m_disabled(disabled) {}
    bool disableAnimations() const override { return m_disabled; }
    void set(bool disabled) {
        if (disabled == m_disabled) return;
        m_disabled = disabled;
        Q_EMIT changed();
    }

private:
    bool m_disabled;
};

class TOOLKIT_EXPORT AnimationPreference {
public:
    static bool disableAnimations();
    // Hears only real changes.
    static ValueNotifier<bool>& notifier();

    // Test seams. The source is not owned; nullptr returns to the platform's.
    // setDisabledForTesting installs a fixed fake owned by the toolkit.
    static void setSourceForTesting(AnimationPreferenceSource* source);
    static void setDisabledForTesting(bool disabled);
};
