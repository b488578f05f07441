#include "backend/fake_backend.h"

#include <QBuffer>
#include <QColor>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace fake {

namespace {

QString formDecode(QByteArray part) {
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 426:
        return "Upgrade Required";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

// The value of a `key="value"` (or bare) parameter in a header value.
QByteArray headerParam(const QByteArray& value, const QByteArray& key, bool* found = nullptr) {
    for (const QByteArray& raw : value.split(';')) {
        const QByteArray p = raw.trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().toLower() != key) continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        if (found) *found = true;
        return v;
    }
    if (found) *found = false;
    return {};
}

}  // namespace

// ---- RecordedRequest

QList<QPair<QString, QString>> RecordedRequest::queryItems() const {
    QList<QPair<QString, QString>> items;
    if (rawQuery.isEmpty()) return items;
    for (const QByteArray& pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0) items.append({formDecode(pair), QString()});
        else items.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return items;
}

QStringList RecordedRequest::queryKeys() const {
    QStringList keys;
    for (const auto& [k, v] : queryItems()) keys << k;
    return keys;
}

QString RecordedRequest::action() const { return query(QStringLiteral("action")); }

QString RecordedRequest::query(const QString& key) const {
    for (const auto& [k, v] : queryItems())
        if (k == key) return v;
    return QString();
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QList<QByteArray> RecordedRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& [k, v] : headers) names << k.toLower();
    return names;
}

Json RecordedRequest::json() const { return Json::parse(body.constBegin(), body.constEnd(), nullptr, false); }

QList<MultipartPart> RecordedRequest::parts() const {
    QList<MultipartPart> out;
    const QByteArray type = header("Content-Type");
    if (!type.trimmed().toLower().startsWith("multipart/form-data")) return out;
    const QByteArray boundary = headerParam(type, "boundary");
    if (boundary.isEmpty()) return out;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") break;  // closing delimiter
        if (body.mid(pos, 2) == "\r\n") pos += 2;
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) break;
        const QByteArray chunk = body.mid(pos, next - pos);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        if (split >= 0) {
            MultipartPart part;
            for (const QByteArray& line : chunk.left(split).split('\n')) {
                const QByteArray l = line.trimmed();
                const qsizetype colon = l.indexOf(':');
                if (colon < 0) continue;
                const QByteArray key = l.left(colon).trimmed().toLower();
                const QByteArray value = l.mid(colon + 1).trimmed();
                if (key == "content-disposition") {
                    part.name = headerParam(value, "name");
                    part.fileName = headerParam(value, "filename", &part.hasFileName);
                } else if (key == "content-type") {
                    part.contentType = value;
                }
            }
            part.data = chunk.mid(split + 4);
            out.append(part);
        }
        pos = next + 2;
    }
    return out;
}

// ---- Reply

Reply Reply::json(const Json& body, int status) {
    Reply r;
    r.status = status;
    const std::string text = body.dump();
    r.body = QByteArray(text.data(), qsizetype(text.size()));
    return r;
}

Reply Reply::raw(int status, QByteArray body, QByteArray contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::noAnswer() {
    Reply r;
    r.kind = Kind::NoAnswer;
    return r;
}

Reply Reply::drop() {
    Reply r;
    r.kind = Kind::Drop;
    return r;
}

Reply Reply::notHttp(QByteArray bytes) {
    Reply r;
    r.kind = Kind::NotHttp;
    r.body = std::move(bytes);
    return r;
}

Reply Reply::redirect(int status, const QByteArray& location, const Json& body) {
    Reply r = json(body, status);
    r.headers = {{"Location", location}};
    return r;
}

Reply Reply::stalledBody(const Json& body, int sentBytes) {
    Reply r = json(body);
    r.kind = Kind::StallBody;
    r.stallAfter = sentBytes;
    return r;
}

Reply Reply::delayed(int ms) const {
    Reply r = *this;
    r.delayMs = ms;
    return r;
}

Reply Reply::keptAlive() const {
    Reply r = *this;
    r.keepAlive = true;
    return r;
}

// ---- FakeBackend

bool FakeBackend::start(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    for (QTcpServer* server : servers())
        connect(server, &QTcpServer::newConnection, this, [this] { ++m_connectionsOpened; });
    return m_port != 0;
}

QString FakeBackend::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QString FakeBackend::apiBase() const { return origin() + QStringLiteral("/quenza_api"); }

void FakeBackend::on(const QString& action, Reply reply) {
    m_standing[action] = [reply](const RecordedRequest&) { return reply; };
}

void FakeBackend::on(const QString& action, Handler handler) { m_standing[action] = std::move(handler); }

void FakeBackend::once(const QString& action, Reply reply) { m_queued[action].push_back(std::move(reply)); }

void FakeBackend::setFallback(Reply reply) { m_fallback = std::move(reply); }

void FakeBackend::onRates(Reply reply) { m_rates = std::move(reply); }

void FakeBackend::onceRates(Reply reply) { m_queuedRates.push_back(std::move(reply)); }

QList<RecordedRequest> FakeBackend::requestsFor(const QString& action) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests)
        if (r.action() == action && r.path.endsWith("/index.php")) out << r;
    return out;
}

