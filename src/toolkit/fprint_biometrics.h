#pragma once

#include <QDBusConnection>
#include <QList>
#include <QPointer>
#include <utility>

#include "toolkit/biometric_source.h"
#include "toolkit/toolkit_export.h"

class QDBusMessage;

// Wakes one wait once. QCoro resumes a signal's waiter through a queued call,
// so a signal sent twice before the first call runs would resume a finished
// wait; each wait gets an object of its own that signals only once.
class TOOLKIT_EXPORT FprintWake : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void ready();
};

// Fingerprints through the fingerprint daemon (fprintd) on a D-Bus bus: the
// manager's default device, the fingers the user enrolled, then claim,
// verify and release. Fingerprint only; the daemon has no password fallback.
// A bus without the daemon makes every answer "no", after one short wait.
class TOOLKIT_EXPORT FprintBiometrics : public BiometricSource {
    Q_OBJECT
public:
    explicit FprintBiometrics(QDBusConnection bus, QObject* parent = nullptr);
    ~FprintBiometrics() override;

    static constexpr const char* kService = "net.reactivated.Fprint";
    static constexpr const char* kManagerPath = "/net/reactivated/Fprint/Manager";
    static constexpr const char* kManagerInterface = "net.reactivated.Fprint.Manager";
    static constexpr const char* kDeviceInterface = "net.reactivated.Fprint.Device";

    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<QStringList> availableBiometrics() override;
    // The daemon draws no prompt, so the reason is the page's to show.
    QCoro::Task<bool> authenticate(const QString& reason) override;
    void cancelAuthentication() override;

    // A limit on each call to the daemon, which may first have to start.
    static constexpr int kCallTimeoutMs = 5000;

private Q_SLOTS:
    void onVerifyStatus(const QString& result, bool done);

private:
    QCoro::Task<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                   const QVariantList& args);
    // Asks the manager for its default device once; "" when there is none.
    QCoro::Task<bool> ensureDevice();
    void endVerify();
    void queueStatus(const QString& result, bool done);

    QDBusConnection m_bus;
    bool m_asked = false;
    bool m_daemonAnswered = false;
    QString m_device;
    bool m_verifying = false;
    QList<std::pair<QString, bool>> m_statuses;
    QPointer<FprintWake> m_wake;
};
