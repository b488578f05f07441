#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QUrl>

#include "toolkit/net_module.h"

// The sending half shared by the backend client, the update check and the
// exchange rates: one request, our own time limits, the answer's bytes.
// No request is ever put on the wire twice. The client itself lives in the
// network module; a request asked for before the app's first frame is out
// goes as soon as the module is open, right after that frame.
namespace ApiHttp {

using Headers = Net::Headers;
using Answer = Net::Answer;
using Wait = Net::Wait;
using FormPart = Net::FormPart;

// A header value that cannot end its line early: visible ASCII, spaces and
// tabs only. A request with any other value is never sent.
inline bool isSafeHeaderValue(const QByteArray& value) { return Net::isSafeHeaderValue(value); }

// Sends `verb` ("GET" or "POST") to `url` with `headers` (in their order) and
// `body`, or with `form` as multipart/form-data when given, on the process's
// one HTTP client. That client speaks HTTP/1.1 only and makes Qt's own
// second send of a request (when the server closes the connection before the
// first byte of an answer) fail, so such a request ends with no answer. A
// GET goes as get() does. Redirects are never followed. `limitMs` is scaled
// by the clock's timer scale.
QCoro::Task<Answer> send(QUrl url, Headers headers, QByteArray verb, QByteArray body,
                         std::optional<std::vector<FormPart>> form, qint64 limitMs, Wait wait);

// One GET on a connection of its own, closed after the answer: `headers` in
// their order after Host, no content and so no Content-Length, and no second
// attempt whatever happens to the connection (Qt's stack would send a GET
// again on its own). http and https (certificates checked) only.
QCoro::Task<Answer> get(const QUrl& url, const Headers& headers, qint64 limitMs);

// Test seam: requests sent and not yet ended, so a test can wait until every
// answer is in before it looks for a request that must not have been sent.
int inFlightForTesting();

}  // namespace ApiHttp
