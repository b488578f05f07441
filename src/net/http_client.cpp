// The HTTP half of the network module: the shared client that never sends
// a request twice, and a GET on a connection of its own.
#include "net/http_client.h"

#include <qcoro/qcoronetworkreply.h>

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <coroutine>
#include <functional>
#include <utility>

namespace NetHttp {

using Net::Answer;
using Net::Headers;
using Net::isSafeHeaderValue;
using Net::Wait;

namespace {

// Before Qt sends a request again it rewinds the request's body, and when
// that fails it gives up with ContentReSendError. So every request with
// content carries a body that reads forward once and refuses to rewind
// until an answer's head has come in: then the rewind is for a redirect or
// a challenge, which this client answers itself, and refusing it would turn
// a 307 or 308 into no answer at all. Qt would buffer a forward-only body
// (and rewind its copy) unless told not to and given the length.
class OnceBody : public QIODevice {
public:
    explicit OnceBody(QIODevice* from) : source(from) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return answered; }
    qint64 bytesAvailable() const override {
        return (source ? source->bytesAvailable() : 0) + QIODevice::bytesAvailable();
    }

    bool answered = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!source || source->atEnd()) return -1;
        return source->read(data, maxSize);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QPointer<QIODevice> source;
};

class OnceClient : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

QNetworkReply* OnceClient::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) {
    QNetworkRequest once = request;
    // HTTP/1.1's resend is the one this was checked against; HTTP/2 is a
    // stack of its own.
    once.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    OnceBody* body = nullptr;
    if (outgoingData && !outgoingData->isSequential()) {
        if (!once.header(QNetworkRequest::ContentLengthHeader).isValid())
            once.setHeader(QNetworkRequest::ContentLengthHeader, outgoingData->size() - outgoingData->pos());
        body = new OnceBody(outgoingData);
    }
    // Anything else (a GET, HEAD, DELETE, a forward-only device) goes as Qt
    // sends it; send() hands none of them to this client.
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, once, body ? body : outgoingData);
    if (body) {
        body->setParent(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [body] { body->answered = true; });
    }
    return reply;
}

}  // namespace

// The process's one client for requests with content.
QNetworkAccessManager* shared() {
    static QPointer<QNetworkAccessManager> client;
    if (!client) client = new OnceClient(QCoreApplication::instance());
    return client;
}

namespace {
// Network-layer failures (refused, closed, lookup, time-out, cancelled, TLS,
// proxy, a resend refused): there is no answer to read, even when a head had
// come in.
bool isTransportError(QNetworkReply::NetworkError e) {
    return (e != QNetworkReply::NoError && int(e) < 200) || e == QNetworkReply::ContentReSendError;
}
}  // namespace

QCoro::Task<Answer> send(Net::Request r) {
    if (!r.form && r.verb == "GET") co_return co_await get(r.url, r.headers, r.limitMs);
    for (const auto& [name, value] : std::as_const(r.headers))
        if (!isSafeHeaderValue(value)) co_return Answer{};

    QNetworkRequest request(r.url);
    // The backend relies on no redirect, and one must never carry the token
    // (or a password) to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : std::as_const(r.headers)) request.setRawHeader(name, value);
    QHttpMultiPart* multipart = nullptr;
    if (r.form) {
        multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const Net::FormPart& p : *r.form) {
            QHttpPart part;
            for (const auto& [name, value] : p.headers) part.setRawHeader(name, value);
            part.setBody(p.body);
            multipart->append(part);
        }
    }
    QNetworkAccessManager* client = shared();
    const qint64 limitMs = r.limitMs;
    const Wait wait = r.wait;
    QNetworkReply* reply = nullptr;
    if (multipart) {
        reply = client->post(request, multipart);
        multipart->setParent(reply);
    } else {
        reply = client->sendCustomRequest(request, r.verb, r.body);
    }

    bool timedOut = false;
    bool headIn = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        // Queued: the abort resumes this coroutine, which ends by destroying
        // the timer, and it must not do that inside the timer's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    if (wait == Wait::HeadThenBody) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &limit, [&headIn, &limit, limitMs] {
            headIn = true;
            limit.start(limitMs);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &limit, [&headIn, &limit, limitMs] {
            if (headIn) limit.start(limitMs);
        });
    }
    limit.start(limitMs);
    co_await reply;
    limit.stop();

    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!timedOut && status.isValid() && !isTransportError(reply->error())) {
        answer.received = true;
        answer.status = status.toInt();
        answer.contentType = reply->rawHeader("Content-Type");
        answer.location = reply->rawHeader("Location");
        answer.body = reply->readAll();
    }
    reply->deleteLater();
    co_return answer;
}

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;

