#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

#include "toolkit/toolkit_export.h"

class QDBusVariant;

// The desktop portal's settings (org.freedesktop.portal.Settings) over the
// session bus. Reads never block: a missing bus or portal answers an invalid
// value, so the callers fall back to what Qt knows.
class TOOLKIT_EXPORT PortalSettings : public QObject {
    Q_OBJECT
public:
    static PortalSettings* instance();

    // `done` runs later on the event loop, with the value or an invalid QVariant.
    void read(const QString& ns, const QString& key, std::function<void(const QVariant&)> done);

Q_SIGNALS:
    void settingChanged(const QString& ns, const QString& key, const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    explicit PortalSettings(QObject* parent);
    bool m_connected = false;
};
