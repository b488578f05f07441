#include "core/box_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "support/async.h"
#include "support/seams.h"

namespace {

const QString kSession = QStringLiteral("tovira_session_box");
const QString kCoins = QStringLiteral("tovira_coins_box");

// An encoder of our own, checked against the golden bytes below, to craft
// box files and to state what a file must hold.
QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// `body` is everything between the length field and the checksum.
QByteArray rawFrame(const QByteArray& body) {
    QByteArray f = le32(quint32(body.size() + 8)) + body;
    return f + le32(quint32(crc32(0, reinterpret_cast<const Bytef*>(f.constData()), uInt(f.size()))));
}

QByteArray keyBytes(const QByteArray& key) { return QByteArray(1, '\x01') + char(quint8(key.size())) + key; }

QByteArray textFrame(const QByteArray& key, const QByteArray& utf8) {
    return rawFrame(keyBytes(key) + '\x04' + le32(quint32(utf8.size())) + utf8);
}

QByteArray realFrame(const QByteArray& key, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    return rawFrame(keyBytes(key) + '\x01' + QByteArray(b, 8));
}

QByteArray deletionFrame(const QByteArray& key) { return rawFrame(keyBytes(key)); }

QByteArray unhex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Compactions sync on the test's thread at once, so a write that crosses the
// thresholds ends with the box file replaced; the tests of the sync's own
// timing hold the jobs or give them to the thread pool.
class BoxTest : public ::testing::Test {
protected:
    Seam syncAtOnce{&BoxStore::setSyncRunnerForTesting, [](std::function<void()> job) { job(); }};

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        BoxStore::setFolder(dir.path());
    }
    void TearDown() override { waitFor(BoxStore::closeAllForTesting()); }

    Box* open(BoxKind kind = BoxKind::Text, const QString& name = kSession) {
        const auto r = waitFor(BoxStore::open(name, kind));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.box != nullptr, r.error.isEmpty());
        return r.box;
    }
    QString openError(BoxKind kind = BoxKind::Text, const QString& name = kSession) {
        const auto r = waitFor(BoxStore::open(name, kind));
        EXPECT_EQ(r.box == nullptr, !r.error.isEmpty());
        return r.error;
    }
    Box* reopen(BoxKind kind = BoxKind::Text, const QString& name = kSession) {
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        return open(kind, name);
    }
    static BoxResult put(Box* b, const QString& k, BoxValue v) { return waitFor(b->put(k, std::move(v))); }

    QString path(const QString& name = kSession) const { return BoxStore::boxPath(name); }
    QByteArray file(const QString& name = kSession) const { return readAll(path(name)); }

    QTemporaryDir dir;
};

}  // namespace

// ---- the file format ----

TEST_F(BoxTest, WritesTheGoldenFramesAndReadsThemBack) {
    Box* coins = open(BoxKind::Integer, kCoins);
    ASSERT_TRUE(coins);
    const QByteArray seven = unhex("18 00 00 00 01 05 63 6f 69 6e 73 01 00 00 00 00 00 00 1c 40 2b b1 ef 1b");
    EXPECT_TRUE(put(coins, "coins", qint64(7)).ok());
    EXPECT_EQ(file(kCoins), seven);
    EXPECT_EQ(seven, realFrame("coins", 7.0));  // our test encoder agrees
    EXPECT_EQ(reopen(BoxKind::Integer, kCoins)->getInt("coins"), 7);

    coins = BoxStore::box(kCoins);
    EXPECT_TRUE(waitFor(coins->remove("coins")).ok());
    EXPECT_EQ(file(kCoins), seven + unhex("0f 00 00 00 01 05 63 6f 69 6e 73 e5 a3 66 c6"));

    Box* session = open();
    EXPECT_TRUE(put(session, "app_locale", QString::fromUtf8("é")).ok());
    const QByteArray frame = file();
    EXPECT_EQ(frame.mid(4, 12), QByteArray("\x01\x0a"
                                           "app_locale"));
    EXPECT_EQ(frame.mid(16, 7), unhex("04 02 00 00 00 c3 a9"));
    EXPECT_EQ(frame, textFrame("app_locale", "\xc3\xa9"));
    EXPECT_EQ(reopen()->getText("app_locale"), QString::fromUtf8("é"));
    EXPECT_FALSE(BoxStore::box(kCoins)) << "closing forgets every box";
}

TEST_F(BoxTest, ValidUnicodeRoundTripsUnchanged) {
    // A strict decoder must still keep what is valid, a leading BOM included.
    const QString texts[] = {QString::fromUtf8("\xef\xbb\xbfkey"), QString::fromUtf8("😀 ∑ ك"), QString(QChar(0)),
                             QString()};
    Box* b = open();
    for (const QString& t : texts) ASSERT_TRUE(put(b, t.isEmpty() ? "empty" : t, t).ok());
    b = reopen();
    for (const QString& t : texts) EXPECT_EQ(b->getText(t.isEmpty() ? "empty" : t, "absent"), t);
}

