// The app's sound engine on Qt Multimedia, built as a module beside the app
// module and opened when the first sound plays.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>

#include "modes/sound_engine.h"

namespace {

class MultimediaSoundEngine final : public SoundEngine {
public:
    ~MultimediaSoundEngine() override { stop(); }

    bool hasOutput() override { return !QMediaDevices::defaultAudioOutput().isNull(); }

    void play(const QUrl& url, double volume, std::function<void(bool)> playing,
              std::function<void()> failed) override {
        stop();
        auto* effect = new QSoundEffect;
        m_effect = effect;
        QObject::connect(effect, &QSoundEffect::playingChanged, effect,
                         [effect, playing] { playing(effect->isPlaying()); });
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, failed] {
            if (effect->status() == QSoundEffect::Error) failed();
        });
        effect->setLoopCount(1);
        effect->setVolume(float(qBound(0.0, volume, 1.0)));
        effect->setSource(url);
        effect->play();
    }

    void stop() override {
        if (QSoundEffect* e = m_effect) {
            m_effect = nullptr;
            e->disconnect();
            e->stop();
            e->deleteLater();
        }
    }

private:
    QPointer<QSoundEffect> m_effect;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SoundEngine* tovira_sound_engine_create() {
    return new MultimediaSoundEngine;
}
