#include "core/remote_shop_api_http.h"

#include "toolkit/clock.h"

namespace ApiHttp {

namespace {

int& inFlight() {
    static int n = 0;
    return n;
}

// Counts a request from its start to its end, whichever way it ends, the
// wait for the network module included.
struct InFlight {
    InFlight() { ++inFlight(); }
    ~InFlight() { --inFlight(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

int inFlightForTesting() { return inFlight(); }

QCoro::Task<Answer> send(QUrl url, Headers headers, QByteArray verb, QByteArray body,
                         std::optional<std::vector<FormPart>> form, qint64 limitMs, Wait wait) {
    const InFlight counted;
    const NetModule* net = co_await NetModules::ready();
    if (!net) co_return Answer{};
    Net::Request request{std::move(url),
                         std::move(headers),
                         std::move(verb),
                         std::move(body),
                         std::move(form),
                         Clock::scaledLimit(limitMs),
                         wait};
    Answer answer = co_await net->send(std::move(request));
    co_return answer;
}

QCoro::Task<Answer> get(const QUrl& url, const Headers& headers, qint64 limitMs) {
    const InFlight counted;
    // Copied before the first wait: the caller's may be gone by its end.
    QUrl address = url;
    Headers lines = headers;
    const NetModule* net = co_await NetModules::ready();
    if (!net) co_return Answer{};
    Answer answer = co_await net->get(std::move(address), std::move(lines), Clock::scaledLimit(limitMs));
    co_return answer;
}

}  // namespace ApiHttp