TEST_F(BoxTest, NewBoxFilesAreEmptyAndPrivateWhateverTheUmask) {
    const mode_t old = ::umask(0);
    Box* b = open();
    ::umask(old);
    ASSERT_TRUE(b);
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(file().size(), 0);
    EXPECT_FALSE(b->get("auth_token"));
    EXPECT_EQ(b->getText("app_locale", "en"), "en");
    EXPECT_EQ(b->liveCount(), 0);
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(modeOf(BoxStore::lockPath(kSession)), 0600u);

    ::umask(0);
    put(b, "a", "1");
    put(b, "a", "2");
    const BoxResult compacted = waitFor(b->compact());
    ::umask(old);
    EXPECT_TRUE(compacted.ok());
    EXPECT_EQ(file(), textFrame("a", "2"));
    EXPECT_EQ(modeOf(path()), 0600u) << "the compacted file replaces the box file";
    EXPECT_FALSE(QFileInfo::exists(BoxStore::compactionPath(kSession)));
}

TEST_F(BoxTest, OpensShareOneBoxUnderTheLowerCasedName) {
    Box* a = open(BoxKind::Text, "Tovira_Session_Box");
    Box* b = open(BoxKind::Text, kSession);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name(), kSession);
    EXPECT_TRUE(BoxStore::isOpen("TOVIRA_SESSION_BOX"));
    EXPECT_EQ(QFileInfo(path("Tovira_Session_Box")).fileName(), kSession + BoxStore::kExtension);
    EXPECT_TRUE(QFileInfo::exists(path()));

    auto pending = a->put("auth_token", "t");
    EXPECT_EQ(a->getText("auth_token"), "t") << "visible before the write is awaited";
    EXPECT_TRUE(waitFor(pending).ok());
}

// ---- loading and repair ----

TEST_F(BoxTest, DamagedTailIsCutAndTheNextPutFollowsIt) {
    const QByteArray a = textFrame("a", "1"), b = textFrame("b", "2"), c = textFrame("c", "3");
    QByteArray badCrc = b;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x01);
    QByteArray shortLength = b;
    shortLength.replace(0, 4, le32(5));
    QByteArray hugeLength = b;
    hugeLength.replace(0, 4, le32(100000));
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray kept;
    } cases[] = {
        {"last frame cut by a byte", a + b + c.left(c.size() - 1), a + b},
        {"fewer than 4 bytes left", a + b + c.left(3), a + b},
        {"checksum mismatch in the middle", a + badCrc + c, a},
        {"length below 8", a + shortLength + c, a},
        {"length past the end", a + hugeLength + c, a},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        writeAll(path(), tc.bytes);

        testing::internal::CaptureStdout();
        Box* box = open();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Recovering corrupted box.\n");
        ASSERT_TRUE(box);
        EXPECT_EQ(file(), tc.kept);
        EXPECT_EQ(box->getText("a"), "1");
        EXPECT_EQ(box->contains("b"), tc.kept.size() > a.size());
        EXPECT_FALSE(box->contains("c")) << "a valid frame after the damage is dropped too";

        EXPECT_TRUE(put(box, "d", "4").ok());
        EXPECT_EQ(file(), tc.kept + textFrame("d", "4"));
        testing::internal::CaptureStdout();
        box = reopen();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(box->getText("d"), "4");
    }
}

TEST_F(BoxTest, DeletionFramesAndDeadEntries) {
    writeAll(path(), textFrame("k", "v") + textFrame("other", "x") + deletionFrame("k") + deletionFrame("never"));
    Box* b = open();
    EXPECT_FALSE(b->contains("k"));
    EXPECT_EQ(b->liveCount(), 1);
    EXPECT_EQ(b->deadCount(), 1) << "a deletion of a key without a value counts nothing";

    const qint64 size = file().size();
    EXPECT_TRUE(waitFor(b->remove("absent")).ok());
    EXPECT_EQ(file().size(), size);

    EXPECT_TRUE(put(b, "other", "x").ok());
    EXPECT_EQ(file().size(), size + textFrame("other", "x").size()) << "the same value still appends";
    EXPECT_EQ(b->deadCount(), 2);
    EXPECT_TRUE(put(b, "new", "y").ok());
    EXPECT_EQ(b->deadCount(), 2);
}

