// tovira-demo-backend: the fake backend in demo mode, for running the app
// against seeded data.  Usage: tovira-demo-backend [--port N] [--state FILE]
// With a state file what changes survives a restart; without, all is in memory.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "backend/fake_backend.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    QString state;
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
        } else {
            std::fprintf(stderr, "usage: tovira-demo-backend [--port N] [--state FILE]\n");
            return 2;
        }
    }
    fake::FakeBackend server;
    server.enableDemo();
    if (!state.isEmpty() && !server.keepDemoStateIn(state)) {
        std::fprintf(stderr, "tovira-demo-backend: cannot write the state file %s\n", qPrintable(state));
        return 1;
    }
    if (!server.start(port)) {
        std::fprintf(stderr, "tovira-demo-backend: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("listening %s\nsign in as %s / %s\n", qPrintable(server.apiBase()), fake::FakeBackend::kDemoEmail,
                fake::FakeBackend::kDemoPassword);
    std::fflush(stdout);
    return app.exec();
}
