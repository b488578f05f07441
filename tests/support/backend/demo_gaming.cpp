// The demo backend's gaming zone: prize rounds that follow each other from
// the demo's start, each live for a few minutes, then over for a minute
// before the next; joining pays the entry fee from the balance once a round.
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

constexpr qint64 kLiveMs = 4 * 60'000;
constexpr qint64 kOverMs = 60'000;
constexpr qint64 kFeeIqd = 5000;

QString serverTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Round {
    qint64 number;
    qint64 endsMs;
    bool live;
};

// A backdrop of the server's own for every other round, so both the picture
// and the app's painted city show.
QByteArray arenaPicture() {
    QImage image(880, 520, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x0B, 0x10, 0x3A));
    sky.setColorAt(1, QColor(0x3A, 0x06, 0x4F));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(640, 170), 190);
    sun.setColorAt(0, QColor(255, 140, 60, 230));
    sun.setColorAt(1, QColor(255, 40, 140, 0));
    p.fillRect(image.rect(), sun);
    p.setPen(QPen(QColor(0, 229, 255, 120), 3));
    for (int i = 0; i < 9; ++i) p.drawLine(QPointF(0, 330 + i * i * 3.0), QPointF(880, 330 + i * i * 3.0));
    for (int i = -8; i <= 8; ++i) p.drawLine(QPointF(440, 330), QPointF(440 + i * 110, 520));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

}  // namespace

void FakeBackend::enableDemoGaming() {
    const qint64 startMs = m_demo->nowMs();
    // Who joined which round, by e-mail, and how many joined each.
    auto joined = std::make_shared<std::map<std::string, std::set<qint64>>>();
    auto entries = std::make_shared<std::map<qint64, int>>();
    auto roundAt = [startMs](qint64 nowMs) {
        const qint64 cycle = kLiveMs + kOverMs;
        const qint64 n = (nowMs - startMs) / cycle;
        const qint64 into = (nowMs - startMs) % cycle;
        return Round{n + 1, startMs + n * cycle + kLiveMs, into < kLiveMs};
    };

    on(QStringLiteral("gaming_zone"), m_demo->guarded([this, roundAt, joined, entries](const RecordedRequest&) {
        const qint64 now = m_demo->nowMs();
        const Round round = roundAt(now);
        const int players = (*entries)[round.number];
        return Json{{"success", true},
                    {"now", serverTime(now).toStdString()},
                    {"entered", (*joined)[m_demo->current].count(round.number) > 0},
                    {"status", round.live ? "active" : "timeout"},
                    {"title", "NEON CUP #" + std::to_string(round.number)},
                    {"pitch",
                     "Join the round for the entry fee. When the clock runs out, three players are drawn "
                     "to share the prize."},
                    {"button", ""},
                    {"bg_key", round.number % 2 == 1 ? "arena" : ""},
                    {"ends_at", serverTime(round.endsMs).toStdString()},
                    {"entry_fee_iqd", kFeeIqd},
                    {"prize_pool_iqd", 250000 + kFeeIqd * players},
                    {"winners_count", 3}};
    }));

    on(QStringLiteral("enter_gaming"), m_demo->guarded([this, roundAt, joined, entries](const RecordedRequest&) {
        const qint64 now = m_demo->nowMs();
        const Round round = roundAt(now);
        if (!round.live) return Json{{"success", false}, {"message", "This round has ended."}};
        std::set<qint64>& mine = (*joined)[m_demo->current];
        if (mine.count(round.number))
            return Json{{"success", false}, {"message", "You already joined this round."}};
        Demo& demo = *m_demo;
        Json& user = demo.me().user;
        Json line =
            demo.ledger("gaming_entry", "NEON CUP #" + std::to_string(round.number), Demo::usdOf(double(kFeeIqd)));
        if (user["balance"].get<double>() + 1e-9 < line["total"].get<double>())
            return Json{{"success", false}, {"message", "Your balance is too low to join."}};
        user["balance"] = user["balance"].get<double>() - line["total"].get<double>();
        mine.insert(round.number);
        ++(*entries)[round.number];
        line["at"] = serverTime(now).toStdString();
        demo.record(demo.current, std::move(line));
        return Json{{"success", true}, {"balance", user["balance"]}};
    }));

    on(QStringLiteral("tovira_gaming_bg"), [](const RecordedRequest& r) {
        if (r.query(QStringLiteral("k")) != QLatin1String("arena"))
            return Reply::raw(404, "no such picture", "text/plain");
        static const QByteArray picture = arenaPicture();
        return Reply::raw(200, picture, "image/jpeg");
    });
}

}  // namespace fake
