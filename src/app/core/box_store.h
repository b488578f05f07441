#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The app's key-value store: named boxes, each one append-only file of
// checksummed frames with a lock file beside it. The file format is the
// user's data and must stay readable across versions.
//
// Every operation runs on the UI thread. Get is served from memory; writes
// are visible at once and complete when their frame is in the file. A write
// past the compaction thresholds copies the live frames into the compaction
// file and completes; that file replaces the box file once a thread has
// synced it to disk, carrying over what was written meanwhile.

using BoxValue = std::variant<QString, qint64>;

enum class BoxKind { Text, Integer };

// Outcome of a write or an open: an empty error means success.
struct BoxResult {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

class Box {
public:
    virtual ~Box() = default;

    virtual QString name() const = 0;
    virtual bool isOpen() const = 0;

    // Served from memory. Nothing when the key has no value or the box is closed.
    virtual std::optional<BoxValue> get(const QString& key) const = 0;
    QString getText(const QString& key, const QString& fallback = QString()) const;
    qint64 getInt(const QString& key, qint64 fallback = 0) const;
    virtual bool contains(const QString& key) const = 0;
    virtual int liveCount() const = 0;
    virtual int deadCount() const = 0;

    // The value is visible to get() before the returned task completes.
    // Refused with an error, touching nothing: a key over 255 bytes in UTF-8,
    // a value of the other kind than the box's, an integer beyond +-2^53
    // (stored as binary64, it would read back as another number).
    virtual QCoro::Task<BoxResult> put(const QString& key, BoxValue value) = 0;
    // Writes a deletion frame only when the key has a value.
    virtual QCoro::Task<BoxResult> remove(const QString& key) = 0;
    // Rewrites the file with one frame per live key now, whatever the
    // thresholds say (used where an old value must leave the disk); completes
    // once the new file has replaced the old one.
    virtual QCoro::Task<BoxResult> compact() = 0;
};

class BoxStore {
public:
    // The file extension of box files; the compaction file adds "c".
    static constexpr const char* kExtension = ".tvbox";

    // Sets the folder for all boxes; later calls with a folder already set
    // have no effect. Without a call, the user's Documents folder is used.
    static void setFolder(const QString& folder);
    static QString folder();

    static bool isOpen(const QString& name);
    // Opens (or joins an open under way of) the box. On failure the result
    // holds the error and `box` is null.
    struct OpenResult {
        Box* box = nullptr;
        QString error;
    };
    static QCoro::Task<OpenResult> open(const QString& name, BoxKind kind);
    // The open box, or null when it is not open.
    static Box* box(const QString& name);

    // Paths of a box's files in the current folder.
    static QString boxPath(const QString& name);
    static QString lockPath(const QString& name);
    static QString compactionPath(const QString& name);

    // Test seams.
    // Closes every box (handles, locks, lock files) and forgets the folder.
    static QCoro::Task<> closeAllForTesting();
    // Called before each append to a box file; returning an error text makes
    // the append fail with it, as a refused file write would.
    static void setWriteFaultForTesting(std::function<QString()> fault);
    // Called before each compaction file is synced (on the thread that syncs
    // it); an error text fails the sync with it.
    static void setSyncFaultForTesting(std::function<QString()> fault);
    // Runs the sync jobs of compactions in place of the thread pool: a job
    // syncs the file and posts the replacement to the event loop. Run at once,
    // the compaction ends inside the write that started it; held back, the
    // box keeps writing to the old file meanwhile. A close runs a held job.
    static void setSyncRunnerForTesting(std::function<void(std::function<void()> job)> runner);
};
