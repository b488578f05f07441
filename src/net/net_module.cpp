// Qt Network for the process, built as a module beside the toolkit and opened
// once the app's first frame is out (toolkit/net_module.h).
#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "net/http_client.h"
#include "toolkit/completion.h"

namespace {

// ---- pictures

QNetworkAccessManager* pictures() {
    static QPointer<QNetworkAccessManager> client;
    if (!client) {
        client = new QNetworkAccessManager(QCoreApplication::instance());
        client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return client;
}

QObject* fetch(const QUrl& url, qint64 maxBytes, int transferTimeoutMs,
               std::function<void(QObject*, QByteArray)> done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = pictures()->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray bytes;
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) bytes = reply->readAll();
        if (bytes.size() > maxBytes) bytes.clear();
        done(reply, bytes);
    });
    return reply;
}

void abortFetch(QObject* handle) {
    auto* reply = qobject_cast<QNetworkReply*>(handle);
    if (!reply) return;
    QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

// ---- connectivity: QNetworkInformation for the interfaces, QHostInfo for the lookup

// Loaded at the first ask and kept.
QNetworkInformation* facility() {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        QNetworkInformation::loadDefaultBackend();
    }
    return QNetworkInformation::instance();
}

QStringList connectionKinds() {
    QNetworkInformation* info = facility();
    // Without a status backend nothing says the link is down; the lookup
    // decides.
    if (!info) return {QStringLiteral("other")};
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) return {QStringLiteral("none")};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {QStringLiteral("ethernet")};
    case QNetworkInformation::TransportMedium::WiFi:
        return {QStringLiteral("wifi")};
    case QNetworkInformation::TransportMedium::Cellular:
        return {QStringLiteral("mobile")};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {QStringLiteral("bluetooth")};
    default:
        return {QStringLiteral("other")};
    }
}

void subscribeConnectivity(std::function<void()> handler) {
    QNetworkInformation* info = facility();
    if (!info) return;
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, [handler](auto) { handler(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, [handler](auto) { handler(); });
}

void lookupHost(const QString& host, std::function<void(QStringList)> done) {
    QHostInfo::lookupHost(host, QCoreApplication::instance(), [done = std::move(done)](const QHostInfo& result) {
        QStringList addresses;
        if (result.error() == QHostInfo::NoError)
            for (const QHostAddress& a : result.addresses()) addresses << a.toString();
        done(addresses);
    });
}

// ---- raw TCP printers

enum class Wait { Done, Error, TimedOut };

// Waits until `done` holds, re-checking whenever the socket moves on; an
// error or the limit ends the wait first.
QCoro::Task<Wait> waitOn(QTcpSocket* socket, std::function<bool()> done, int limitMs) {
    if (done()) co_return Wait::Done;
    auto result = std::make_shared<Toolkit::Completion<Wait>>();
    QObject scope;  // the connections end with the wait
    const auto check = [result, &done] {
        if (done()) result->complete(Wait::Done);
    };
    QObject::connect(socket, &QAbstractSocket::stateChanged, &scope, check);
    QObject::connect(socket, &QAbstractSocket::connected, &scope, check);
    QObject::connect(socket, &QIODevice::bytesWritten, &scope, check);
    QObject::connect(socket, &QAbstractSocket::disconnected, &scope, check);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &scope, [result] { result->complete(Wait::Error); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &scope, [result] { result->complete(Wait::TimedOut); });
    limit.start(limitMs);
    const Wait w = co_await Toolkit::awaitCompletion(result);
    co_return w;
}

QCoro::Task<Net::RawPrint> printRaw(QString host, quint16 port, QByteArray bytes, int connectLimitMs,
                                    int writeLimitMs) {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const Wait connected = co_await waitOn(
        &socket, [&socket] { return socket.state() == QAbstractSocket::ConnectedState; }, connectLimitMs);
    if (connected != Wait::Done) {
        socket.abort();
        co_return Net::RawPrint::NoPrinter;
    }
    if (socket.write(bytes) != bytes.size()) {
        socket.abort();
        co_return Net::RawPrint::Failed;
    }
    const Wait flushed = co_await waitOn(
        &socket, [&socket] { return socket.bytesToWrite() == 0; }, writeLimitMs);
    if (flushed != Wait::Done) {
        socket.abort();
        co_return flushed == Wait::Error ? Net::RawPrint::NoPrinter : Net::RawPrint::Failed;
    }
    socket.disconnectFromHost();
    const Wait closed = co_await waitOn(
        &socket, [&socket] { return socket.state() == QAbstractSocket::UnconnectedState; }, writeLimitMs);
    // The bytes are with the printer; a slow or rough close changes nothing.
    if (closed != Wait::Done) socket.abort();
    co_return Net::RawPrint::Sent;
}

const NetModule kModule{
    &NetHttp::send,   &NetHttp::get,          &fetch,      &abortFetch,
    &connectionKinds, &subscribeConnectivity, &lookupHost, &printRaw,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const NetModule* tovira_net_module() { return &kModule; }
