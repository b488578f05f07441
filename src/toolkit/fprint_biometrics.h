#pragma once

#include <QDBusConnection>
#include <QList>
#include <QPointer>
#include <utility>

#include "toolkit/biometrics.h"

class QDBusMessage;

// Fingerprints through the fingerprint daemon (fprintd) on a D-Bus bus: the
// manager's default device, the fingers the user enrolled, then claim,
// verify and release. Fingerprint only; the daemon has no password fallback.
// A bus without the daemon makes every answer "no", after one short wait.
class FprintBiometrics : public BiometricSource {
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

Q_SIGNALS:
    // Internal: a verify status joined the queue.
    void statusArrived();

private Q_SLOTS:
    void onVerifyStatus(const QString& result, bool done);

private:
    QCoro::Task<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                   const QVariantList& args);
    // Asks the manager for its default device once; "" when there is none.
    QCoro::Task<bool> ensureDevice();
    void endVerify();

    QDBusConnection m_bus;
    bool m_asked = false;
    bool m_daemonAnswered = false;
    QString m_device;
    bool m_verifying = false;
    QList<std::pair<QString, bool>> m_statuses;
};
