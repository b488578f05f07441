#include "core/coin_store.h"

#include <QStandardPaths>

namespace {
const QString kCoinsKey = QStringLiteral("coins");
}

ValueNotifier<qint64>& CoinStore::coins() {
    static ValueNotifier<qint64> n(0);
    return n;
}

Box* CoinStore::box() { return BoxStore::box(QString::fromLatin1(kBoxName)); }

QCoro::Task<BoxResult> CoinStore::init() {
    BoxStore::setFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An open box is joined, not opened again.
    const auto opened = co_await BoxStore::open(QString::fromLatin1(kBoxName), BoxKind::Integer);
    if (!opened.box) co_return BoxResult{opened.error};
    coins().setValue(opened.box->getInt(kCoinsKey, 0));
    co_return BoxResult{};
}

QCoro::Task<qint64> CoinStore::add() {
    const qint64 next = coins().value() + 1;
    coins().setValue(next);
    if (Box* b = box()) co_await b->put(kCoinsKey, next);
    co_return next;
}
