#include "core/box_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "toolkit/completion.h"

namespace {

constexpr int kMaxTextKeyBytes = 255;
// Encoding buffer a write starts with; it grows for larger values.
constexpr qsizetype kEncodeBuffer = 4096;
// Compaction moves frames through buffers of this size.
constexpr qsizetype kCopyBlock = 64000;
// Integers are stored as binary64: beyond 2^53 they would not read back the same.
constexpr qint64 kMaxExactInteger = qint64(1) << 53;

constexpr quint8 kTextKey = 1;
constexpr quint8 kIntegerKey = 0;
constexpr quint8 kTypeInteger = 1;
constexpr quint8 kTypeText = 4;

const QString kClosedError = QStringLiteral("Box has already been closed.");
const QString kNotEnoughBytes = QStringLiteral("Not enough bytes available.");

QString osError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString pathError(const QString& what, const QString& path, int err) {
    return QStringLiteral("%1 %2: %3").arg(what, path, osError(err));
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

int openRetry(const QString& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writes all of `data` at `offset`; false with errno set on failure.
bool writeAll(int fd, const char* data, qsizetype size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Reads up to `size` bytes at `offset`; the count read, or -1 with errno set.
qint64 readSome(int fd, char* data, qsizetype size, qint64 offset) {
    qint64 total = 0;
    while (total < size) {
        const ssize_t n = ::pread(fd, data + total, size_t(size - total), off_t(offset + total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

void printLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

quint32 crcOf(const char* data, qsizetype size) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(data), uInt(size)));
}

// A decoder that refuses what QString::fromUtf8 would silently replace:
// overlong forms, surrogates, code points past U+10FFFF, cut sequences.
bool decodeUtf8(const char* bytes, qsizetype n, QString& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    while (i < n && s[i] < 0x80) ++i;
    if (i == n) {
        out = QString::fromLatin1(bytes, n);
        return true;
    }
    QString r(n, Qt::Uninitialized);
    auto* d = reinterpret_cast<char16_t*>(r.data());
    qsizetype o = 0;
    for (qsizetype k = 0; k < i; ++k) d[o++] = s[k];
    while (i < n) {
        const unsigned c = s[i];
        if (c < 0x80) {
            d[o++] = char16_t(c);
            ++i;
            continue;
        }
        int extra;
        unsigned cp;
        unsigned least;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, cp = c & 0x1F, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, cp = c & 0x0F, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned b = s[i + k];
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            d[o++] = char16_t(0xD800 + (cp >> 10));
            d[o++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            d[o++] = char16_t(cp);
        }
        i += extra + 1;
    }
    r.truncate(o);
    out = std::move(r);
    return true;
}

// Truncation toward zero, saturated: a foreign file may hold any binary64.
qint64 integerFromDouble(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// Integer keys are part of the format, so they are kept even though the app
// only uses texts; variant order puts them before text keys.
using FrameKey = std::variant<quint32, QString>;

struct Entry {
    BoxValue value;
    // A value type this app never writes: kept on file, invisible to get().
    bool foreign = false;
    qint64 offset = -1;
    quint32 length = 0;
};

using Entries = std::map<FrameKey, Entry>;

struct LoadOutcome {
    QString error;       // a frame with a right checksum that cannot be read
    qint64 goodEnd = 0;  // end of the last good frame
    bool damaged = false;
};

quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }

// Applies a frame to the live entries; true when it replaced or removed one.
bool applyFrame(Entries& entries, FrameKey key, Entry* value) {
    auto it = entries.lower_bound(key);
    const bool found = it != entries.end() && !(key < it->first);
    if (!value) {
        if (found) entries.erase(it);
        return found;
    }
    if (found) it->second = std::move(*value);
    else entries.emplace_hint(it, std::move(key), std::move(*value));
    return found;
}

LoadOutcome loadFrames(const char* data, qint64 size, Entries& entries, int& dead) {
    LoadOutcome out;
    qint64 off = 0;
    while (off < size) {
        const qint64 left = size - off;
        if (left < 4) break;
        const quint32 length = le32(data + off);
        if (length < 8 || length > left) break;
        const char* f = data + off;
        if (crcOf(f, length - 4) != le32(f + length - 4)) break;

        qint64 p = 4;
        const qint64 end = length - 4;
        if (end - p < 1) return {kNotEnoughBytes};
        const quint8 keyKind = quint8(f[p++]);
        FrameKey key;
        if (keyKind == kIntegerKey) {
            if (end - p < 4) return {kNotEnoughBytes};
            key = le32(f + p);
            p += 4;
        } else if (keyKind == kTextKey) {
            if (end - p < 1) return {kNotEnoughBytes};
            const quint8 n = quint8(f[p++]);
            if (end - p < n) return {kNotEnoughBytes};
            QString text;
            if (!decodeUtf8(f + p, n, text))
                return {QStringLiteral("The key of the frame at offset %1 is not valid UTF-8.").arg(off)};
            key = std::move(text);
            p += n;
        } else {
            return {QStringLiteral("Unsupported key type. Frame might be corrupted.")};
        }

        if (p == end) {
            if (applyFrame(entries, std::move(key), nullptr)) ++dead;
        } else {
            Entry e;
            e.offset = off;
            e.length = length;
            const quint8 type = quint8(f[p++]);
            switch (type) {
            case kTypeInteger: {
                if (end - p < 8) return {kNotEnoughBytes};
                const quint64 bits = qFromLittleEndian<quint64>(f + p);
                double v;
                std::memcpy(&v, &bits, sizeof v);
                e.value = integerFromDouble(v);
                break;
            }
            case kTypeText: {
                if (end - p < 4) return {kNotEnoughBytes};
                const quint32 n = le32(f + p);
                p += 4;
                if (end - p < qint64(n)) return {kNotEnoughBytes};
                QString text;
                if (!decodeUtf8(f + p, n, text))
                    return {QStringLiteral("The text of the frame at offset %1 is not valid UTF-8.").arg(off)};
                e.value = std::move(text);
                break;
            }
            case 0:
            case 2:
            case 3:
            case 5:
            case 6:
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
            case 16:
            case 17:
            case 18:
                e.foreign = true;
                break;
            default:
                return {QStringLiteral("Cannot read, unknown typeId: %1. Did you forget to register an adapter?")
                            .arg(type)};
            }
            if (applyFrame(entries, std::move(key), &e)) ++dead;
        }
        off += length;
    }
    out.goodEnd = off;
    out.damaged = off < size;
    return out;
}

struct Op {
    QString key;
    QByteArray keyUtf8;
    std::optional<BoxValue> value;  // none: deletion
    QByteArray textUtf8;
};

void encodeFrame(QByteArray& buf, const Op& op) {
    const qsizetype start = buf.size();
    buf.append(4, '\0');
    buf.append(char(kTextKey));
    buf.append(char(quint8(op.keyUtf8.size())));
    buf.append(op.keyUtf8);
    if (op.value) {
        if (const auto* n = std::get_if<qint64>(&*op.value)) {
            buf.append(char(kTypeInteger));
            const double d = double(*n);
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            char le[8];
            qToLittleEndian(bits, le);
            buf.append(le, 8);
        } else {
            buf.append(char(kTypeText));
            char le[4];
            qToLittleEndian(quint32(op.textUtf8.size()), le);
            buf.append(le, 4);
            buf.append(op.textUtf8);
        }
    }
    const quint32 length = quint32(buf.size() - start + 4);
    qToLittleEndian(length, buf.data() + start);
    char le[4];
    qToLittleEndian(crcOf(buf.constData() + start, length - 4), le);
    buf.append(le, 4);
}

// The names of a box's files on disk, spelled in this one place.
QString boxFileIn(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name + QLatin1String(BoxStore::kExtension);
}
QString lockFileIn(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}
QString compactionFileOf(const QString& boxFile) { return boxFile + QLatin1Char('c'); }

class BoxFile;

struct StoreState {
    QString folder;
    std::map<QString, std::unique_ptr<BoxFile>> open;
    // Closed boxes stay allocated so pointers callers kept answer "closed".
    std::vector<std::unique_ptr<BoxFile>> closed;
    std::function<QString()> writeFault;
    std::function<QString()> syncFault;
    std::function<void(std::function<void()>)> syncRunner;
};

StoreState& store() {
    static StoreState s;
    return s;
}

QString effectiveFolder() {
    QString f = store().folder;
    if (f.isEmpty()) f = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (f.isEmpty()) return f;
    return QDir::cleanPath(f);
}

// A compaction file holding the live frames, waiting for its sync before it
// replaces the box file. Writes meanwhile go on to the box file; the frames
// they add are carried over when it is replaced.
struct PendingCompaction {
    int fd = -1;
    QString path;
    qint64 snapshotEnd = 0;  // the box file's length when the live frames were copied
    qint64 size = 0;         // the compaction file's length after the copy
    int deadAtSnapshot = 0;
    std::vector<std::pair<qint64, qint64>> moved;  // old offset, new offset; by old offset
    std::function<QString()> fault;
    std::shared_ptr<Toolkit::Completion<BoxResult>> finished = std::make_shared<Toolkit::Completion<BoxResult>>();

    // Runs the sync once, on whichever thread comes first.
    void sync() {
        {
            std::lock_guard lock(m_mutex);
            if (m_started) return;
            m_started = true;
        }
        QString failure = fault ? fault() : QString();
        if (failure.isEmpty() && ::fdatasync(fd) != 0) failure = osError(errno);
        {
            std::lock_guard lock(m_mutex);
            m_error = std::move(failure);
            m_done = true;
        }
        m_cv.notify_all();
    }
    bool done() {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // The sync's error, once it has run (here if nobody else ran it).
    QString waitForSync() {
        sync();
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_done; });
        return m_error;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_started = false;
    bool m_done = false;
    QString m_error;
};

class BoxFile final : public Box {
public:
    BoxFile(QString name, BoxKind kind) : m_name(std::move(name)), m_kind(kind) {}
    ~BoxFile() override { releaseFiles(false); }

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_open; }

    std::optional<BoxValue> get(const QString& key) const override {
        if (!m_open) return std::nullopt;
        auto it = m_entries.find(FrameKey(key));
        if (it == m_entries.end() || it->second.foreign) return std::nullopt;
        return it->second.value;
    }
    bool contains(const QString& key) const override {
        return m_open && m_entries.find(FrameKey(key)) != m_entries.end();
    }
    int liveCount() const override { return int(m_entries.size()); }
    int deadCount() const override { return m_dead; }

    QCoro::Task<BoxResult> put(const QString& key, BoxValue value) override {
        co_return write(Op{key, {}, std::move(value), {}});
    }
    QCoro::Task<BoxResult> remove(const QString& key) override { co_return write(Op{key, {}, std::nullopt, {}}); }
    QCoro::Task<BoxResult> compact() override;

    QString openFiles(const QString& folder);
    void releaseFiles(bool deleteLock);

private:
    QString lockBox(const QString& lockPath);
    BoxResult write(Op op);
    BoxResult startCompaction();
    BoxResult finishCompaction();
    BoxResult abandonCompaction(BoxResult why);
    QString validate(Op& op) const;

    QString m_name;
    BoxKind m_kind;
    QString m_boxPath;
    QString m_lockPath;
    bool m_open = false;
    int m_fd = -1;
    int m_lockFd = -1;
    Entries m_entries;
    int m_dead = 0;
    qint64 m_writeOffset = 0;
    QByteArray m_buffer;
    std::shared_ptr<PendingCompaction> m_pending;
};

// Takes the lock before any other file of the box is touched, so a second
// instance cannot remove a compaction file the first is still writing.
QString BoxFile::lockBox(const QString& lockPath) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = openRetry(lockPath, O_WRONLY | O_CREAT, 0600);
        if (fd < 0) return pathError(QStringLiteral("Cannot open"), lockPath, errno);
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            const int err = errno;
            closeFd(fd);
            return pathError(QStringLiteral("Cannot lock"), lockPath, err);
        }
        // A closing holder unlinks the file before it lets go: a lock on an
        // unlinked file guards nothing, so take it again on the new one.
        struct stat held, onDisk;
        if (::fstat(fd, &held) == 0 && ::stat(native(lockPath).constData(), &onDisk) == 0 &&
            held.st_ino == onDisk.st_ino && held.st_dev == onDisk.st_dev) {
            // The lock file holds no data: emptying it is tidiness, not a condition.
            [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
            ::fchmod(fd, 0600);
            m_lockFd = fd;
            return {};
        }
        closeFd(fd);
    }
    return QStringLiteral("Cannot lock %1: the lock file keeps changing.").arg(lockPath);
}

QString BoxFile::openFiles(const QString& folder) {
    m_boxPath = boxFileIn(folder, m_name);
    m_lockPath = lockFileIn(folder, m_name);
    const QString compactionPath = compactionFileOf(m_boxPath);

    if (QString e = lockBox(m_lockPath); !e.isEmpty()) return e;
    auto fail = [this](QString error) {
        releaseFiles(true);
        return error;
    };

    struct stat st;
    const bool haveBox = ::stat(native(m_boxPath).constData(), &st) == 0;
    const bool haveCompaction = ::lstat(native(compactionPath).constData(), &st) == 0;
    if (haveBox && haveCompaction) {
        ::unlink(native(compactionPath).constData());
    } else if (!haveBox && haveCompaction) {
        printLine("Restoring compacted file.");
        if (::rename(native(compactionPath).constData(), native(m_boxPath).constData()) != 0)
            return fail(pathError(QStringLiteral("Cannot restore"), compactionPath, errno));
    }

    m_fd = openRetry(m_boxPath, O_RDWR);
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = openRetry(m_boxPath, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (m_fd >= 0) ::fchmod(m_fd, 0600);
    }
    if (m_fd < 0) return fail(pathError(QStringLiteral("Cannot open"), m_boxPath, errno));

    if (::fstat(m_fd, &st) != 0) return fail(pathError(QStringLiteral("Cannot read"), m_boxPath, errno));
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    const qint64 got = readSome(m_fd, data.data(), data.size(), 0);
    if (got < 0) return fail(pathError(QStringLiteral("Cannot read"), m_boxPath, errno));
    data.truncate(qsizetype(got));

    const LoadOutcome loaded = loadFrames(data.constData(), data.size(), m_entries, m_dead);
    if (!loaded.error.isEmpty()) return fail(loaded.error);
    if (loaded.damaged) {
        printLine("Recovering corrupted box.");
        if (::ftruncate(m_fd, off_t(loaded.goodEnd)) != 0)
            return fail(pathError(QStringLiteral("Cannot repair"), m_boxPath, errno));
    }
    m_writeOffset = loaded.goodEnd;
    m_buffer.reserve(kEncodeBuffer);
    m_open = true;
    return {};
}

void BoxFile::releaseFiles(bool deleteLock) {
    if (m_pending) {
        m_pending->waitForSync();
        abandonCompaction({kClosedError});
    }
    m_open = false;
    m_entries.clear();
    m_buffer = QByteArray();
    closeFd(m_fd);
    if (m_lockFd >= 0) {
        // Unlink while still holding the lock; see lockBox().
        if (deleteLock) ::unlink(native(m_lockPath).constData());
        closeFd(m_lockFd);
    }
}

QString BoxFile::validate(Op& op) const {
    if (!op.key.isValidUtf16()) return QStringLiteral("The key is not valid Unicode text.");
    op.keyUtf8 = op.key.toUtf8();
    // Only the low 8 bits of the length are stored: a longer key would
    // write a frame that breaks every later open.
    if (op.keyUtf8.size() > kMaxTextKeyBytes) return QStringLiteral("The key is longer than 255 bytes in UTF-8.");
    if (!op.value) return {};
    if (const auto* text = std::get_if<QString>(&*op.value)) {
        if (m_kind != BoxKind::Text) return QStringLiteral("This box holds integers, not texts.");
        if (!text->isValidUtf16()) return QStringLiteral("The text is not valid Unicode text.");
        op.textUtf8 = text->toUtf8();
    } else {
        if (m_kind != BoxKind::Integer) return QStringLiteral("This box holds texts, not integers.");
        const qint64 n = std::get<qint64>(*op.value);
        if (n > kMaxExactInteger || n < -kMaxExactInteger)
            return QStringLiteral("The integer is too large to be stored exactly.");
    }
    return {};
}

BoxResult BoxFile::write(Op op) {
    if (!m_open) return {kClosedError};
    if (QString e = validate(op); !e.isEmpty()) return {e};

    const FrameKey key(op.key);
    auto it = m_entries.find(key);
    if (!op.value && it == m_entries.end()) return {};

    // Applied before the write so get() sees it at once; kept to undo.
    std::optional<Entry> previous;
    if (it != m_entries.end()) previous = it->second;
    if (op.value) {
        Entry e;
        e.value = *op.value;
        applyFrame(m_entries, key, &e);
    } else {
        applyFrame(m_entries, key, nullptr);
    }
    const bool replaced = previous.has_value();
    if (replaced) ++m_dead;

    m_buffer.clear();
    encodeFrame(m_buffer, op);

    QString error;
    if (store().writeFault) error = store().writeFault();
    if (error.isEmpty() && !writeAll(m_fd, m_buffer.constData(), m_buffer.size(), m_writeOffset)) {
        error = pathError(QStringLiteral("Cannot write"), m_boxPath, errno);
        // Drop a partial frame so the next append starts clean.
        [[maybe_unused]] const int rc = ::ftruncate(m_fd, off_t(m_writeOffset));
    }
    if (!error.isEmpty()) {
        if (previous) m_entries[key] = std::move(*previous);
        else m_entries.erase(key);
        if (replaced) --m_dead;
        return {error};
    }

    if (op.value) {
        Entry& e = m_entries[key];
        e.offset = m_writeOffset;
        e.length = quint32(m_buffer.size());
    }
    m_writeOffset += m_buffer.size();
    if (m_buffer.capacity() > 4 * kEncodeBuffer) {
        m_buffer = QByteArray();
        m_buffer.reserve(kEncodeBuffer);
    }

    const double live = double(m_entries.size());
    if (!m_pending && m_dead > 60 && (live == 0 || m_dead / live > 0.15)) return startCompaction();
    return {};
}

QCoro::Task<BoxResult> BoxFile::compact() {
    // One under way first: the frames it carries over may hold old values.
    while (m_pending) {
        auto finished = m_pending->finished;
        co_await Toolkit::awaitCompletion(finished);
    }
    BoxResult r = startCompaction();
    if (!r.ok() || !m_pending) co_return r;
    auto finished = m_pending->finished;
    co_return co_await Toolkit::awaitCompletion(finished);
}

// Copies the live frames into the compaction file and hands its sync to a
// thread; the file replaces the box file once the sync is done, so the
// caller of the write that started it does not wait for the disk.
BoxResult BoxFile::startCompaction() {
    if (!m_open) return {kClosedError};
    if (m_dead == 0 || m_pending) return {};

    std::vector<Entry*> frames;
    frames.reserve(m_entries.size());
    for (auto& [key, entry] : m_entries)
        if (entry.offset >= 0) frames.push_back(&entry);
    std::sort(frames.begin(), frames.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    const QString compactionPath = compactionFileOf(m_boxPath);
    int out = openRetry(compactionPath, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (out < 0) return {QStringLiteral("Could not compact box: ") + osError(errno)};
    auto fail = [&](const QString& why) {
        closeFd(out);
        ::unlink(native(compactionPath).constData());
        return BoxResult{QStringLiteral("Could not compact box: ") + why};
    };
    if (::fchmod(out, 0600) != 0) return fail(osError(errno));

    QByteArray readBuf(kCopyBlock, Qt::Uninitialized);
    QByteArray writeBuf;
    writeBuf.reserve(kCopyBlock);
    qint64 blockStart = 0, blockSize = 0;  // what readBuf holds of the box file
    qint64 written = 0;
    auto flush = [&]() {
        if (!writeAll(out, writeBuf.constData(), writeBuf.size(), written)) return false;
        written += writeBuf.size();
        writeBuf.clear();
        return true;
    };
    auto pending = std::make_shared<PendingCompaction>();
    pending->moved.reserve(frames.size());
    for (const Entry* e : frames) {
        pending->moved.emplace_back(e->offset, written + writeBuf.size());
        qint64 pos = e->offset;
        qint64 left = e->length;
        while (left > 0) {
            if (pos < blockStart || pos >= blockStart + blockSize) {
                const qint64 got = readSome(m_fd, readBuf.data(), kCopyBlock, pos);
                if (got < 0) return fail(osError(errno));
                if (got == 0) return fail(QStringLiteral("Unexpected EOF."));
                blockStart = pos;
                blockSize = got;
            }
            const qint64 take = std::min(left, blockStart + blockSize - pos);
            const qint64 room = kCopyBlock - writeBuf.size();
            const qint64 n = std::min(take, room);
            writeBuf.append(readBuf.constData() + (pos - blockStart), n);
            pos += n;
            left -= n;
            if (writeBuf.size() == kCopyBlock && !flush()) return fail(osError(errno));
        }
    }
    if (!flush()) return fail(osError(errno));

    pending->fd = out;
    pending->path = compactionPath;
    pending->snapshotEnd = m_writeOffset;
    pending->size = written;
    pending->deadAtSnapshot = m_dead;
    pending->fault = store().syncFault;
    m_pending = pending;

    // The new file must be whole on disk before it replaces the old one, or a
    // power cut could leave an empty box under the old name.
    BoxFile* self = this;
    auto job = [pending, self] {
        pending->sync();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [pending, self] {
                    if (self->m_pending == pending) self->finishCompaction();
                },
                Qt::QueuedConnection);
    };
    if (store().syncRunner) store().syncRunner(std::move(job));
    else QThreadPool::globalInstance()->start(std::move(job));
    if (m_pending == pending && pending->done()) return finishCompaction();
    return {};
}

// Replaces the box file with the synced compaction file, carrying over the
// frames written since the copy. The rename needs no sync of its own: if a
// crash loses it, the old file is still there, whole.
BoxResult BoxFile::finishCompaction() {
    const std::shared_ptr<PendingCompaction> p = m_pending;
    if (QString error = p->waitForSync(); !error.isEmpty())
        return abandonCompaction({QStringLiteral("Could not compact box: ") + error});

    const qint64 tail = m_writeOffset - p->snapshotEnd;
    QByteArray buf(qsizetype(std::min<qint64>(tail, kCopyBlock)), Qt::Uninitialized);
    for (qint64 done = 0; done < tail;) {
        const qint64 got =
            readSome(m_fd, buf.data(), std::min<qint64>(buf.size(), tail - done), p->snapshotEnd + done);
        if (got <= 0 || !writeAll(p->fd, buf.constData(), got, p->size + done))
            return abandonCompaction({QStringLiteral("Could not compact box: ") +
                                      (got == 0 ? QStringLiteral("Unexpected EOF.") : osError(errno))});
        done += got;
    }
    if (::rename(native(p->path).constData(), native(m_boxPath).constData()) != 0)
        return abandonCompaction({QStringLiteral("Could not compact box: ") + osError(errno)});

    closeFd(m_fd);
    m_fd = std::exchange(p->fd, -1);
    for (auto& [key, e] : m_entries) {
        if (e.offset < 0) continue;
        if (e.offset >= p->snapshotEnd) {
            e.offset = p->size + (e.offset - p->snapshotEnd);
        } else {
            const auto it =
                std::lower_bound(p->moved.begin(), p->moved.end(), std::make_pair(e.offset, qint64(-1)));
            if (it != p->moved.end() && it->first == e.offset) e.offset = it->second;
        }
    }
    m_writeOffset = p->size + tail;
    m_dead -= p->deadAtSnapshot;
    m_pending.reset();
    p->finished->complete({});

    const double live = double(m_entries.size());
    if (m_dead > 60 && (live == 0 || m_dead / live > 0.15)) return startCompaction();
    return {};
}

// The box file stays as it was; the next write past the thresholds tries again.
BoxResult BoxFile::abandonCompaction(BoxResult why) {
    const std::shared_ptr<PendingCompaction> p = std::exchange(m_pending, nullptr);
    closeFd(p->fd);
    ::unlink(native(p->path).constData());
    p->finished->complete(why);
    return why;
}

BoxStore::OpenResult openNow(const QString& requested, BoxKind kind) {
    StoreState& s = store();
    const QString name = requested.toLower();
    if (auto it = s.open.find(name); it != s.open.end()) return {it->second.get(), {}};

    const QString folder = effectiveFolder();
    if (folder.isEmpty()) return {nullptr, QStringLiteral("The Documents folder is not known.")};
    if (!QDir().mkpath(folder)) return {nullptr, QStringLiteral("Cannot create the folder %1.").arg(folder)};

    auto box = std::make_unique<BoxFile>(name, kind);
    if (QString e = box->openFiles(folder); !e.isEmpty()) return {nullptr, e};
    Box* result = box.get();
    s.open.emplace(name, std::move(box));
    return {result, {}};
}

}  // namespace

QString Box::getText(const QString& key, const QString& fallback) const {
    const auto v = get(key);
    if (!v) return fallback;
    if (const auto* t = std::get_if<QString>(&*v)) return *t;
    return fallback;
}

qint64 Box::getInt(const QString& key, qint64 fallback) const {
    const auto v = get(key);
    if (!v) return fallback;
    if (const auto* n = std::get_if<qint64>(&*v)) return *n;
    return fallback;
}

void BoxStore::setFolder(const QString& folder) {
    if (store().folder.isEmpty()) store().folder = folder;
}

QString BoxStore::folder() { return effectiveFolder(); }

bool BoxStore::isOpen(const QString& name) { return store().open.count(name.toLower()) > 0; }

QCoro::Task<BoxStore::OpenResult> BoxStore::open(const QString& name, BoxKind kind) {
    // The open runs to its end before this returns, so a second open of the
    // same name always finds the first one registered.
    co_return openNow(name, kind);
}

Box* BoxStore::box(const QString& name) {
    auto& open = store().open;
    auto it = open.find(name.toLower());
    return it == open.end() ? nullptr : it->second.get();
}

QString BoxStore::boxPath(const QString& name) { return boxFileIn(effectiveFolder(), name.toLower()); }

QString BoxStore::lockPath(const QString& name) { return lockFileIn(effectiveFolder(), name.toLower()); }

QString BoxStore::compactionPath(const QString& name) { return compactionFileOf(boxPath(name)); }

QCoro::Task<> BoxStore::closeAllForTesting() {
    StoreState& s = store();
    for (auto& [name, box] : s.open) {
        box->releaseFiles(true);
        s.closed.push_back(std::move(box));
    }
    s.open.clear();
    s.folder.clear();
    co_return;
}

void BoxStore::setWriteFaultForTesting(std::function<QString()> fault) { store().writeFault = std::move(fault); }

void BoxStore::setSyncFaultForTesting(std::function<QString()> fault) { store().syncFault = std::move(fault); }

void BoxStore::setSyncRunnerForTesting(std::function<void(std::function<void()>)> runner) {
    store().syncRunner = std::move(runner);
}
