// tovira: the host program. One window, the app module's engine inside it,
// and the event loop until the window closes.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "runner/engine_loader.h"
#include "runner/host_window.h"

int main(int argc, char** argv) {
    // Taken before Qt removes its own options from argv.
    const QList<QByteArray> arguments = entrypointArgumentsFromCommandLine(argc, argv);
    EngineProject project = projectBesideExecutable(executableDir());
    project.entrypointArguments = arguments;
    PendingEngineApi pending(QFile::decodeName(project.appModulePath));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    QApplication::setQuitOnLastWindowClosed(false);

    QString error;
    const std::optional<EngineApi> api = pending.take(&error);
    if (!api) {
        std::fprintf(stderr, "tovira: cannot start the engine: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    int code = 0;
    {
        HostWindow window(*api, project);
        if (!window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700))) {
            std::fprintf(stderr, "tovira: cannot create the window\n");
            return 1;
        }
        window.setExitOnClose(true);
        code = app.exec();
        window.teardown();
        if (code == 0) code = window.engineExitCode();
    }
    return code;
}
