#include "toolkit/biometrics.h"

#include <QCoreApplication>
#include <QPointer>

#include "toolkit/fprint_biometrics.h"

namespace {
QPointer<BiometricSource>& installed() {
    static QPointer<BiometricSource> s;
    return s;
}

BiometricSource* platformSource() {
    static QPointer<BiometricSource> s;
    if (!s && QCoreApplication::instance()) {
#ifdef Q_OS_LINUX
        // fprintd lives on the system bus; without one every answer is "no".
        s = new FprintBiometrics(QDBusConnection::systemBus(), QCoreApplication::instance());
#else
        s = new NullBiometrics(QCoreApplication::instance());
#endif
    }
    return s;
}
}  // namespace

BiometricSource* Biometrics::source() {
    if (installed()) return installed();
    return platformSource();
}

void Biometrics::setSourceForTesting(BiometricSource* source) { installed() = source; }
