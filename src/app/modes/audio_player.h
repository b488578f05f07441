#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Plays one bundled sound at a time. Each play carries a caller's tag that
// comes back with its end or its failure, so a late event of an earlier play
// can be told apart from the play now running.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override;

    // `asset` is a bundled sound path such as "sounds/bells.wav"; `volume`
    // runs from 0 to 1. Starting a play ends the one before it without an
    // end event for it.
    virtual void play(const QString& asset, double volume, quint64 tag = 0) = 0;
    virtual void stop() = 0;

    // A real player, or the test factory's. The real one opens Qt
    // Multimedia's module on its first play.
    static std::unique_ptr<AudioPlayer> create();
    // Whether that module can be opened (opening it if it is not yet).
    static bool engineAvailable();

    // The resource path of a bundled sound: ":/sounds/x.wav". The sounds are
    // shipped as WAV whatever extension a caller names.
    static QString resourcePath(const QString& asset);

    // Test seam: what create() makes from now on (null: the real player).
    static void setFactoryForTesting(std::function<std::unique_ptr<AudioPlayer>()> factory);

signals:
    // The play with this tag reached its end (also when nothing could be
    // heard: a machine without an audio device plays nothing, silently).
    void finished(quint64 tag);
    void failed(quint64 tag, const QString& error);
};
