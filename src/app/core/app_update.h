#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/json_fwd.h"
#include "core/update_info.h"
#include "toolkit/value_notifier.h"

// The update state of this run: a release that must be installed (the app
// root then shows only the update screen) and one that may be.
class AppUpdate {
public:
    AppUpdate() = delete;

    static ValueNotifier<std::optional<UpdateInfo>>& required();
    static ValueNotifier<std::optional<UpdateInfo>>& available();

    // Asks the backend for the newest release; unforced checks run at most
    // every 10 minutes. Every failure is swallowed.
    static QCoro::Task<> check(bool force = false);

    // Every decoded backend answer passes here: HTTP 426 or the code
    // "update_required" demands an update. The answer is not changed.
    static void noticeResponse(int status, const Json& answer);

    // Test seam: no update known and no check made, as in a new process.
    static void resetForTesting();
};
