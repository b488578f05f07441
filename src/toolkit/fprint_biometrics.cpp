/*
 * Checks fingerprints through the Fprint daemon on D-Bus, as coroutines on the Qt event loop.
 * ensureDevice asks for the default reader and keeps the answer, and the other queries build on
 * it. authenticate claims the reader, subscribes to its status signal, starts the verification and
 * takes statuses from a queue until one is marked done. m_verifying is set meanwhile; endVerify
 * clears it, unsubscribes, and stops and releases the reader. A cancel goes through the same queue
 * to wake a waiting authenticate.
 */
#include "toolkit/fprint_biometrics.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QPointer>

#include "toolkit/clock.h"

namespace {
// Names kept out of co_await expressions: g++ 12 cannot take QStringLiteral there.
const QString kVerifyMatch = QStringLiteral("verify-match");
const QString kGetDefaultDevice = QStringLiteral("GetDefaultDevice");
const QString kListEnrolledFingers = QStringLiteral("ListEnrolledFingers");
const QString kClaim = QStringLiteral("Claim");
const QString kVerifyStart = QStringLiteral("VerifyStart");
const QString kAnyFinger = QStringLiteral("any");
// Errors that come from the daemon itself: it is there, it just says no.
bool fromDaemon(const QDBusMessage& m) {
    return m.type() == QDBusMessage::ErrorMessage &&
           m.errorName().startsWith(QLatin1String("net.reactivated.Fprint.Error."));
}
}  // namespace

FprintBiometrics::FprintBiometrics(QDBusConnection bus, QObject* parent)
    : BiometricSource(parent), m_bus(std::move(bus)) {}

FprintBiometrics::~FprintBiometrics() {
    // Sends the stop and the release, so that the claim does not outlive this object.
    if (m_verifying) endVerify();
}

// Failures, a lost connection or a timeout included, come back as error messages, so callers need
// only look at the reply's type.
QCoro::Task<QDBusMessage> FprintBiometrics::call(const QString& path, const QString& interface,
                                                 const QString& method, const QVariantList& args) {
    if (!m_bus.isConnected()) co_return QDBusMessage::createError(QDBusError::Disconnected, QString());
    QDBusMessage msg = QDBusMessage::createMethodCall(QString::fromLatin1(kService), path, interface, method);
    msg.setArguments(args);
    QPointer<QDBusPendingCallWatcher> watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(msg, Clock::scaledLimit(kCallTimeoutMs)), this);
    if (!watcher->isFinished()) co_await qCoro(watcher.data(), &QDBusPendingCallWatcher::finished);
    // The watcher is a child of this object and goes with it, so a null here can mean that this
    // object is gone too: no member may be touched.
    if (!watcher) co_return QDBusMessage::createError(QDBusError::NoReply, QString());
    const QDBusMessage reply = watcher->reply();
    // Deferred, since this may be running inside the watcher's own finished signal.
    watcher->deleteLater();
    co_return reply;
}

QCoro::Task<bool> FprintBiometrics::ensureDevice() {
    // Whatever the first answer was, it is kept, even a timeout or no reader.
    if (m_asked) co_return !m_device.isEmpty();
    const QString path = QString::fromLatin1(kManagerPath);
    const QString iface = QString::fromLatin1(kManagerInterface);
    const QVariantList none;
    const QDBusMessage reply = co_await call(path, iface, kGetDefaultDevice, none);
    if (m_asked) co_return !m_device.isEmpty();  // another ask finished first
    m_asked = true;
    // An error from the daemon itself still proves that it runs; a bus error or a timeout does
    // not.
    m_daemonAnswered = reply.type() == QDBusMessage::ReplyMessage || fromDaemon(reply);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_device = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    co_return !m_device.isEmpty();
}

QCoro::Task<bool> FprintBiometrics::isDeviceSupported() {
    // The result is not needed: a daemon that answers counts as support even without a reader,
    // where canCheckBiometrics says false.
    co_await ensureDevice();
    co_return m_daemonAnswered;
}

QCoro::Task<bool> FprintBiometrics::canCheckBiometrics() { co_return co_await ensureDevice(); }

QCoro::Task<QStringList> FprintBiometrics::availableBiometrics() {
    if (!co_await ensureDevice()) co_return QStringList();
    // An empty user name means the caller's own account.
    const QString iface = QString::fromLatin1(kDeviceInterface);
    const QVariantList callerOnly{QString()};
    const QDBusMessage reply = co_await call(m_device, iface, kListEnrolledFingers, callerOnly);
    // An error reply reads as no enrolled fingers.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return QStringList();
    co_return reply.arguments().constFirst().toStringList();
}

