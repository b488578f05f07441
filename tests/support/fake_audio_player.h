#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "modes/audio_player.h"

// Records what is asked of it and plays nothing. Tests end or fail the
// latest play by hand, or a given play by its tag.
class FakeAudioPlayer : public AudioPlayer {
public:
    struct Play {
        QString asset;
        double volume = 0;
        quint64 tag = 0;
    };

    std::vector<Play> plays;
    int stops = 0;
    // The next play fails before it returns, as a refused device would.
    bool failNextPlay = false;

    void play(const QString& asset, double volume, quint64 tag) override {
        plays.push_back({asset, volume, tag});
        if (failNextPlay) {
            failNextPlay = false;
            emit failed(tag, QStringLiteral("refused"));
        }
    }
    void stop() override { ++stops; }

    void finishLast() { emit finished(plays.back().tag); }
    void failLast() { emit failed(plays.back().tag, QStringLiteral("lost")); }
    void finishTag(quint64 tag) { emit finished(tag); }
    void failTag(quint64 tag) { emit failed(tag, QStringLiteral("lost")); }

    QStringList assets() const {
        QStringList out;
        for (const auto& p : plays) out << p.asset;
        return out;
    }

    // A factory for AudioPlayer::create() that hands out fakes; made() lists them.
    static std::function<std::unique_ptr<AudioPlayer>()> factory() {
        return [] {
            auto p = std::make_unique<FakeAudioPlayer>();
            made().push_back(p.get());
            return std::unique_ptr<AudioPlayer>(std::move(p));
        };
    }
    static std::vector<QPointer<FakeAudioPlayer>>& made() {
        static std::vector<QPointer<FakeAudioPlayer>> v;
        return v;
    }
    static FakeAudioPlayer* last() { return made().empty() ? nullptr : made().back().data(); }
};
