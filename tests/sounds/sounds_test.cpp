#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// What the players are handed: plain PCM, so every audio backend plays it.
struct Wav {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    QByteArray samples;  // 16-bit little-endian
    double seconds() const { return samples.size() / 2.0 / rate; }
};

quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Walks the RIFF chunks; anything malformed or missing answers nothing.
std::optional<Wav> parseWav(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return std::nullopt;
    if (u32(b, 4) + 8ll > b.size()) return std::nullopt;
    Wav w;
    bool haveFmt = false, haveData = false;
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const qint64 size = u32(b, at + 4);
        if (at + 8 + size > b.size()) return std::nullopt;
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            w.format = u16(b, at + 8);
            w.channels = u16(b, at + 10);
            w.rate = u32(b, at + 12);
            w.bits = u16(b, at + 22);
            haveFmt = true;
        } else if (id == "data") {
            w.samples = b.mid(at + 8, size);
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData) return std::nullopt;
    return w;
}

bool isPlainPcm(const Wav& w) {
    return w.format == 1 && w.rate == 22050 && w.channels == 1 && w.bits == 16 && w.samples.size() % 2 == 0;
}

qint16 sample(const Wav& w, qsizetype i) { return qFromLittleEndian<qint16>(w.samples.constData() + 2 * i); }

QByteArray header(quint16 format, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data) {
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(format, fmt.data());
    qToLittleEndian<quint16>(channels, fmt.data() + 2);
    qToLittleEndian<quint32>(rate, fmt.data() + 4);
    qToLittleEndian<quint32>(rate * channels * bits / 8, fmt.data() + 8);
    qToLittleEndian<quint16>(channels * bits / 8, fmt.data() + 12);
    qToLittleEndian<quint16>(bits, fmt.data() + 14);
    auto chunk = [](const char* id, const QByteArray& body) {
        QByteArray c(id, 4);
        QByteArray len(4, '\0');
        qToLittleEndian<quint32>(body.size(), len.data());
        return c + len + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    const QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", data);
    QByteArray len(4, '\0');
    qToLittleEndian<quint32>(body.size(), len.data());
    return QByteArray("RIFF") + len + body;
}

struct Expected {
    const char* path;
    double minSeconds;
    double maxSeconds;  // exclusive
};

// Every sound the app refers to, with the length it must have: tunes long
// enough to be a tune and short enough to stay small; whatever the countdown
// plays each second must end before the next second starts it again; the
// greeting ends before the New Year tune comes in, 2.2 s after the moment.
const Expected kSounds[] = {
    {":/sounds/new_year.wav", 20, 40},
    {":/sounds/pharaoh.wav", 20, 40},
    {":/sounds/zombie.wav", 20, 40},
    {":/sounds/gaming.wav", 20, 40},
    {":/sounds/bells.wav", 20, 40},
    {":/sounds/piano.wav", 20, 40},
    {":/sounds/chimes.wav", 20, 40},
    {":/sounds/harp.wav", 20, 40},
    {":/sounds/countdown/tick.wav", 0.05, 1},
    {":/sounds/countdown/boom.wav", 0.5, 4},
    {":/sounds/countdown/en_happy.wav", 0.3, 1.5},
    {":/sounds/countdown/en_1.wav", 0.1, 1},
    {":/sounds/countdown/en_2.wav", 0.1, 1},
    {":/sounds/countdown/en_3.wav", 0.1, 1},
    {":/sounds/countdown/en_4.wav", 0.1, 1},
    {":/sounds/countdown/en_5.wav", 0.1, 1},
    {":/sounds/countdown/en_6.wav", 0.1, 1},
    {":/sounds/countdown/en_7.wav", 0.1, 1},
    {":/sounds/countdown/en_8.wav", 0.1, 1},
    {":/sounds/countdown/en_9.wav", 0.1, 1},
    {":/sounds/countdown/en_10.wav", 0.1, 1},
};

}  // namespace

// The sounds live in the app library, which a binary that calls nothing else
// of it would not even load; this also makes sure of the registration.
static void loadSounds() { Q_INIT_RESOURCE(sounds); }

TEST(Sounds, EveryNamedFileIsCompiledInAsPlainPcmOfASensibleLength) {
    loadSounds();
    for (const auto& e : kSounds) {
        SCOPED_TRACE(e.path);
        QFile f(QString::fromLatin1(e.path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing from the resources";
        const auto wav = parseWav(f.readAll());
        ASSERT_TRUE(wav.has_value()) << "not a readable RIFF WAVE file";
        EXPECT_TRUE(isPlainPcm(*wav)) << "format " << wav->format << ", " << wav->channels << " ch, " << wav->rate
                                      << " Hz, " << wav->bits << " bit";
        EXPECT_GE(wav->seconds(), e.minSeconds);
        EXPECT_LT(wav->seconds(), e.maxSeconds);
    }
}

TEST(Sounds, EachStartsAndEndsAtRestAndIsNotSilent) {
    // A file that starts or stops away from zero clicks when it is started,
    // stopped, or looped.
    loadSounds();
    for (const auto& e : kSounds) {
        SCOPED_TRACE(e.path);
        QFile f(QString::fromLatin1(e.path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto wav = parseWav(f.readAll());
        ASSERT_TRUE(wav.has_value());
        const qsizetype n = wav->samples.size() / 2;
        ASSERT_GT(n, 0);
        EXPECT_LE(std::abs(sample(*wav, 0)), 64);
        EXPECT_LE(std::abs(sample(*wav, n - 1)), 64);
        int peak = 0;
        for (qsizetype i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(sample(*wav, i))));
        EXPECT_GT(peak, 32768 / 10) << "peak below -20 dBFS";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

TEST(Sounds, HeaderCheckRejectsWhatThePlayersMightNotPlay) {
    const QByteArray pcm(2000, '\1');
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readable;
        bool plain;
    };
    QByteArray truncated = header(1, 1, 22050, 16, pcm);
    truncated.chop(100);
    QByteArray withList = header(1, 1, 22050, 16, pcm);
    withList.insert(12, QByteArray("LIST\x03\0\0\0abc\0", 12));
    qToLittleEndian<quint32>(withList.size() - 8, withList.data() + 4);
    const Case cases[] = {
        {"plain", header(1, 1, 22050, 16, pcm), true, true},
        {"an odd-sized chunk before fmt", withList, true, true},
        {"float samples", header(3, 1, 22050, 32, pcm), true, false},
        {"extensible format", header(0xFFFE, 1, 22050, 16, pcm), true, false},
        {"stereo", header(1, 2, 22050, 16, pcm), true, false},
        {"44.1 kHz", header(1, 1, 44100, 16, pcm), true, false},
        {"8-bit", header(1, 1, 22050, 8, pcm), true, false},
        {"cut short", truncated, false, false},
        {"not RIFF", QByteArray("ID3\x04") + pcm, false, false},
        {"empty", QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto wav = parseWav(c.bytes);
        ASSERT_EQ(wav.has_value(), c.readable);
        if (wav) {
            EXPECT_EQ(isPlainPcm(*wav), c.plain);
        }
    }
}