TEST_F(BoxTest, LeftoverCompactionFileAtOpen) {
    const QString compaction = BoxStore::compactionPath(kSession);

    writeAll(path(), textFrame("a", "old"));
    writeAll(compaction, textFrame("a", "half-written"));
    testing::internal::CaptureStdout();
    Box* b = open();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(b->getText("a"), "old");
    EXPECT_FALSE(QFileInfo::exists(compaction));

    waitFor(BoxStore::closeAllForTesting());
    BoxStore::setFolder(dir.path());
    QFile::remove(path());
    writeAll(compaction, textFrame("a", "compacted"));
    testing::internal::CaptureStdout();
    b = open();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Restoring compacted file.\n");
    EXPECT_EQ(b->getText("a"), "compacted");
    EXPECT_EQ(file(), textFrame("a", "compacted"));
    EXPECT_FALSE(QFileInfo::exists(compaction));
}

TEST_F(BoxTest, FrameErrorsUnderARightChecksumFailTheOpen) {
    const QByteArray good = textFrame("a", "1");
    struct Case {
        const char* what;
        QByteArray frame;
        QString error;  // empty: any text naming invalid UTF-8
    } cases[] = {
        {"key kind 2", rawFrame(QByteArray("\x02\x01k", 3)), "Unsupported key type. Frame might be corrupted."},
        {"no key kind at all", rawFrame({}), "Not enough bytes available."},
        {"key longer than the frame", rawFrame(QByteArray("\x01\x09k", 3)), "Not enough bytes available."},
        {"text longer than the frame", rawFrame(keyBytes("k") + '\x04' + le32(10) + "abc"),
         "Not enough bytes available."},
        {"integer cut short", rawFrame(keyBytes("k") + '\x01' + QByteArray(4, '\0')),
         "Not enough bytes available."},
        {"unknown type", rawFrame(keyBytes("k") + '\x0d'),
         "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"},
        {"invalid byte in a key", textFrame("k\xff", "1"), {}},
        {"overlong key", textFrame("\xc0\xaf", "1"), {}},
        {"surrogate in a text", textFrame("k", "\xed\xa0\x80"), {}},
        {"text cut inside a character", textFrame("k", "ab\xe2\x82"), {}},
        {"code point past U+10FFFF", textFrame("k", "\xf4\x90\x80\x80"), {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        const QByteArray bytes = good + tc.frame + good;
        writeAll(path(), bytes);
        const QString error = openError();
        if (tc.error.isEmpty()) EXPECT_TRUE(error.contains("not valid UTF-8")) << error.toStdString();
        else EXPECT_EQ(error, tc.error);
        EXPECT_FALSE(BoxStore::isOpen(kSession));
        EXPECT_FALSE(BoxStore::box(kSession));
        EXPECT_FALSE(QFileInfo::exists(BoxStore::lockPath(kSession))) << "the half-open box is closed again";
        EXPECT_EQ(file(), bytes) << "the box file is left as it was";
    }
}

TEST_F(BoxTest, IntegerBoxReadsBinary64ByTruncationAndRefusesWhatItCannotHold) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double stored;
        qint64 read;
    } cases[] = {{7.0, 7},
                 {7.9, 7},
                 {-7.9, -7},
                 {std::nan(""), 0},
                 {inf, std::numeric_limits<qint64>::max()},
                 {-1e300, std::numeric_limits<qint64>::min()}};
    QByteArray bytes;
    for (size_t i = 0; i < std::size(cases); ++i)
        bytes += realFrame("k" + QByteArray::number(int(i)), cases[i].stored);
    writeAll(path(kCoins), bytes);
    Box* b = open(BoxKind::Integer, kCoins);
    ASSERT_TRUE(b);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(b->getInt("k" + QString::number(i), 99), cases[i].read) << i;

    const qint64 exact = qint64(1) << 53;
    EXPECT_TRUE(put(b, "coins", -exact).ok());
    EXPECT_FALSE(put(b, "coins", exact + 1).ok()) << "it would read back as another number";
    EXPECT_FALSE(put(b, "coins", QString("7")).ok()) << "an integer box takes integers";
    EXPECT_FALSE(put(open(), "auth_token", qint64(7)).ok()) << "a text box takes texts";
    EXPECT_EQ(b->getInt("coins"), -exact);
    EXPECT_EQ(reopen(BoxKind::Integer, kCoins)->getInt("coins"), -exact);
}

TEST_F(BoxTest, FramesThisAppNeverWritesAreKeptThroughCompaction) {
    const QByteArray integerKey = rawFrame(QByteArray("\x00\x05\x00\x00\x00\x04", 6) + le32(1) + "x");
    const QByteArray truthValue = rawFrame(keyBytes("flag") + QByteArray("\x03\x01", 2));
    writeAll(path(), integerKey + truthValue + textFrame("a", "1"));
    Box* b = open();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->liveCount(), 3);
    EXPECT_TRUE(b->contains("flag"));
    EXPECT_FALSE(b->get("flag"));
    put(b, "a", "2");
    EXPECT_TRUE(waitFor(b->compact()).ok());
    EXPECT_EQ(file(), integerKey + truthValue + textFrame("a", "2"));
}

