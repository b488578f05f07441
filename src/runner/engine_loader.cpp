#include "runner/engine_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <utility>

namespace {

std::optional<EngineApi> failed(QString* error, const QString& why) {
    if (error) *error = why;
    return std::nullopt;
}

// Opens the module and finds the entries; calls none of them.
std::optional<EngineApi> openEngineModule(const QString& modulePath, QString* error) {
    if (!QFileInfo(modulePath).isAbsolute())
        return failed(error, QStringLiteral("the app module path is not absolute: ") + modulePath);
    // Lazily, as Qt opens its plugins: a function the module imports is
    // bound at its first call, so the start binds only what it calls. The
    // module is linked with every import defined (-z defs), so none is missing.
    void* handle = ::dlopen(QFile::encodeName(modulePath).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return failed(error, QString::fromLocal8Bit(::dlerror()));
    EngineApi api;
#define TOVIRA_ENGINE_RESOLVE(type, name)                      \
    api.name = reinterpret_cast<type>(::dlsym(handle, #name)); \
    if (!api.name) return failed(error, QStringLiteral("the app module lacks ") + QStringLiteral(#name));
    TOVIRA_ENGINE_SYMBOLS(TOVIRA_ENGINE_RESOLVE)
#undef TOVIRA_ENGINE_RESOLVE
    return api;
}

std::optional<EngineApi> checkedVersion(std::optional<EngineApi> api, QString* error) {
    if (api && api->tovira_engine_api_version() != TOVIRA_ENGINE_API_VERSION)
        return failed(error, QStringLiteral("the app module speaks engine interface %1, the host %2")
                                 .arg(api->tovira_engine_api_version())
                                 .arg(TOVIRA_ENGINE_API_VERSION));
    return api;
}

}  // namespace

std::optional<EngineApi> loadEngineApi(const QString& modulePath, QString* error) {
    return checkedVersion(openEngineModule(modulePath, error), error);
}

PendingEngineApi::PendingEngineApi(const QString& modulePath)
    : m_path(modulePath), m_thread([this] { m_api = openEngineModule(m_path, &m_error); }) {}

PendingEngineApi::~PendingEngineApi() {
    if (m_thread.joinable()) m_thread.join();
}

std::optional<EngineApi> PendingEngineApi::take(QString* error) {
    if (m_thread.joinable()) m_thread.join();
    if (!m_api && error) *error = m_error;
    // The module's entries are called on the main thread only, the version
    // included.
    return checkedVersion(std::exchange(m_api, std::nullopt), error);
}

QString executableDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    return QFileInfo(QFile::decodeName(QByteArray(buf, int(n)))).absolutePath();
}

EngineProject projectBesideExecutable(const QString& exeDir) {
    EngineProject p;
    p.assetsPath = QFile::encodeName(exeDir + QStringLiteral("/data/app_assets"));
    p.appModulePath = QFile::encodeName(exeDir + QStringLiteral("/data/app.so"));
    return p;
}

QList<QByteArray> entrypointArgumentsFromCommandLine(int argc, const char* const* argv) {
    QList<QByteArray> out;
    for (int i = 1; i < argc && argv; ++i) {
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(argv[i] ? argv[i] : ""));
        out.append(decoder.hasError() ? QByteArray() : text.toUtf8());
    }
    return out;
}
