#include "modes/audio_player.h"

#include <dlfcn.h>

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <optional>

#include "modes/sound_engine.h"
#include "toolkit/clock.h"
#include "toolkit/system_library.h"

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

// Qt Multimedia's engine from its module, opened on the first sound; null
// when the module cannot be had, and then nothing plays.
std::unique_ptr<SoundEngine> makeEngine() {
    static void* module = openModuleBeside(reinterpret_cast<const void*>(&makeEngine), kSoundModuleFile);
    auto* factory = module ? reinterpret_cast<SoundEngineFactory>(::dlsym(module, kSoundEngineFactory)) : nullptr;
    return std::unique_ptr<SoundEngine>(factory ? factory() : nullptr);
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
        if (!m_engine) m_engine = makeEngine();
        if (!m_engine || !m_engine->hasOutput()) {
            finishLater(tag);
            return;
        }
        const auto length = wavLengthMs(path);
        if (!length) {
            QTimer::singleShot(0, this, [this, tag] { emit failed(tag, QStringLiteral("unreadable sound")); });
            return;
        }
        m_active = true;
        m_tag = tag;
        m_started = false;
        const quint64 run = ++m_run;
        const QPointer<QtAudioPlayer> self(this);
        m_engine->play(
            QUrl(QStringLiteral("qrc") + path), volume,
            [self, run](bool playing) {
                if (!self || !self->isRun(run)) return;
                if (playing) self->m_started = true;
                else if (self->m_started) self->end();
            },
            [self, run] {
                if (!self || !self->isRun(run)) return;
                const quint64 t = self->m_tag;
                self->drop();
                emit self->failed(t, QStringLiteral("sound could not be played"));
            });
        m_watchdog.start(Clock::scaled(*length + 2000));
    }

    void stop() override { drop(); }

private:
    bool isRun(quint64 run) const { return m_active && run == m_run; }
    void finishLater(quint64 tag) {
        QTimer::singleShot(0, this, [this, tag] { emit finished(tag); });
    }
    void end() {
        if (!m_active) return;
        const quint64 t = m_tag;
        drop();
        emit finished(t);
    }
    void drop() {
        m_watchdog.stop();
        if (!m_active) return;
        m_active = false;
        m_engine->stop();
    }

    std::unique_ptr<SoundEngine> m_engine;
    bool m_active = false;
    quint64 m_run = 0;
    quint64 m_tag = 0;
    bool m_started = false;
    QTimer m_watchdog;
};

}  // namespace

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::engineAvailable() { return makeEngine() != nullptr; }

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