// ---- writing ----

TEST_F(BoxTest, KeysLongerThan255BytesAreRefused) {
    const struct {
        QString key;
        bool accepted;
    } cases[] = {
        {QString(255, 'k'), true},
        {QString(256, 'k'), false},
        {QString(127, QChar(0xE9)) + "k", true},  // 255 bytes in UTF-8
        {QString(128, QChar(0xE9)), false},       // 128 characters, 256 bytes
    };
    Box* b = open();
    for (const auto& tc : cases) {
        const QByteArray before = file();
        const BoxResult r = put(b, tc.key, "v");
        EXPECT_EQ(r.ok(), tc.accepted) << tc.key.size();
        if (!tc.accepted) {
            EXPECT_TRUE(r.error.contains("255 bytes")) << r.error.toStdString();
            EXPECT_FALSE(b->contains(tc.key));
            EXPECT_EQ(file(), before);
        }
    }
    b = reopen();
    EXPECT_EQ(b->liveCount(), 2);
    for (const auto& tc : cases) EXPECT_EQ(b->contains(tc.key), tc.accepted);
}

TEST_F(BoxTest, FailedAppendLeavesMemoryAndFileAsBefore) {
    Box* b = open();
    put(b, "kept", "old");
    put(b, "kept", "older");  // one dead entry already
    const QByteArray before = file();
    const int dead = b->deadCount();

    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("No space left on device"); });
    const struct {
        const char* what;
        std::function<QCoro::Task<BoxResult>()> call;
    } calls[] = {
        {"replace a value", [&] { return b->put("kept", "new"); }},
        {"add a key", [&] { return b->put("fresh", "new"); }},
        {"delete a key", [&] { return b->remove("kept"); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(waitFor(c.call()).error, "No space left on device");
        EXPECT_EQ(b->getText("kept"), "older");
        EXPECT_FALSE(b->contains("fresh"));
        EXPECT_EQ(b->liveCount(), 1);
        EXPECT_EQ(b->deadCount(), dead);
        EXPECT_EQ(file(), before);
    }

    fault.reset();
    EXPECT_TRUE(put(b, "fresh", "new").ok());
    EXPECT_EQ(file(), before + textFrame("fresh", "new"));
    b = reopen();
    EXPECT_EQ(b->getText("kept"), "older");
    EXPECT_EQ(b->getText("fresh"), "new");
}

TEST_F(BoxTest, ClosedBoxRefusesWritesAndAnswersNothing) {
    Box* b = open();
    put(b, "a", "1");
    waitFor(BoxStore::closeAllForTesting());
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(BoxStore::isOpen(kSession));
    EXPECT_FALSE(b->get("a"));
    EXPECT_EQ(put(b, "a", "2").error, "Box has already been closed.");
    EXPECT_EQ(waitFor(b->remove("a")).error, "Box has already been closed.");
    EXPECT_EQ(waitFor(b->compact()).error, "Box has already been closed.");
    BoxStore::setFolder(dir.path());
    EXPECT_FALSE(QFileInfo::exists(BoxStore::lockPath(kSession)));
    EXPECT_EQ(file(), textFrame("a", "1"));
}

// ---- compaction ----

TEST_F(BoxTest, CompactsAtTheThresholdsIntoOneFramePerLiveKeyInWriteOrder) {
    const struct {
        int live;
        int compactingDeadEntry;
    } cases[] = {{10, 61}, {1000, 151}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.live);
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        QFile::remove(path());
        Box* b = open();

        // What the file must hold: every frame, and each key's last frame in write order.
        QByteArray all;
        std::map<QString, std::pair<int, QByteArray>> last;
        int seq = 0;
        auto write = [&](const QString& key, const QString& value) {
            ASSERT_TRUE(put(b, key, value).ok());
            const QByteArray f = textFrame(key.toUtf8(), value.toUtf8());
            all += f;
            last[key] = {seq++, f};
        };
        for (int i = 0; i < tc.live; ++i) write(QString("key_%1").arg(i), "v");
        for (int d = 1; d < tc.compactingDeadEntry; ++d)
            write(QString("key_%1").arg((d * 7) % tc.live), QString::number(d));
        EXPECT_EQ(b->deadCount(), tc.compactingDeadEntry - 1);
        EXPECT_EQ(file(), all) << "nothing compacted yet";

        write(QString("key_%1").arg(3), "last");
        EXPECT_EQ(b->deadCount(), 0);
        std::map<int, QByteArray> ordered;
        for (const auto& [key, f] : last) ordered[f.first] = f.second;
        QByteArray expected;
        for (const auto& [s, f] : ordered) expected += f;
        EXPECT_EQ(file(), expected);

        b = reopen();
        EXPECT_EQ(b->liveCount(), tc.live);
        EXPECT_EQ(b->deadCount(), 0);
        EXPECT_EQ(b->getText("key_3"), "last");
    }
}

