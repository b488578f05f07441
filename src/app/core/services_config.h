#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/json_fwd.h"

// The backend's say over the home screen's service tiles (hidden, locked,
// note, order) and the themed modes' allow-list, kept in memory and cached
// in the session box.
class ServicesConfig {
public:
    ServicesConfig() = delete;

    // True when a configuration that differs from the cache was applied.
    static QCoro::Task<bool> refresh();
    // Applies the cached configuration; a damaged cache is ignored.
    static void loadCached();
    // Whether the last refresh changed the modes allow-list.
    static bool modesChanged();
    // Who takes the answer's `modes` allow-list (the mode switchboard, which
    // sits above this service); answers whether anything changed. Handed over
    // at start-up.
    using ModesSink = std::function<QCoro::Task<bool>(const Json&)>;
    static void setModesSink(ModesSink sink);

    static bool isHidden(const QString& key);
    static bool isLocked(const QString& key);
    static QString note(const QString& key);

    // Drops hidden tiles; listed tiles first in the server's order, the rest
    // after them in their own order. The input is not changed.
    template <class List, class KeyOf>
    static List arrange(const List& items, KeyOf keyOf) {
        const QStringList& ordered = order();
        std::vector<std::pair<qsizetype, qsizetype>> places;  // place, input index
        qsizetype index = 0;
        for (const auto& item : items) {
            const QString key = keyOf(item);
            if (!isHidden(key)) {
                const qsizetype listed = ordered.indexOf(key);
                places.emplace_back(listed >= 0 ? listed : ordered.size() + index, index);
            }
            ++index;
        }
        std::stable_sort(places.begin(), places.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        List out;
        for (const auto& [place, at] : places) out.push_back(*(std::begin(items) + at));
        return out;
    }

    // Test seam: no configuration, as before the first answer or cache.
    static void resetForTesting();

private:
    static const QStringList& order();
};
