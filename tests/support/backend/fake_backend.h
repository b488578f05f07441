#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QtHttpServer/QAbstractHttpServer>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A stand-in for the shop's backend on 127.0.0.1 with a free port. It
// answers by `action`, records every request, and can be scripted per test;
// in demo mode it holds a seeded user, balance, activity and catalog.
namespace fake {

using Json = nlohmann::ordered_json;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct MultipartPart {
    QByteArray name;
    QByteArray fileName;
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;
};

struct RecordedRequest {
    QByteArray method;    // "GET", "POST"
    QByteArray path;      // "/quenza_api/index.php"
    QByteArray rawQuery;  // as it came, still encoded
    HeaderList headers;   // in the order sent
    QByteArray body;
    int connection = 0;  // which TCP connection it came on: 1, 2, ... in order of arrival

    // The value of `action` (the first query item, if the client is right).
    QString action() const;
    // Query items decoded ("+" is a space), in order.
    QList<QPair<QString, QString>> queryItems() const;
    QStringList queryKeys() const;
    QString query(const QString& key) const;

    bool hasHeader(const QByteArray& name) const;  // case-insensitive
    QByteArray header(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;  // lower-cased, in order

    // The body as ordered JSON (discarded when it is not JSON).
    Json json() const;
    // The body as multipart form parts, in order (empty when it is not one).
    QList<MultipartPart> parts() const;
};

// One scripted answer.
struct Reply {
    enum class Kind {
        Normal,
        StallBody,  // head and the first `stallAfter` body bytes, then silence
        NoAnswer,   // the request is read and never answered
        Drop,       // the connection is closed without an answer
        NotHttp,    // `body` is written as it is, with no HTTP head, then closed
    };
    int status = 200;
    QByteArray body = R"({"success":true})";
    QByteArray contentType = "application/json";  // empty: no Content-Type header
    HeaderList headers;                           // more headers after Content-Type
    int delayMs = 0;                              // real ms before anything is written
    Kind kind = Kind::Normal;
    int stallAfter = 0;
    bool keepAlive = false;  // the connection stays open for another request

    static Reply json(const Json& body, int status = 200);
    static Reply raw(int status, QByteArray body, QByteArray contentType);
    static Reply noAnswer();
    static Reply drop();
    // Bytes that are no HTTP answer at all.
    static Reply notHttp(QByteArray bytes);
    // A redirect to `location` with a JSON body.
    static Reply redirect(int status, const QByteArray& location, const Json& body = Json::object());
    // The head and `sentBytes` of the body arrive, the rest never does.
    static Reply stalledBody(const Json& body, int sentBytes = 1);
    Reply delayed(int ms) const;
    // Answered without "Connection: close": the client may send its next
    // request on the same connection.
    Reply keptAlive() const;
};

class FakeBackend : public QAbstractHttpServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    explicit FakeBackend(QObject* parent = nullptr);
    ~FakeBackend() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the origin, also the rate service's base.
    QString origin() const;
    // The API base the client is pointed at: origin + "/quenza_api".
    QString apiBase() const;

    // Every request of `action` gets this answer (until replaced).
    void on(const QString& action, Reply reply);
    void on(const QString& action, Handler handler);
    // The next request of `action` only; queued before the standing answer.
    void once(const QString& action, Reply reply);
    // What an action without a script gets ({"success": true} by default).
    void setFallback(Reply reply);
    // The rate service's "/v6/latest/USD".
    void onRates(Reply reply);
    // Its next request only; queued before the standing answer.
    void onceRates(Reply reply);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString& action) const;
    int count(const QString& action) const;
    int ratesRequests() const { return m_ratesRequests; }
    void clearRequests() { m_requests.clear(); }
    // TCP connections accepted so far, whether or not a whole request came.
    int connectionsOpened() const { return m_connectionsOpened; }
    // Connections that brought a request and are not closed yet, by either side.
    int openConnections() const { return m_openConnections; }

    // Seeded demo data: a signed-up user with balance, activity, catalog,
    // services and answers for the rest of the app's actions.
    void enableDemo();
    // Demo mode keeps its state (accounts, tokens, balances, purchases, the
    // wallet's) in `path` across restarts: what the file holds replaces the
    // seeds now, and every request that changes something writes it again,
    // whole or not at all. A damaged file leaves the seeds, which is said on
    // stderr. False when the file cannot be written.
    bool keepDemoStateIn(const QString& path);
    // How long a sent identity check stays under review before it passes.
    void setDemoKycReviewMs(qint64 ms);
    static constexpr const char* kDemoEmail = "demo@sendaro.example";
    static constexpr const char* kDemoPassword = "demo1234";
    // Moves the demo's New Year moment (milliseconds since the epoch), so the
    // countdown and the gift can be seen on any day of the season.
    void setDemoNewYearMs(qint64 ms);
    // Moves the demo's clock on: what comes due after a while (a deposit's
    // decision, a payout, an identity check) comes due now.
    void advanceDemoClock(qint64 ms);
    // The modes the demo's server has switched off ("pharaoh", "zombie",
    // "gaming", "newyear"): its allow-list answers them false.
    void setDemoBlockedModes(std::vector<std::string> modes);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void answer(QTcpSocket* socket, const Reply& reply);
    void write(QTcpSocket* socket, const Reply& reply);
    Reply route(const RecordedRequest& request);

    quint16 m_port = 0;
    QList<RecordedRequest> m_requests;
    QHash<QString, Handler> m_standing;
    QHash<QString, std::deque<Reply>> m_queued;
    Reply m_fallback;
    std::optional<Reply> m_rates;
    std::deque<Reply> m_queuedRates;
    int m_ratesRequests = 0;
    int m_connectionsOpened = 0;
    int m_connectionsSeen = 0;
    int m_openConnections = 0;
    struct Demo;
    std::unique_ptr<Demo> m_demo;
    void seedDemoAccounts();
    void enableDemoWallet();
    void enableDemoPayout();
    void enableDemoRequests();
    void enableDemoVouchers();
    void enableDemoGifts();
    void enableDemoNewYear();
    void enableDemoGaming();
    void enableDemoAccount();
    void keepDemoCore();
    void saveDemoState();
};

// A small PNG, served for the image actions.
QByteArray smallPng();

}  // namespace fake