int FakeBackend::count(const QString& action) const { return int(requestsFor(action).size()); }

Reply FakeBackend::route(const RecordedRequest& request) {
    if (request.path == "/v6/latest/USD") {
        ++m_ratesRequests;
        if (!m_queuedRates.empty()) {
            Reply r = std::move(m_queuedRates.front());
            m_queuedRates.pop_front();
            return r;
        }
        if (m_rates) return *m_rates;
        Json body = {{"result", "success"}, {"rates", {{"EUR", 0.9}, {"TRY", 35.5}}}};
        return Reply::json(body);
    }
    if (!request.path.endsWith("/index.php")) return Reply::raw(404, "not found", "text/plain");
    const QString action = request.action();
    auto queued = m_queued.find(action);
    if (queued != m_queued.end() && !queued->empty()) {
        Reply r = std::move(queued->front());
        queued->pop_front();
        return r;
    }
    if (auto it = m_standing.find(action); it != m_standing.end()) return (*it)(request);
    static const QStringList images = {QStringLiteral("tovira_avatar"), QStringLiteral("tovira_pay_logo"),
                                       QStringLiteral("tovira_gaming_bg"), QStringLiteral("merchant_logo")};
    if (images.contains(action)) return Reply::raw(200, smallPng(), "image/png");
    return m_fallback;
}

bool FakeBackend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path(QUrl::FullyEncoded).toUtf8();
    recorded.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    recorded.headers = request.headers();
    recorded.body = request.body();
    QVariant connection = socket->property("fakeConnection");
    if (!connection.isValid()) {
        connection = ++m_connectionsSeen;
        socket->setProperty("fakeConnection", connection);
        ++m_openConnections;
        connect(socket, &QAbstractSocket::disconnected, this, [this] { --m_openConnections; });
    }
    recorded.connection = connection.toInt();
    m_requests.append(recorded);
    const Reply reply = route(recorded);
    saveDemoState();
    answer(socket, reply);
    return true;
}

void FakeBackend::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    write(socket, Reply::raw(404, "not found", "text/plain"));
}

void FakeBackend::answer(QTcpSocket* socket, const Reply& reply) {
    if (reply.delayMs <= 0) {
        write(socket, reply);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
        if (guard) write(guard, reply);
    });
}

void FakeBackend::write(QTcpSocket* socket, const Reply& reply) {
    switch (reply.kind) {
    case Reply::Kind::NoAnswer:
        return;
    case Reply::Kind::Drop:
        socket->abort();
        return;
    case Reply::Kind::NotHttp:
        socket->write(reply.body);
        socket->disconnectFromHost();
        return;
    case Reply::Kind::Normal:
    case Reply::Kind::StallBody:
        break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // One request per connection keeps scripted stalls and drops from
    // touching the next request, unless a test asks for a shared one.
    head += reply.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.kind == Reply::Kind::StallBody) {
        socket->write(reply.body.left(reply.stallAfter));
        socket->flush();
        return;
    }
    socket->write(reply.body);
    if (!reply.keepAlive) socket->disconnectFromHost();
}

QByteArray smallPng() {
    static const QByteArray png = [] {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(QColor(0x6d, 0x28, 0xd9));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

}  // namespace fake
