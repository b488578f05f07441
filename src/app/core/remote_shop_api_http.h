#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QUrl>

class QHttpMultiPart;
class QNetworkAccessManager;
class QObject;

// The sending half shared by the backend client, the update check and the
// exchange rates: one request, our own time limits, the answer's bytes.
// No request is ever put on the wire twice.
namespace ApiHttp {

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

// A header value that cannot end its line early: visible ASCII, spaces and
// tabs only. A request with any other value is never sent.
bool isSafeHeaderValue(const QByteArray& value);

// A new HTTP client for requests with content. Qt's HTTP/1.1 stack sends a
// request again by itself (POSTs too) when the server closes the connection
// before the first byte of an answer; such a client makes that second send
// fail, so the reply ends with no answer (QNetworkReply::ContentReSendError)
// instead. It speaks HTTP/1.1 only.
QNetworkAccessManager* newClient(QObject* parent = nullptr);

// The process's one HTTP client, made by newClient().
QNetworkAccessManager* shared();

// Sends `verb` ("GET" or "POST") with `body`, or with `multipart` when given
// (the reply takes it over). A GET goes as get() does, whatever the client.
// `limitMs` is scaled by the clock's timer scale.
QCoro::Task<Answer> send(QNetworkAccessManager* client, QNetworkRequest request, QByteArray verb, QByteArray body,
                         QHttpMultiPart* multipart, qint64 limitMs, Wait wait);

// One GET on a connection of its own, closed after the answer: `headers` in
// their order after Host, no content and so no Content-Length, and no second
// attempt whatever happens to the connection (Qt's stack would send a GET
// again on its own). http and https (certificates checked) only.
QCoro::Task<Answer> get(const QUrl& url, const Headers& headers, qint64 limitMs);

// Test seam: requests sent and not yet ended, so a test can wait until every
// answer is in before it looks for a request that must not have been sent.
int inFlightForTesting();

}  // namespace ApiHttp