TEST_F(BoxTest, EmptyBoxWithManyDeletionsCompactsToNothing) {
    Box* b = open();
    for (int i = 1; i <= 61; ++i) {
        put(b, "pin_fails_0", QString::number(i));
        EXPECT_TRUE(waitFor(b->remove("pin_fails_0")).ok());
        if (i == 60) {
            EXPECT_GT(file().size(), 0);
        }
    }
    EXPECT_EQ(file().size(), 0);
    EXPECT_EQ(b->deadCount(), 0);
}

TEST_F(BoxTest, ForcedCompactionRemovesAnOldSecretFromTheFile) {
    Box* b = open();
    EXPECT_TRUE(waitFor(b->compact()).ok());
    EXPECT_EQ(file().size(), 0);

    put(b, "auth_token", "s3cr3t-token");
    put(b, "app_locale", "ar");
    waitFor(b->remove("auth_token"));
    ASSERT_TRUE(file().contains("s3cr3t-token"));
    EXPECT_TRUE(waitFor(b->compact()).ok());
    EXPECT_EQ(file(), textFrame("app_locale", "ar"));
    EXPECT_EQ(reopen()->getText("app_locale"), "ar");
}

TEST_F(BoxTest, FailedCompactionLeavesTheBoxFileWhole) {
    Box* b = open();
    for (int i = 0; i < 10; ++i) put(b, QString("k%1").arg(i), "v");
    for (int i = 0; i < 60; ++i) put(b, "k0", QString::number(i));
    const QByteArray before = file();
    // A folder in the way makes creating the compaction file fail.
    ASSERT_TRUE(QDir().mkdir(BoxStore::compactionPath(kSession)));

    const BoxResult r = put(b, "k0", "trigger");
    EXPECT_TRUE(r.error.startsWith("Could not compact box: ")) << r.error.toStdString();
    EXPECT_EQ(b->getText("k0"), "trigger") << "the append itself went through";
    EXPECT_EQ(file(), before + textFrame("k0", "trigger"));

    ASSERT_TRUE(QDir().rmdir(BoxStore::compactionPath(kSession)));
    EXPECT_TRUE(put(b, "k1", "again").ok());
    EXPECT_EQ(b->deadCount(), 0);
    b = reopen();
    EXPECT_EQ(b->getText("k0"), "trigger");
    EXPECT_EQ(b->getText("k1"), "again");
    EXPECT_EQ(b->liveCount(), 10);
}

// The sync jobs a test holds back and runs when it wants.
struct HeldSyncs {
    std::vector<std::function<void()>> jobs;
    void runAll() {
        for (auto& job : std::exchange(jobs, {})) job();
    }
};

// A box past the thresholds of 10 live keys: 60 dead entries, so the next
// replacement compacts.
void fillToTheThreshold(Box* b, const std::function<BoxResult(const QString&, const QString&)>& put) {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(put(QString("k%1").arg(i), "v").ok());
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(put(QString("k%1").arg(i % 10), QString::number(i)).ok());
    ASSERT_EQ(b->deadCount(), 60);
}

