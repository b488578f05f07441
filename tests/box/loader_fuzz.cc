// libFuzzer target for the box loader: any file content must either fail the
// open with an error or give a box whose repaired file takes a write and
// opens again cleanly.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/box_store.h"

namespace {
QTemporaryDir* folder = nullptr;
const QString kName = QStringLiteral("fuzz_box");

Box* openBox() {
    BoxStore::setFolder(folder->path());
    return QCoro::waitFor(BoxStore::open(kName, BoxKind::Text)).box;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    // The repair messages would drown libFuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QCoro::waitFor(BoxStore::closeAllForTesting());
    BoxStore::setFolder(folder->path());
    {
        QFile f(BoxStore::boxPath(kName));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Box* box = openBox();
    if (box) {
        if (!QCoro::waitFor(box->put(QStringLiteral("fuzz"), QStringLiteral("x"))).ok()) std::abort();
        QCoro::waitFor(BoxStore::closeAllForTesting());
        box = openBox();
        if (!box || box->getText(QStringLiteral("fuzz")) != QStringLiteral("x")) std::abort();
    }
    QCoro::waitFor(BoxStore::closeAllForTesting());
    return 0;
}