// One GET and its answer over a socket of its own. Ends once: with the
// answer, or with none when the connection fails, TLS is refused, the answer
// is not HTTP or is cut short, or abort() is called.
class GetExchange : public QObject {
public:
    GetExchange(const QUrl& url, QByteArray head) : request(std::move(head)) {
        const bool tls = url.scheme() == QLatin1String("https");
        if (tls) {
            auto* ssl = new QSslSocket(this);
            // Our stack speaks HTTP/1.1 only.
            QSslConfiguration config = ssl->sslConfiguration();
            config.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
            ssl->setSslConfiguration(config);
            connect(ssl, &QSslSocket::encrypted, this, &GetExchange::writeRequest);
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
            connect(socket, &QTcpSocket::connected, this, &GetExchange::writeRequest);
        }
        connect(socket, &QTcpSocket::readyRead, this, &GetExchange::readSome);
        connect(socket, &QTcpSocket::errorOccurred, this, &GetExchange::ended);
        connect(socket, &QTcpSocket::disconnected, this, &GetExchange::ended);
        const QString host = url.host(QUrl::FullyEncoded);
        const quint16 port = quint16(url.port(tls ? 443 : 80));
        // Started from the event loop, so an error at once still finds the
        // caller waiting.
        QMetaObject::invokeMethod(
            this,
            [this, tls, host, port] {
                if (done) return;
                if (tls) static_cast<QSslSocket*>(socket)->connectToHostEncrypted(host, port);
                else socket->connectToHost(host, port);
            },
            Qt::QueuedConnection);
    }

    void abort() { finish(false); }

    bool done = false;
    Answer answer;
    std::function<void()> onDone;

private:
    enum class Stage { Head, Length, Chunks, ToClose };

    void writeRequest() {
        if (!done) socket->write(request);
    }

    void readSome() {
        if (done) return;
        in += socket->readAll();
        parse();
    }

    // The connection ended (closed by the server, reset, TLS refused): the
    // answer is whole only when its end is the end of the connection.
    void ended() {
        if (done) return;
        in += socket->readAll();
        parse();
        if (done) return;
        if (stage == Stage::ToClose && gotHead) {
            answer.body += in;
            in.clear();
            finish(true);
            return;
        }
        finish(false);
    }

    void parse() {
        while (!done) {
            switch (stage) {
            case Stage::Head:
                if (!parseHead()) return;
                break;
            case Stage::Length: {
                const qsizetype take = qsizetype(std::min<qint64>(left, in.size()));
                answer.body += in.left(take);
                in.remove(0, take);
                left -= take;
                if (left == 0) finish(true);
                return;
            }
            case Stage::Chunks:
                if (!parseChunk()) return;
                break;
            case Stage::ToClose:
                answer.body += in;
                in.clear();
                return;
            }
        }
    }