TEST_F(BoxTest, WritesGoOnWhileACompactionSyncsAndACrashAtAnyStepKeepsThem) {
    HeldSyncs held;
    Seam holding{&BoxStore::setSyncRunnerForTesting,
                 [&held](std::function<void()> job) { held.jobs.push_back(std::move(job)); },
                 [](std::function<void()> job) { job(); }};
    Box* b = open();
    fillToTheThreshold(b, [&](const QString& k, const QString& v) { return put(b, k, v); });
    std::map<QString, QString> expected;
    for (int i = 0; i < 10; ++i) expected[QString("k%1").arg(i)] = QString::number(50 + i);
    auto check = [](Box* box, const std::map<QString, QString>& want) {
        ASSERT_TRUE(box);
        EXPECT_EQ(box->liveCount(), int(want.size()));
        for (const auto& [k, v] : want) EXPECT_EQ(box->getText(k, "<none>"), v) << k.toStdString();
    };

    // The write that crosses the thresholds completes before the sync: the
    // compaction file holds the live frames, the box file is untouched.
    ASSERT_TRUE(put(b, "k3", "trigger").ok());
    expected["k3"] = "trigger";
    ASSERT_EQ(held.jobs.size(), 1u);
    QByteArray copied;
    for (const char* k : {"k0", "k1", "k2", "k4", "k5", "k6", "k7", "k8", "k9", "k3"})
        copied += textFrame(k, expected[k].toUtf8());
    const QString compaction = BoxStore::compactionPath(kSession);
    EXPECT_EQ(readAll(compaction), copied);
    const qint64 copyEnd = file().size();
    EXPECT_EQ(b->deadCount(), 61);

    // Meanwhile the box file takes the writes; no second compaction starts.
    ASSERT_TRUE(put(b, "k1", "during").ok());
    ASSERT_TRUE(put(b, "fresh", "new").ok());
    ASSERT_TRUE(waitFor(b->remove("k2")).ok());
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(put(b, "k4", QString::number(i)).ok());
    expected["k1"] = "during";
    expected["fresh"] = "new";
    expected.erase("k2");
    expected["k4"] = "69";
    EXPECT_EQ(held.jobs.size(), 1u);
    check(b, expected);
    // What a crash now would leave on disk.
    const QByteArray crashedBox = file();
    const QByteArray crashedCompaction = readAll(compaction);
    const auto crashedState = expected;

    // The sync ends: the copy plus what came since replaces the box file,
    // and the dead frames carried over start the next compaction.
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return b->deadCount() != 133; }));
    EXPECT_EQ(file(), copied + crashedBox.mid(copyEnd));
    EXPECT_EQ(b->deadCount(), 72) << "k1, k2 and k4's 70 since the copy";
    check(b, expected);
    const QByteArray switchedBox = file();
    ASSERT_EQ(held.jobs.size(), 1u);
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return b->deadCount() == 0; }));
    QByteArray compacted;
    for (const char* k : {"k0", "k5", "k6", "k7", "k8", "k9", "k3", "k1", "fresh", "k4"})
        compacted += textFrame(k, expected[k].toUtf8());
    EXPECT_EQ(file(), compacted) << "live frames in the order they were first written";
    EXPECT_TRUE(put(b, "after", "switch").ok());
    expected["after"] = "switch";
    check(reopen(), expected);

    // Crashes: while the sync ran (both files there), and right after a switch.
    QTemporaryDir crashDir;
    ASSERT_TRUE(crashDir.isValid());
    const QString crashBox = crashDir.path() + "/" + kSession + BoxStore::kExtension;
    const struct {
        const char* when;
        QByteArray box;
        std::optional<QByteArray> compaction;
        std::map<QString, QString> state;
    } crashes[] = {
        {"during the sync", crashedBox, crashedCompaction, crashedState},
        {"after the switch", switchedBox, std::nullopt, crashedState},
    };
    for (const auto& c : crashes) {
        SCOPED_TRACE(c.when);
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(crashDir.path());
        writeAll(crashBox, c.box);
        if (c.compaction) writeAll(crashBox + "c", *c.compaction);
        testing::internal::CaptureStdout();
        Box* box = open();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        check(box, c.state);
        EXPECT_FALSE(QFileInfo::exists(crashBox + "c"));
    }
}

TEST_F(BoxTest, AFailedSyncLeavesTheBoxFileAndTheNextWriteTriesAgain) {
    HeldSyncs held;
    Seam holding{&BoxStore::setSyncRunnerForTesting,
                 [&held](std::function<void()> job) { held.jobs.push_back(std::move(job)); },
                 [](std::function<void()> job) { job(); }};
    std::optional<Seam> fault(std::in_place, &BoxStore::setSyncFaultForTesting,
                              [] { return QStringLiteral("Input/output error"); });
    Box* b = open();
    fillToTheThreshold(b, [&](const QString& k, const QString& v) { return put(b, k, v); });
    ASSERT_TRUE(put(b, "k0", "trigger").ok());
    ASSERT_TRUE(put(b, "k1", "during").ok());
    const QByteArray before = file();
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(BoxStore::compactionPath(kSession)); }));
    EXPECT_EQ(file(), before);
    EXPECT_EQ(b->deadCount(), 62);

    fault.reset();
    ASSERT_TRUE(put(b, "k2", "again").ok());
    ASSERT_EQ(held.jobs.size(), 1u);
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return b->deadCount() == 0; }));
    EXPECT_EQ(file().size(), 7 * textFrame("k9", "69").size() + textFrame("k0", "trigger").size() +
                                 textFrame("k1", "during").size() + textFrame("k2", "again").size());
    b = reopen();
    EXPECT_EQ(b->getText("k0"), "trigger");
    EXPECT_EQ(b->getText("k1"), "during");
    EXPECT_EQ(b->getText("k2"), "again");
    EXPECT_EQ(b->getText("k9"), "59");
}

