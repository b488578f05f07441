// Writes the brand mark as the desktop's icon files:
//   tovira_icons OUTPUT_DIR  ->  OUTPUT_DIR/hicolor/<n>x<n>/apps/tovira.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "theme/tovira_logo.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovira_icons OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int size : toviraIconSizes()) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(dir) || !toviraIconImage(size).save(dir + QStringLiteral("/tovira.png"))) {
            std::fprintf(stderr, "tovira_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
