#pragma once

#include <QUrl>
#include <functional>

// What the app asks of Qt Multimedia, which lives in a module of its own
// (src/sound) opened on the first sound, so the start does not map it. Only
// this header is shared with that module.
class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    // Whether the system has an audio output to play to.
    virtual bool hasOutput() = 0;
    // Plays the sound at `url` once at `volume` (0 to 1), ending what played
    // before without a word. `playing` tells every change of playing,
    // `failed` that it cannot be played.
    virtual void play(const QUrl& url, double volume, std::function<void(bool playing)> playing,
                      std::function<void()> failed) = 0;
    virtual void stop() = 0;
};

// The module's one entry point: a new engine, owned by the caller.
using SoundEngineFactory = SoundEngine* (*)();
inline constexpr const char* kSoundEngineFactory = "tovira_sound_engine_create";
inline constexpr const char* kSoundModuleFile = "tovira_sound.so";