TEST_F(BoxTest, ForcedCompactionEndsWithTheSwitchAndACloseEndsAHeldOne) {
    HeldSyncs held;
    Seam holding{&BoxStore::setSyncRunnerForTesting,
                 [&held](std::function<void()> job) { held.jobs.push_back(std::move(job)); },
                 [](std::function<void()> job) { job(); }};
    Box* b = open();
    put(b, "auth_token", "s3cr3t-token");
    put(b, "app_locale", "ar");
    waitFor(b->remove("auth_token"));
    auto done = watch(b->compact());
    ASSERT_TRUE(spinUntil([&] { return held.jobs.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(done->has_value()) << "not before the new file replaced the old";
    EXPECT_TRUE(file().contains("s3cr3t-token"));
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return done->has_value(); }));
    EXPECT_TRUE((*done)->ok());
    EXPECT_EQ(file(), textFrame("app_locale", "ar"));

    // A close while a sync is held: the box file stays whole, the compaction file goes.
    put(b, "app_locale", "en");
    auto closing = watch(b->compact());
    ASSERT_TRUE(spinUntil([&] { return held.jobs.size() == 1; }));
    waitFor(BoxStore::closeAllForTesting());
    ASSERT_TRUE(spinUntil([&] { return closing->has_value(); }));
    EXPECT_EQ((*closing)->error, "Box has already been closed.");
    BoxStore::setFolder(dir.path());
    EXPECT_FALSE(QFileInfo::exists(BoxStore::compactionPath(kSession)));
    EXPECT_FALSE(QFileInfo::exists(BoxStore::lockPath(kSession)));
    EXPECT_EQ(file(), textFrame("app_locale", "ar") + textFrame("app_locale", "en"));
    held.runAll();  // a late job finds nothing to do
    QCoreApplication::processEvents();
    EXPECT_EQ(open()->getText("app_locale"), "en");
}

TEST_F(BoxTest, OnTheThreadPoolTheCompactionLandsWithoutTheWriterWaiting) {
    Seam pool{&BoxStore::setSyncRunnerForTesting, std::function<void(std::function<void()>)>{},
              [](std::function<void()> job) { job(); }};
    Box* b = open();
    fillToTheThreshold(b, [&](const QString& k, const QString& v) { return put(b, k, v); });
    ASSERT_TRUE(put(b, "k0", "trigger").ok());
    ASSERT_TRUE(spinUntil([&] { return b->deadCount() == 0; }));
    QByteArray expected;
    for (int i = 1; i < 10; ++i)
        expected += textFrame(QString("k%1").arg(i).toUtf8(), QByteArray::number(60 + i - 10));
    expected += textFrame("k0", "trigger");
    EXPECT_EQ(file(), expected);
    EXPECT_FALSE(QFileInfo::exists(BoxStore::compactionPath(kSession)));
    EXPECT_EQ(reopen()->getText("k0"), "trigger");
}

TEST_F(BoxTest, CompactingAFileThatShrankUnderneathFailsWithUnexpectedEof) {
    Box* b = open();
    put(b, "a", "1");
    put(b, "b", "2");
    put(b, "a", "3");
    ASSERT_TRUE(QFile::resize(path(), textFrame("a", "1").size() + 3));
    EXPECT_EQ(waitFor(b->compact()).error, "Could not compact box: Unexpected EOF.");
    EXPECT_FALSE(QFileInfo::exists(BoxStore::compactionPath(kSession)));
}

// ---- the lock ----

