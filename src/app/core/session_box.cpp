#include "core/session_box.h"

QCoro::Task<BoxStore::OpenResult> SessionBox::open() { co_return co_await BoxStore::open(kName, BoxKind::Text); }

Box* SessionBox::box() {
    // Every translated text reads the locale through here: no new name each time.
    static const QString name = QString::fromLatin1(kName);
    return BoxStore::box(name);
}

bool SessionBox::isOpen() { return BoxStore::isOpen(QString::fromLatin1(kName)); }

QString SessionBox::text(const QString& key, const QString& fallback) {
    const Box* b = box();
    return b ? b->getText(key, fallback) : fallback;
}

QCoro::Task<BoxResult> SessionBox::put(const QString& key, const QString& value) {
    const auto opened = co_await open();
    if (!opened.box) co_return BoxResult{opened.error};
    co_return co_await opened.box->put(key, value);
}

QCoro::Task<BoxResult> SessionBox::remove(const QString& key) {
    const auto opened = co_await open();
    if (!opened.box) co_return BoxResult{opened.error};
    co_return co_await opened.box->remove(key);
}
