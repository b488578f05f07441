// A second process for the lock test: opens a box and prints the text under
// a key (exit 0), or prints the open's error (exit 3).
#include <QCoreApplication>
#include <cstdio>

#include "core/box_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) return 2;
    BoxStore::setFolder(QString::fromLocal8Bit(argv[1]));
    const auto r = QCoro::waitFor(BoxStore::open(QString::fromLocal8Bit(argv[2]), BoxKind::Text));
    if (!r.box) {
        std::printf("%s\n", r.error.toUtf8().constData());
        return 3;
    }
    std::printf("%s\n", r.box->getText(QString::fromLocal8Bit(argv[3])).toUtf8().constData());
    return 0;
}
