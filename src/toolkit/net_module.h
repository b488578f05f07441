#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "toolkit/toolkit_export.h"

class QObject;

// What the process asks of Qt Network, which lives in a module of its own
// (src/net) beside the toolkit with its libraries (Kerberos, the proxy
// resolver, QCoro's network half), so the start maps none of them: the app
// holds the module back until its first frame is out. Only this header is
// shared with that module; nothing of Qt Network crosses.
namespace Net {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Answer {
    bool received = false;  // false: no answer (connection, TLS, time-out, abort)
    int status = 0;
    QByteArray contentType;
    QByteArray location;  // the Location header, for a caller that follows redirects
    QByteArray body;
};

enum class Wait {
    // The limit covers the whole answer, head and body.
    WholeAnswer,
    // The limit covers the upload and the answer's head; after the head the
    // body may take as long as it keeps coming, but a body that stops for
    // the same limit again ends the request.
    HeadThenBody,
};

// One part of a multipart/form-data body.
struct FormPart {
    Headers headers;
    QByteArray body;
};

// One request for the shared HTTP client. Redirects are never followed.
struct Request {
    QUrl url;
    Headers headers;  // in the order they go
    QByteArray verb;  // "GET" or "POST"
    QByteArray body;
    std::optional<std::vector<FormPart>> form;  // sent as form-data in place of `body`
    qint64 limitMs = 0;                         // already scaled by the clock
    Wait wait = Wait::WholeAnswer;
};

// A header value that cannot end its line early: visible ASCII, spaces and
// tabs only. A request with any other value is never sent.
inline bool isSafeHeaderValue(const QByteArray& value) {
    for (const char c : value)
        if ((c < 0x20 && c != '\t') || c > 0x7e) return false;
    return true;
}

enum class RawPrint { NoPrinter, Failed, Sent };

}  // namespace Net

struct NetModule {
    // As ApiHttp::send and ApiHttp::get (core/remote_shop_api_http.h).
    QCoro::Task<Net::Answer> (*send)(Net::Request request);
    QCoro::Task<Net::Answer> (*get)(QUrl url, Net::Headers headers, qint64 limitMs);

    // A picture's bytes for NetworkImages, on a client of its own: `done`
    // runs once with them, or with none on an error, a status outside 2xx or
    // more than `maxBytes`. The handle is valid until then.
    QObject* (*fetch)(const QUrl& url, qint64 maxBytes, int transferTimeoutMs,
                      std::function<void(QObject* handle, QByteArray bytes)> done);
    // Ends a fetch without its `done`.
    void (*abortFetch)(QObject* handle);

    // The system's connection kinds ("wifi", "ethernet", "mobile",
    // "bluetooth", "other", "none"), its change events and a name lookup
    // (the raw addresses; empty on failure), as ConnectivityPlatform asks.
    QStringList (*connectionKinds)();
    void (*subscribeConnectivity)(std::function<void()> handler);
    void (*lookupHost)(const QString& host, std::function<void(QStringList)> done);

    // `bytes` to a raw TCP printer, closed after; limits already scaled.
    QCoro::Task<Net::RawPrint> (*printRaw)(QString host, quint16 port, QByteArray bytes, int connectLimitMs,
                                           int writeLimitMs);
};

using NetModuleEntry = const NetModule* (*)();
inline constexpr const char* kNetModuleEntry = "tovira_net_module";
inline constexpr const char* kNetModuleFile = "tovira_net.so";

// Opens the module once and hands out its table.
class TOOLKIT_EXPORT NetModules {
public:
    NetModules() = delete;

    // Until release(), whoever asks waits; the app holds it over its start.
    static void hold();
    // Opens the module (if anyone waits or asks) and answers the waiters in
    // the order they asked.
    static void release();
    static bool held();

    // The table, opened now unless held; null when the module cannot be
    // opened (the callers then fail as without a connection).
    static QCoro::Task<const NetModule*> ready();
    // The same for callers without a coroutine: `then` runs at once unless
    // held, else on release().
    static void whenReady(std::function<void(const NetModule*)> then);
    // The table when the module is open, else null; never opens it.
    static const NetModule* ifOpen();
};
