#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "core/box_store.h"

// The payment PIN of each user, kept in the session box as a salted, slow
// hash. Without a signed-in user every operation does nothing and answers
// false or 0.
class PinStore {
public:
    PinStore() = delete;

    static bool hasPinSet();
    // Does not look at the lockout. A correct entry against an old unsalted
    // record rewrites it in the salted form.
    static bool verifyPin(const QString& pin);
    static QCoro::Task<BoxResult> setPin(const QString& pin);
    // Keeps the off mark, the failure count and the lockout.
    static QCoro::Task<BoxResult> clearPin();
    static QCoro::Task<BoxResult> turnPinOff();
    static bool isPinOff();
    // Counts a wrong entry; the seconds of lockout now started, or 0.
    static QCoro::Task<int> registerPinFailure();
    // Whole seconds left of the lockout, rounded up; 0 when none.
    static int pinLockLeft();
    static QCoro::Task<BoxResult> clearPinFailures();

    // ---- test seams
    // PBKDF2 rounds for new PIN records (a real run uses the tuned default).
    static void setPinIterationsForTesting(int iterations);
    // Forgets the failures and locks counted in this run, as a new process would.
    static void resetForTesting();

private:
    static QString pinHashKey(qint64 id);
    static QString pinOffKey(qint64 id);
    static QString pinFailsKey(qint64 id);
    static QString pinLockKey(qint64 id);
};
