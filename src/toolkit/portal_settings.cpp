#include "toolkit/portal_settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
// A portal that hangs must not hold up the colours for long.
constexpr int kReadTimeoutMs = 1500;

// Read answers a variant inside a variant (ReadOne only one): unwrap them all.
QVariant unwrap(QVariant v) {
    for (int i = 0; i < 4 && v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>();
         ++i)
        v = v.value<QDBusVariant>().variant();
    return v;
}
}  // namespace

PortalSettings* PortalSettings::instance() {
    static QPointer<PortalSettings> s;
    if (!s && QCoreApplication::instance()) s = new PortalSettings(QCoreApplication::instance());
    return s;
}

PortalSettings::PortalSettings(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    m_connected = bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void PortalSettings::read(const QString& ns, const QString& key, std::function<void(const QVariant&)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(QVariant()); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << ns << key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            done(QVariant());
            return;
        }
        done(unwrap(reply.arguments().constFirst()));
    });
}

void PortalSettings::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    Q_EMIT settingChanged(ns, key, unwrap(value.variant()));
}
