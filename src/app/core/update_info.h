#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "core/json_fwd.h"

// One release as the backend describes it.
struct UpdateInfo {
    QString latest;
    qint64 build = 0;
    qint64 minBuild = 0;
    QString url;
    QString sha256;
    QMap<QString, QString> notes;  // language code -> release notes

    bool operator==(const UpdateInfo&) const = default;

    // Nothing when `url` is empty: without a link there is no release.
    static std::optional<UpdateInfo> fromJson(const Json& map);
};