QCoro::Task<bool> FprintBiometrics::authenticate(const QString&) {
    if (m_verifying || !co_await ensureDevice()) co_return false;
    // This object can be destroyed during the waits below, so the guard is tested after each one
    // before a member is read.
    QPointer<FprintBiometrics> self(this);
    const QString device = m_device;
    const QString iface = QString::fromLatin1(kDeviceInterface);
    m_verifying = true;
    const QVariantList callerOnly{QString()};
    const QDBusMessage claimed = co_await call(device, iface, kClaim, callerOnly);
    if (!self) co_return false;
    // A cancel meanwhile has already sent the release.
    if (claimed.type() != QDBusMessage::ReplyMessage || !m_verifying) {
        // A failed claim holds nothing, so the flag is cleared without the stop and release of
        // endVerify.
        m_verifying = false;
        co_return false;
    }
    // Listen before starting, so that a quick answer is not missed.
    m_bus.connect(QString::fromLatin1(kService), device, iface, QStringLiteral("VerifyStatus"), this,
                  SLOT(onVerifyStatus(QString, bool)));
    const QVariantList anyFinger{kAnyFinger};
    const QDBusMessage started = co_await call(device, iface, kVerifyStart, anyFinger);
    if (!self) co_return false;
    bool matched = false;
    if (started.type() == QDBusMessage::ReplyMessage && m_verifying) {
        // Retry statuses ("verify-retry-scan" and the like) are not the end.
        // Statuses may come before the start's reply is seen: they queue.
        for (;;) {
            while (m_statuses.isEmpty()) {
                // Each wait gets its own object, which queueStatus fires once and forgets. The
                // queue is looked at first, so a status that is already there is taken without
                // waiting.
                auto* wake = new FprintWake(this);
                m_wake = wake;
                co_await qCoro(wake, &FprintWake::ready);
                if (!self) co_return false;
                // Not deleted directly, because its ready signal may still be on the call stack.
                wake->deleteLater();
            }
            const auto [result, done] = m_statuses.takeFirst();
            // "verify-retry-scan" with done false goes round again; "verify-match" with done true
            // gives true, and any other final status, such as "verify-cancelled", gives false.
            if (!done) continue;
            matched = result == kVerifyMatch;
            break;
        }
    }
    // Also reached after a failed start, when the reader is still claimed. A cancel has already
    // cleared the flag, so the reader is not released twice.
    if (m_verifying) endVerify();
    co_return matched;
}

void FprintBiometrics::onVerifyStatus(const QString& result, bool done) {
    if (m_verifying) queueStatus(result, done);
}

void FprintBiometrics::queueStatus(const QString& result, bool done) {
    m_statuses.append({result, done});
    if (FprintWake* wake = m_wake) {
        // Cleared before the signal: the coroutine may resume inside the emit and store a new
        // wake, which clearing afterwards would lose.
        m_wake = nullptr;
        Q_EMIT wake->ready();
    }
}

void FprintBiometrics::cancelAuthentication() {
    if (!m_verifying) return;
    // Comes before the status is queued, so that authenticate, once woken, finds the flag cleared
    // and skips its own endVerify. The status then goes to queueStatus directly, as onVerifyStatus
    // would now drop it.
    endVerify();
    queueStatus(QStringLiteral("verify-cancelled"), true);
}

void FprintBiometrics::endVerify() {
    m_verifying = false;
    const QString iface = QString::fromLatin1(kDeviceInterface);
    m_bus.disconnect(QString::fromLatin1(kService), m_device, iface, QStringLiteral("VerifyStatus"), this,
                     SLOT(onVerifyStatus(QString, bool)));
    // Fire and forget: the device must be free for the next ask whatever happens here.
    QDBusMessage stop = QDBusMessage::createMethodCall(QString::fromLatin1(kService), m_device, iface,
                                                       QStringLiteral("VerifyStop"));
    // send does not wait for a reply, so this works from the destructor too.
    m_bus.send(stop);
    // Goes out after the stop, because the daemon accepts VerifyStop only while the reader is
    // claimed.
    QDBusMessage release =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), m_device, iface, QStringLiteral("Release"));
    m_bus.send(release);
}