TEST_F(BoxTest, SecondProcessFailsAtTheLockAndTheFirstKeepsEverything) {
    Box* b = open();
    put(b, "auth_token", "mine");
    const QString lock = BoxStore::lockPath(kSession);
    const QString compaction = BoxStore::compactionPath(kSession);
    // As if the first process were in the middle of a compaction.
    writeAll(compaction, textFrame("auth_token", "mine"));

    auto probe = [&] {
        QProcess p;
        p.start(QStringLiteral(BOX_LOCK_PROBE), {dir.path(), kSession, "auth_token"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    };
    const auto [code, out] = probe();
    EXPECT_EQ(code, 3) << out.toStdString();
    EXPECT_TRUE(out.startsWith("Cannot lock")) << out.toStdString();

    EXPECT_TRUE(b->isOpen());
    EXPECT_TRUE(QFileInfo::exists(lock));
    EXPECT_TRUE(QFileInfo::exists(compaction)) << "the second process touched nothing before the lock";
    EXPECT_EQ(file(), textFrame("auth_token", "mine"));
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the first process still holds the lock";
    ::close(fd);
    EXPECT_TRUE(put(b, "auth_token", "still mine").ok());

    waitFor(BoxStore::closeAllForTesting());
    const auto [code2, out2] = probe();
    EXPECT_EQ(code2, 0) << out2.toStdString();
    EXPECT_EQ(out2, "still mine");
}

// ---- crashes ----

namespace {

// A random text, sometimes empty, sometimes beyond ASCII.
QString randomText(std::mt19937& rng) {
    static const QString alphabet = QString::fromUtf8("abcXYZ09 _{}\":éكç😀");
    QString s;
    const int n = int(rng() % 24);
    for (int i = 0; i < n; ++i) {
        const int at = int(rng() % alphabet.size());
        if (alphabet.at(at).isHighSurrogate()) {
            s += alphabet.mid(at, 2);
        } else if (alphabet.at(at).isLowSurrogate()) {
            s += alphabet.mid(at - 1, 2);
        } else {
            s += alphabet.at(at);
        }
    }
    return s;
}

using Snapshot = std::map<QString, QString>;

}  // namespace

TEST_F(BoxTest, RandomWritesCutAtRandomOffsetsReopenToAPrefix) {
    const QStringList keys = {"auth_token", "current_user", "app_locale", "app_currency",
                              "pin_hash_7", "pin_fails_7",  "k",          "setting_sound"};
    QTemporaryDir crashDir;
    ASSERT_TRUE(crashDir.isValid());
    const QString crashBox = crashDir.path() + "/" + kSession + BoxStore::kExtension;

    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        QFile::remove(path());
        Box* b = open();

        // Each boundary: a file length at which a write had ended, and the
        // state then. A compaction starts a new file, synced to disk.
        std::vector<std::pair<qint64, Snapshot>> bounds{{0, {}}};
        Snapshot state;
        qint64 size = 0;
        const int ops = 60 + int(rng() % 200);
        for (int i = 0; i < ops; ++i) {
            const QString key = keys[int(rng() % keys.size())];
            if (rng() % 10 < 3) {
                ASSERT_TRUE(waitFor(b->remove(key)).ok());
                state.erase(key);
            } else {
                const QString value = randomText(rng);
                ASSERT_TRUE(put(b, key, value).ok());
                state[key] = value;
            }
            const qint64 now = QFileInfo(path()).size();
            if (now < size) bounds.clear();
            if (now != size || bounds.empty()) bounds.emplace_back(now, state);
            size = now;
        }
        const QByteArray bytes = file();
        ASSERT_EQ(bytes.size(), size);

        for (int cut = 0; cut < 6; ++cut) {
            const qint64 base = bounds.front().first;
            const qint64 at = base + qint64(rng() % quint64(size - base + 1));
            auto expected = bounds.begin();
            for (auto it = bounds.begin(); it != bounds.end() && it->first <= at; ++it) expected = it;

            waitFor(BoxStore::closeAllForTesting());
            BoxStore::setFolder(crashDir.path());
            writeAll(crashBox, bytes.left(at));
            testing::internal::CaptureStdout();
            Box* crashed = waitFor(BoxStore::open(kSession, BoxKind::Text)).box;
            const std::string printed = testing::internal::GetCapturedStdout();
            ASSERT_TRUE(crashed) << "cut at " << at;
            EXPECT_EQ(printed.empty(), at == expected->first) << "cut at " << at;
            EXPECT_EQ(crashed->liveCount(), int(expected->second.size())) << "cut at " << at;
            for (const QString& k : keys) {
                auto want = expected->second.find(k);
                EXPECT_EQ(crashed->getText(k, "<none>"), want == expected->second.end() ? "<none>" : want->second)
                    << "cut at " << at << " key " << k.toStdString();
            }
            EXPECT_TRUE(put(crashed, "after_crash", "yes").ok());
            waitFor(BoxStore::closeAllForTesting());
            BoxStore::setFolder(crashDir.path());
            Box* again = open();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->getText("after_crash"), "yes");
        }

        // Flipped bytes anywhere: the open either fails with an error or
        // gives a usable box; it never crashes.
        for (int flip = 0; flip < 6 && !bytes.isEmpty(); ++flip) {
            QByteArray damaged = bytes;
            damaged[int(rng() % damaged.size())] = char(rng());
            waitFor(BoxStore::closeAllForTesting());
            BoxStore::setFolder(crashDir.path());
            writeAll(crashBox, damaged);
            testing::internal::CaptureStdout();
            const auto r = waitFor(BoxStore::open(kSession, BoxKind::Text));
            testing::internal::GetCapturedStdout();
            if (r.box) {
                EXPECT_TRUE(put(r.box, "after_damage", "yes").ok());
            }
        }
        waitFor(BoxStore::closeAllForTesting());
    }
}
