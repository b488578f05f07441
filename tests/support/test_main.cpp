#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdlib>

#include "root/service_hooks.h"
#include "toolkit/press_rules.h"
#include "toolkit/text_direction.h"

namespace {

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt says a picture went wrong only in a warning ("QPainter::begin: ...",
// "paint device returned engine == 0"): the test in which it is printed
// fails. Assertions may come from the painting threads too.
void failOnPaintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("QPainter::")) || message.contains(QLatin1String("paint device"))))
        ADD_FAILURE() << "Qt warned while painting: " << message.toStdString();
    if (QtMessageHandler previous = previousHandler()) previous(type, context, message);
}

}  // namespace

// One main for every test binary. Test discovery runs the binary without the
// test environment, so the offscreen platform is chosen here as well.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/tovira-test-runtime-" + QByteArray::number(qint64(getuid()));
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    // Keep tests away from the user's real Documents and settings.
    QStandardPaths::setTestModeEnabled(true);
    previousHandler() = qInstallMessageHandler(failOnPaintWarnings);
    QApplication app(argc, argv);
    connectServices();
    // As the app's start-up does: screens tested alone read as in the app.
    TextDirection::install();
    PressRules::install();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work a test left queued (a waiter resumed by a closing route, a
    // deleteLater) runs before the application goes, so nothing it holds is
    // reported as leaked.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return result;
}
