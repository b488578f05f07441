// The backend of history_app.py: the demo backend on a port of this machine,
// its user's money history and gift history made `n` entries long (the
// demo's own entries repeated, each with an id of its own; the gift history
// `n` received and `n` sent), and the demo user signed in into the HOME
// folder it is given, as the app finds it there at its next start; the modes
// are off, so the window rests between opens. Prints "ready" once it serves.
// LOCALE (a language code) has the app start in that language.
//
//   history_app_backend --port N --entries N
#include "app_backend.h"
#include "core/json.h"
#include "repeated_entries.h"

using bench::repeated;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
    quint16 port = 0;
    int entries = 100;
    if (!bench::readBackendArgs(app.arguments(), "history_app_backend", "entries", port, entries)) return 2;
    fake::FakeBackend server;
    bench::demoWithoutModes(server);
    if (!bench::startSignedIn(server, port, "history_app_backend")) return 1;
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
    return bench::serve(app);
}
