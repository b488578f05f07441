#pragma once

#include <QObject>

#include "toolkit/toolkit_export.h"
#include "toolkit/value_notifier.h"

enum class Brightness { Light, Dark };

class TOOLKIT_EXPORT BrightnessSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual Brightness brightness() const = 0;
Q_SIGNALS:
    void changed();
};

// A source tests set by hand.
class TOOLKIT_EXPORT FakeBrightness : public BrightnessSource {
    Q_OBJECT
public:
    explicit FakeBrightness(Brightness b = Brightness::Light, QObject* parent = nullptr)
        : BrightnessSource(parent), m_value(b) {}
    Brightness brightness() const override { return m_value; }
    void set(Brightness b) {
        if (b == m_value) return;
        m_value = b;
        Q_EMIT changed();
    }

private:
    Brightness m_value;
};

// The desktop's light or dark preference: the portal's
// org.freedesktop.appearance color-scheme over D-Bus where a portal answers,
// else the lightness of the platform's window colour as it stood when this
// was first asked (read it before the app installs its own palette).
class TOOLKIT_EXPORT PlatformBrightness {
public:
    static Brightness current();
    static bool isDark() { return current() == Brightness::Dark; }
    // Hears only real changes.
    static ValueNotifier<Brightness>& notifier();

    // Test seam: the source is not owned; nullptr returns to the platform's.
    static void setSourceForTesting(BrightnessSource* source);
};
