// The backend of history_app.py: the demo backend on a port of this machine,
// its user's money history and gift history made `n` entries long (the
// demo's own entries repeated, each with an id of its own; the gift history
// `n` received and `n` sent), and the demo user signed in into the HOME
// folder it is given, as the app finds it there at its next start; the modes
// are off, so the window rests between opens. Prints "ready" once it serves.
//
//   history_app_backend --port N --entries N
#include <QApplication>
#include <cstdio>

#include "backend/fake_backend.h"
#include "core/box_store.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"

namespace {

Json repeated(const Json& from, int n) {
    Json out = Json::array();
    if (!from.is_array() || from.empty()) return out;
    for (int i = 0; i < n; ++i) {
        Json e = from[size_t(i) % from.size()];
        if (e.is_object()) e["id"] = 100000 + i;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    quint16 port = 0;
    int entries = 100;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--port")) port = quint16(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--entries")) entries = args[i + 1].toInt();
    }
    if (port == 0 || entries < 0) {
        std::fprintf(stderr, "usage: history_app_backend --port N --entries N\n");
        return 2;
    }
    fake::FakeBackend server;
    server.enableDemo();
    // No snow or mode art: their frames would never let the window rest.
    server.setDemoBlockedModes({"pharaoh", "zombie", "gaming", "newyear"});
    if (!server.start(port)) {
        std::fprintf(stderr, "history_app_backend: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    RemoteShopApi::setBaseUrlForTesting(server.apiBase());
    if (!QCoro::waitFor(Session::init()).ok()) return 1;
    const auto failed = QCoro::waitFor(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                      QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    if (failed || !Session::isLoggedIn()) {
        std::fprintf(stderr, "history_app_backend: the demo user could not sign in\n");
        return 1;
    }
    // The demo's entries as its user sees them, asked once, then served long.
    RemoteShopApi::tokenSource = [] { return Session::getAuthToken(); };
    const Json activity = JsonRead::at(QCoro::waitFor(RemoteShopApi::walletActivity(1000)), "items");
    const Json gifts = QCoro::waitFor(RemoteShopApi::giftHistory());
    if (!activity.is_array() || activity.empty() || !JsonRead::at(gifts, "received").is_array()) {
        std::fprintf(stderr, "history_app_backend: the demo has no history to repeat (%s; %s)\n",
                     activity.dump().substr(0, 200).c_str(), gifts.dump().substr(0, 200).c_str());
        return 1;
    }
    const Json longActivity = repeated(activity, entries);
    // The full history gets all of them, as the in-process bench gives its
    // page (the page reads as many as it shows); the dashboard's short lists
    // get what they ask for.
    server.on(QStringLiteral("wallet_activity"), [longActivity](const fake::RecordedRequest& r) {
        Json items = longActivity;
        if (r.query(QStringLiteral("full")) != QLatin1String("1")) {
            const size_t limit = size_t(qMax(0, r.query(QStringLiteral("limit")).toInt()));
            Json some = Json::array();
            for (const Json& e : items) {
                if (some.size() >= limit) break;
                const auto kind = e.value("kind", std::string());
                if (r.query(QStringLiteral("kinds")) == QLatin1String("transfers") && kind != "sent" &&
                    kind != "received")
                    continue;
                some.push_back(e);
            }
            items = std::move(some);
        }
        return fake::Reply::json(Json{{"success", true}, {"items", std::move(items)}});
    });
    server.on(QStringLiteral("gift_history"),
              fake::Reply::json(Json{{"success", true},
                                     {"received", repeated(JsonRead::at(gifts, "received"), entries)},
                                     {"sent", repeated(JsonRead::at(gifts, "sent"), entries)}}));
    // The app keeps its box to itself.
    QCoro::waitFor(BoxStore::closeAllForTesting());
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
