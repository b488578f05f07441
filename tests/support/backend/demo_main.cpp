// tovira-demo-backend: the fake backend in demo mode, for running the app
// against seeded data.
// Usage: tovira-demo-backend [--port N] [--state FILE] [--new-year-in S] [--block-modes LIST]
// With a state file what changes survives a restart; without, all is in memory. --new-year-in
// places the New Year moment S seconds after the start; --block-modes switches off the modes
// of a comma-separated list (pharaoh, zombie, gaming, newyear) in the server's allow-list.
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/fake_backend.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    QString state;
    qint64 newYearInS = -1;
    std::vector<std::string> blocked;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            const uint value = args[++i].toUInt(&ok);
            if (!ok || value > 65535) {
                std::fprintf(stderr, "tovira-demo-backend: bad port %s\n", qPrintable(args[i]));
                return 2;
            }
            port = quint16(value);
        } else if (args[i] == QLatin1String("--state") && i + 1 < args.size()) {
            state = args[++i];
        } else if (args[i] == QLatin1String("--new-year-in") && i + 1 < args.size()) {
            bool ok = false;
            newYearInS = args[++i].toLongLong(&ok);
            if (!ok || newYearInS < 0 || newYearInS > 86400) {
                std::fprintf(stderr, "tovira-demo-backend: --new-year-in takes 0 to 86400 seconds, not %s\n",
                             qPrintable(args[i]));
                return 2;
            }
        } else if (args[i] == QLatin1String("--block-modes") && i + 1 < args.size()) {
            static const QStringList known = {QStringLiteral("pharaoh"), QStringLiteral("zombie"),
                                              QStringLiteral("gaming"), QStringLiteral("newyear")};
            for (const QString& mode : args[++i].split(u',', Qt::SkipEmptyParts)) {
                if (!known.contains(mode.trimmed())) {
                    std::fprintf(stderr, "tovira-demo-backend: --block-modes knows %s, not %s\n",
                                 qPrintable(known.join(QStringLiteral(", "))), qPrintable(mode));
                    return 2;
                }
                blocked.push_back(mode.trimmed().toStdString());
            }
        } else {
            std::fprintf(stderr,
                         "usage: tovira-demo-backend [--port N] [--state FILE] [--new-year-in SECONDS] "
                         "[--block-modes pharaoh,zombie,gaming,newyear]\n");
            return 2;
        }
    }
    fake::FakeBackend server;
    server.enableDemo();
    if (!state.isEmpty() && !server.keepDemoStateIn(state)) {
        std::fprintf(stderr, "tovira-demo-backend: cannot write the state file %s\n", qPrintable(state));
        return 1;
    }
    server.setDemoBlockedModes(blocked);
    if (newYearInS >= 0) server.setDemoNewYearMs(QDateTime::currentMSecsSinceEpoch() + newYearInS * 1000);
    if (!server.start(port)) {
        std::fprintf(stderr, "tovira-demo-backend: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("listening %s\nsign in as %s / %s\n", qPrintable(server.apiBase()), fake::FakeBackend::kDemoEmail,
                fake::FakeBackend::kDemoPassword);
    std::fflush(stdout);
    return app.exec();
}
