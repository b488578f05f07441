#include "modes/audio_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <optional>

#include "toolkit/clock.h"

namespace {

std::function<std::unique_ptr<AudioPlayer>()>& factory() {
    static std::function<std::unique_ptr<AudioPlayer>()> f;
    return f;
}

// Length of a PCM WAV from its header, for the watchdog below.
std::optional<qint64> wavLengthMs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = f.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
    quint32 byteRate = 0;
    qsizetype pos = 12;
    while (pos + 8 <= head.size()) {
        const QByteArray id = head.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= head.size())
            byteRate = qFromLittleEndian<quint32>(head.constData() + pos + 16);
        if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            return qint64(size) * 1000 / byteRate;
        }
        pos += 8 + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

// QSoundEffect decodes the bundled PCM WAV itself. Without an audio device it
// claims to play for ever, so a play is skipped there, and a watchdog past
// the sound's length ends any play that never reports its end.
class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer() {
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, [this] { end(); });
    }

    void play(const QString& asset, double volume, quint64 tag) override {
        stop();
        const QString path = resourcePath(asset);
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            finishLater(tag);
            return;
        }
        const auto length = wavLengthMs(path);
        if (!length) {
            QTimer::singleShot(0, this, [this, tag] { emit failed(tag, QStringLiteral("unreadable sound")); });
            return;
        }
        auto* effect = new QSoundEffect(this);
        m_effect = effect;
        m_tag = tag;
        m_started = false;
        connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
            if (effect != m_effect) return;
            if (effect->isPlaying()) {
                m_started = true;
            } else if (m_started) {
                end();
            }
        });
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
            if (effect != m_effect || effect->status() != QSoundEffect::Error) return;
            const quint64 t = m_tag;
            drop();
            emit failed(t, QStringLiteral("sound could not be played"));
        });
        effect->setLoopCount(1);
        effect->setVolume(float(qBound(0.0, volume, 1.0)));
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
        effect->play();
        m_watchdog.start(Clock::scaled(*length + 2000));
    }

    void stop() override { drop(); }

private:
    void finishLater(quint64 tag) {
        QTimer::singleShot(0, this, [this, tag] { emit finished(tag); });
    }
    void end() {
        if (!m_effect) return;
        const quint64 t = m_tag;
        drop();
        emit finished(t);
    }
    void drop() {
        m_watchdog.stop();
        if (m_effect) {
            QSoundEffect* e = m_effect;
            m_effect = nullptr;
            e->disconnect(this);
            e->stop();
            e->deleteLater();
        }
    }

    QPointer<QSoundEffect> m_effect;
    quint64 m_tag = 0;
    bool m_started = false;
    QTimer m_watchdog;
};

}  // namespace

AudioPlayer::~AudioPlayer() = default;

std::unique_ptr<AudioPlayer> AudioPlayer::create() {
    if (factory()) return factory()();
    return std::make_unique<QtAudioPlayer>();
}

QString AudioPlayer::resourcePath(const QString& asset) {
    QString p = asset;
    if (p.startsWith(QLatin1String("assets/"))) p = p.mid(7);
    if (p.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) p = p.left(p.size() - 4) + QStringLiteral(".wav");
    return QStringLiteral(":/") + p;
}

void AudioPlayer::setFactoryForTesting(std::function<std::unique_ptr<AudioPlayer>()> f) {
    factory() = std::move(f);
}
