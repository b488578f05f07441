#pragma once

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QStringList>
#include <optional>

#include "toolkit/toolkit_export.h"

// The device's biometric check. A page asks, in this order, whether the
// device supports local authentication at all, whether biometrics can be
// used, which biometrics are enrolled, and then for an authentication.
// No answer ever fails: an error of the platform reads as "no".
class TOOLKIT_EXPORT BiometricSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    virtual QCoro::Task<QStringList> availableBiometrics() = 0;
    // Biometrics only, never a device password instead. True only for a
    // recognised user; a refusal, a cancel or an error is false.
    virtual QCoro::Task<bool> authenticate(const QString& reason) = 0;
    // Ends a running authentication, which then answers false.
    virtual void cancelAuthentication() {}
};

// A device without biometrics: every answer is "no".
class TOOLKIT_EXPORT NullBiometrics : public BiometricSource {
    Q_OBJECT
public:
    using BiometricSource::BiometricSource;
    QCoro::Task<bool> isDeviceSupported() override { co_return false; }
    QCoro::Task<bool> canCheckBiometrics() override { co_return false; }
    QCoro::Task<QStringList> availableBiometrics() override { co_return QStringList(); }
    QCoro::Task<bool> authenticate(const QString&) override { co_return false; }
};

// Answers as scripted and keeps what it was asked. An authentication waits
// for answer() unless `authAnswer` is set.
class TOOLKIT_EXPORT FakeBiometrics : public BiometricSource {
    Q_OBJECT
public:
    using BiometricSource::BiometricSource;

    bool supported = true;
    bool canCheck = true;
    QStringList enrolled{QStringLiteral("fingerprint")};
    std::optional<bool> authAnswer;

    QStringList asked;  // "supported", "can_check", "enrolled", "authenticate" in call order
    QString lastReason;
    int waiting = 0;  // authentications still waiting for answer()
    int cancels = 0;

    QCoro::Task<bool> isDeviceSupported() override {
        asked << QStringLiteral("supported");
        co_return supported;
    }
    QCoro::Task<bool> canCheckBiometrics() override {
        asked << QStringLiteral("can_check");
        co_return canCheck;
    }
    QCoro::Task<QStringList> availableBiometrics() override {
        asked << QStringLiteral("enrolled");
        co_return enrolled;
    }
    QCoro::Task<bool> authenticate(const QString& reason) override {
        asked << QStringLiteral("authenticate");
        lastReason = reason;
        if (authAnswer) co_return *authAnswer;
        ++waiting;
        const bool ok = co_await qCoro(this, &FakeBiometrics::answered);
        --waiting;
        --m_posted;
        co_return ok;
    }
    void cancelAuthentication() override {
        ++cancels;
        answer(false);
    }

    // Completes every waiting authentication with `ok`. QCoro resumes
    // through a queued call: a second answer before it runs is dropped, or
    // it would resume a finished wait.
    void answer(bool ok) {
        if (waiting <= 0 || m_posted > 0) return;
        m_posted = waiting;
        Q_EMIT answered(ok);
    }

Q_SIGNALS:
    void answered(bool ok);

private:
    int m_posted = 0;
};
