#include "core/remote_shop_api_http.h"

#include <qcoro/qcoronetworkreply.h>

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "toolkit/clock.h"

namespace ApiHttp {

namespace {

// Before Qt sends a request again it rewinds the request's body, and when
// that fails it gives up with ContentReSendError. So every request carries
// a body that reads forward once and refuses to rewind: the caller's bytes
// read through from their own device, or nothing at all for a GET. Qt would
// buffer a forward-only body (and rewind its copy) unless told not to and
// given the length.
class OnceBody : public QIODevice {
public:
    explicit OnceBody(QIODevice* from) : source(from) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return (source ? source->bytesAvailable() : 0) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!source || source->atEnd()) return -1;
        return source->read(data, maxSize);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QPointer<QIODevice> source;
};

bool followsRedirects(const QNetworkAccessManager& client, const QNetworkRequest& request) {
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    const int used = policy.isValid() ? policy.toInt() : int(client.redirectPolicy());
    return used != QNetworkRequest::ManualRedirectPolicy;
}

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
    } else if (!outgoingData && op == GetOperation && !followsRedirects(*this, request)) {
        // A GET has nothing to rewind, so it goes as a custom "GET" with an
        // empty body (the wire gains "Content-Length: 0"). Not one that may
        // follow a redirect (the rates): a 307 or 308 would have to send
        // that body again and fail, and Qt's redirect following itself may
        // send the first GET twice anyway.
        op = CustomOperation;
        once.setAttribute(QNetworkRequest::CustomVerbAttribute, QByteArray("GET"));
        once.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        body = new OnceBody(nullptr);
    }
    // Anything else (HEAD, DELETE, a forward-only device) goes as Qt sends
    // it; send() makes none of them.
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, once, body ? body : outgoingData);
    if (body) body->setParent(reply);
    return reply;
}

}  // namespace

QNetworkAccessManager* newClient(QObject* parent) { return new OnceClient(parent); }

QNetworkAccessManager* shared() {
    static QPointer<QNetworkAccessManager> client;
    if (!client) client = newClient(QCoreApplication::instance());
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

QCoro::Task<Answer> send(QNetworkAccessManager* client, QNetworkRequest request, QByteArray verb, QByteArray body,
                         QHttpMultiPart* multipart, qint64 limitMs, Wait wait) {
    QNetworkReply* reply = nullptr;
    if (multipart) {
        reply = client->post(request, multipart);
        multipart->setParent(reply);
    } else if (verb == "GET") {
        reply = client->get(request);
    } else {
        reply = client->sendCustomRequest(request, verb, body);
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
            limit.start(Clock::scaledLimit(limitMs));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &limit, [&headIn, &limit, limitMs] {
            if (headIn) limit.start(Clock::scaledLimit(limitMs));
        });
    }
    limit.start(Clock::scaledLimit(limitMs));
    co_await reply;
    limit.stop();

    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!timedOut && status.isValid() && !isTransportError(reply->error())) {
        answer.received = true;
        answer.status = status.toInt();
        answer.contentType = reply->rawHeader("Content-Type");
        answer.body = reply->readAll();
    }
    reply->deleteLater();
    co_return answer;
}

}  // namespace ApiHttp
