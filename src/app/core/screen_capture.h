#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// Screen-capture protection asked for by the screens that show card details.
// Overlapping screens are counted so the platform hook runs only when the
// count leaves 0 and when it returns to 0. This desktop build has no such
// protection: the hook does nothing.
class SecureScreen {
public:
    SecureScreen() = delete;

    static QCoro::Task<> on();
    static QCoro::Task<> off();
    static int count();

    // Test seam: replaces the platform hook (called with the new state).
    static void setHookForTesting(std::function<void(bool protect)> hook);
};
