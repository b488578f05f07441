#pragma once

#include "toolkit/net_module.h"

namespace NetHttp {

// Sends on the process's one HTTP client, which speaks HTTP/1.1 only. Qt's
// stack sends a request again by itself (POSTs too) when the server closes
// the connection before the first byte of an answer; this client makes that
// second send fail, so the request ends with no answer instead. A GET goes
// as get() does.
QCoro::Task<Net::Answer> send(Net::Request request);

// One GET on a connection of its own, closed after the answer: `headers` in
// their order after Host, no content and so no Content-Length, and no second
// attempt whatever happens to the connection (Qt's stack would send a GET
// again on its own). http and https (certificates checked) only.
QCoro::Task<Net::Answer> get(QUrl url, Net::Headers headers, qint64 limitMs);

}  // namespace NetHttp
