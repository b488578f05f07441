#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <thread>

#include "runner/engine_api.h"

// The engine interface as the host calls it: one function pointer per entry.
struct EngineApi {
#define TOVIRA_ENGINE_FIELD(type, name) type name = nullptr;
    TOVIRA_ENGINE_SYMBOLS(TOVIRA_ENGINE_FIELD)
#undef TOVIRA_ENGINE_FIELD
};

// Loads the app module at `modulePath` (an absolute path) and finds every
// entry of the interface. The module is never unloaded: its services live
// until the process ends. Nothing, with the reason in `error`, on failure.
std::optional<EngineApi> loadEngineApi(const QString& modulePath, QString* error);

// loadEngineApi on a thread of its own, started at construction (the module
// opened and its entries found there; the version asked on the caller's
// thread, in take). It needs no Qt application object, so started before the
// QApplication it runs while that is built, mostly waiting on the display
// server. Neither the module's nor its libraries' initialisers make a QObject
// or ask for the application. Fontconfig is not set up here: the first frame
// has no text, and its set-up waits for that frame.
class PendingEngineApi {
public:
    explicit PendingEngineApi(const QString& modulePath);
    ~PendingEngineApi();
    PendingEngineApi(const PendingEngineApi&) = delete;
    PendingEngineApi& operator=(const PendingEngineApi&) = delete;

    // Waits for the load; its answer, once.
    std::optional<EngineApi> take(QString* error);

private:
    QString m_path;
    std::optional<EngineApi> m_api;
    QString m_error;
    std::thread m_thread;
};

// The start-up record's contents, owned, for the lifetime of the host window.
struct EngineProject {
    QByteArray assetsPath;
    QByteArray appModulePath;
    QList<QByteArray> entrypointArguments;
};

// The folder of the running executable, from /proc/self/exe; never the
// working directory.
QString executableDir();

// The project for the "data" folder beside the executable.
EngineProject projectBesideExecutable(const QString& exeDir);

// The arguments after the program name in UTF-8. An argument that is not
// valid in the system's encoding becomes the empty text; the others stay.
QList<QByteArray> entrypointArgumentsFromCommandLine(int argc, const char* const* argv);