    // False while more bytes are needed.
    bool parseHead() {
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (in.size() > kMaxHeadBytes) finish(false);
            return false;
        }
        const QList<QByteArray> lines = in.left(end).split('\n');
        in.remove(0, end + 4);
        const QByteArray statusLine = lines.first().trimmed();
        // "HTTP/1.x NNN": anything else is not an answer we can read.
        if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine[8] != ' ') {
            finish(false);
            return false;
        }
        bool ok = false;
        const int status = statusLine.mid(9, 3).toInt(&ok);
        if (!ok || status < 100 || status > 999) {
            finish(false);
            return false;
        }
        QByteArray type, location, length, coding;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-type" && type.isEmpty()) type = value;
            else if (name == "location" && location.isEmpty()) location = value;
            else if (name == "content-length") {
                // Two lengths that differ leave the body's end unknown.
                if (!length.isEmpty() && length != value) {
                    finish(false);
                    return false;
                }
                length = value;
            } else if (name == "transfer-encoding") {
                coding = value.toLower();
            }
        }
        // An interim answer; the real one follows.
        if (status < 200) return true;
        gotHead = true;
        answer.status = status;
        answer.contentType = type;
        answer.location = location;
        if (status == 204 || status == 304) {
            finish(true);
            return false;
        }
        if (coding.endsWith("chunked")) {
            stage = Stage::Chunks;
        } else if (!length.isEmpty()) {
            left = length.toLongLong(&ok);
            if (!ok || left < 0) {
                finish(false);
                return false;
            }
            stage = Stage::Length;
            if (left == 0) finish(true);
        } else {
            stage = Stage::ToClose;
        }
        return true;
    }

    // One chunk, or the last one and its trailer; false while more bytes are
    // needed.
    bool parseChunk() {
        if (trailer) {
            for (;;) {
                const qsizetype eol = in.indexOf("\r\n");
                if (eol < 0) return false;
                const bool blank = eol == 0;
                in.remove(0, eol + 2);
                if (blank) {
                    finish(true);
                    return false;
                }
            }
        }
        const qsizetype eol = in.indexOf("\r\n");
        if (eol < 0) {
            if (in.size() > kMaxHeadBytes) finish(false);
            return false;
        }
        QByteArray sizeText = in.left(eol);
        const qsizetype ext = sizeText.indexOf(';');
        if (ext >= 0) sizeText.truncate(ext);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            finish(false);
            return false;
        }
        if (size == 0) {
            in.remove(0, eol + 2);
            trailer = true;
            return true;
        }
        if (in.size() < eol + 2 + size + 2) return false;
        if (in.mid(eol + 2 + size, 2) != "\r\n") {
            finish(false);
            return false;
        }
        answer.body += in.mid(eol + 2, size);
        in.remove(0, eol + 2 + size + 2);
        return true;
    }

    void finish(bool whole) {
        if (done) return;
        done = true;
        answer.received = whole;
        if (!whole) answer = Answer{};
        socket->abort();
        if (onDone) onDone();
    }

    QByteArray request;
    QAbstractSocket* socket = nullptr;
    QByteArray in;
    Stage stage = Stage::Head;
    bool gotHead = false;
    bool trailer = false;
    qint64 left = 0;
};

QByteArray hostHeader(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());
    return host;
}

}  // namespace

QCoro::Task<Answer> get(QUrl url, Headers headers, qint64 limitMs) {
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return Answer{};
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader(url) + "\r\n";
    for (const auto& [name, value] : headers) {
        if (name.isEmpty() || !isSafeHeaderValue(name) || name.contains(' ') || name.contains(':') ||
            !isSafeHeaderValue(value))
            co_return Answer{};
        head += name + ": " + value + "\r\n";
    }
    head += "User-Agent: Mozilla/5.0\r\nConnection: close\r\n\r\n";

    GetExchange exchange(url, head);
    QTimer limit;
    limit.setSingleShot(true);
    bool resumeQueued = false;
    std::coroutine_handle<> resume;
    struct Ended {
        GetExchange& exchange;
        std::coroutine_handle<>& resume;
        bool await_ready() const noexcept { return exchange.done; }
        void await_suspend(std::coroutine_handle<> h) { resume = h; }
        void await_resume() const noexcept {}
    };
    // Resumed from the event loop, never inside the socket's or the timer's
    // own signal: the coroutine goes on to destroy both.
    exchange.onDone = [&exchange, &resume, &resumeQueued] {
        if (resumeQueued) return;
        resumeQueued = true;
        QMetaObject::invokeMethod(
            &exchange, [&resume] { resume.resume(); }, Qt::QueuedConnection);
    };
    QObject::connect(&limit, &QTimer::timeout, &exchange, [&exchange] { exchange.abort(); });
    limit.start(limitMs);
    co_await Ended{exchange, resume};
    limit.stop();
    co_return exchange.answer;
}

}  // namespace NetHttp
