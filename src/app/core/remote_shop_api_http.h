#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QNetworkRequest>

class QHttpMultiPart;
class QNetworkAccessManager;
class QObject;

// The sending half shared by the backend client, the update check and the
// exchange rates: one request, our own time limits, the answer's bytes.
namespace ApiHttp {

struct Answer {
    bool received = false;  // false: no answer (connection, TLS, time-out, abort)
    int status = 0;
    QByteArray contentType;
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

// A new HTTP client that puts each request on the wire at most once. Qt's
// HTTP/1.1 stack sends a request again by itself (POSTs too) when the
// server closes the connection before the first byte of an answer; such a
// client makes that second send fail, so the reply ends with no answer
// (QNetworkReply::ContentReSendError) instead. It speaks HTTP/1.1 only.
QNetworkAccessManager* newClient(QObject* parent = nullptr);

// The process's one HTTP client, made by newClient().
QNetworkAccessManager* shared();

// Sends `verb` ("GET" or "POST") with `body`, or with `multipart` when given
// (the reply takes it over). `limitMs` is scaled by the clock's timer scale.
QCoro::Task<Answer> send(QNetworkAccessManager* client, QNetworkRequest request, QByteArray verb, QByteArray body,
                         QHttpMultiPart* multipart, qint64 limitMs, Wait wait);

}  // namespace ApiHttp
