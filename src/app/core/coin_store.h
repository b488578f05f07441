#pragma once

#include <qcoro/qcorotask.h>

#include <QtGlobal>

#include "core/box_store.h"
#include "toolkit/value_notifier.h"

// The tap game's coin count: one number per computer account, shown live
// through the notifier and written through on every tap.
class CoinStore {
public:
    CoinStore() = delete;

    static constexpr const char* kBoxName = "tovira_coins_box";

    static ValueNotifier<qint64>& coins();

    // Opens the coins box (an integer box) and loads the count. A failed open
    // is handed back to the caller.
    static QCoro::Task<BoxResult> init();

    // Raises the count at once, then writes it; a failed write only loses the
    // coin after a restart. Gives the new count.
    static QCoro::Task<qint64> add();

private:
    static Box* box();
};
