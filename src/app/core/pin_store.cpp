#include "core/pin_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <map>

#include "core/json.h"
#include "core/session.h"
#include "core/session_box.h"
#include "toolkit/clock.h"
#include "toolkit/system_library.h"

// PIN records: "pbkdf2-sha256$<rounds>$<salt>$<digest>" with base64 salt and
// digest. A 4-digit PIN has few possibilities, so only a slow salted hash
// makes a copied session box expensive to search.

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
// About 50 ms per check on the reference machine: slow for a search,
// still fine on the UI thread.
constexpr int kDefaultRounds = 200'000;
// A damaged or planted record must not stall the app for minutes.
constexpr qint64 kMaxRounds = 5'000'000;
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;

constexpr int kFreeFailures = 4;
constexpr int kBaseLockSeconds = 30;
constexpr int kMaxLockSeconds = 900;

struct PinState {
    int rounds = kDefaultRounds;
    // Lock ends set in this run, on the monotonic clock, by user id: a wall
    // clock moved during the run neither shortens nor stretches them.
    std::map<qint64, qint64> monotonicLockEnd;
    // Wrong entries counted in this run, by user id: a refused write of the
    // count must not hand out unlimited guesses.
    std::map<qint64, qint64> failures;
};

PinState& pinState() {
    static PinState s;
    return s;
}

// libcrypto is opened on the first PIN that is set or checked. Without it
// nothing hashes, compares or makes a salt: every check fails, no record is made.
SystemLibrary& crypto() {
    static SystemLibrary library(TOVIRA_CRYPTO_SONAME);
    return library;
}

QByteArray pbkdf2(const QString& pin, const QByteArray& salt, int rounds) {
    auto* derive = crypto().function<decltype(PKCS5_PBKDF2_HMAC)>("PKCS5_PBKDF2_HMAC");
    auto* sha256 = crypto().function<decltype(EVP_sha256)>("EVP_sha256");
    if (!derive || !sha256) return QByteArray();
    const QByteArray utf8 = pin.toUtf8();
    QByteArray out(kDigestBytes, '\0');
    const int ok =
        derive(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
               int(salt.size()), rounds, sha256(), kDigestBytes, reinterpret_cast<unsigned char*>(out.data()));
    return ok == 1 ? out : QByteArray();
}

// The old unsalted form: SHA-256 of the PIN's UTF-8 bytes in lower-case hex.
QByteArray legacyDigestHex(const QString& pin) {
    auto* sha256 = crypto().function<decltype(SHA256)>("SHA256");
    if (!sha256) return QByteArray();
    const QByteArray utf8 = pin.toUtf8();
    unsigned char md[SHA256_DIGEST_LENGTH];
    sha256(reinterpret_cast<const unsigned char*>(utf8.constData()), size_t(utf8.size()), md);
    return QByteArray(reinterpret_cast<const char*>(md), SHA256_DIGEST_LENGTH).toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    auto* compare = crypto().function<decltype(CRYPTO_memcmp)>("CRYPTO_memcmp");
    return compare && a.size() == b.size() && !a.isEmpty() &&
           compare(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool isLegacyRecord(const QString& record) {
    if (record.size() != 64) return false;
    return std::all_of(record.begin(), record.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// Empty when the random source fails: no record is better than a weak one.
QString makeRecord(const QString& pin) {
    QByteArray salt(kSaltBytes, '\0');
    auto* random = crypto().function<decltype(RAND_bytes)>("RAND_bytes");
    if (!random || random(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return QString();
    const int rounds = pinState().rounds;
    const QByteArray digest = pbkdf2(pin, salt, rounds);
    if (digest.isEmpty()) return QString();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool matchesRecord(const QString& pin, const QString& record) {
    const QStringList parts = record.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return false;
    bool ok = false;
    const qint64 rounds = parts[1].toLongLong(&ok);
    if (!ok || rounds < 1 || rounds > kMaxRounds) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.size() != kDigestBytes) return false;
    return sameBytes(pbkdf2(pin, salt.decoded, int(rounds)), digest.decoded);
}

qint64 storedWhole(const QString& text) { return JsonRead::parseWhole(JsonRead::utf8(text)).value_or(0); }

}  // namespace

QString PinStore::pinHashKey(qint64 id) { return QStringLiteral("pin_hash_") + QString::number(id); }
QString PinStore::pinOffKey(qint64 id) { return QStringLiteral("pin_off_") + QString::number(id); }
QString PinStore::pinFailsKey(qint64 id) { return QStringLiteral("pin_fails_") + QString::number(id); }
QString PinStore::pinLockKey(qint64 id) { return QStringLiteral("pin_lock_until_") + QString::number(id); }

bool PinStore::hasPinSet() {
    const auto id = Session::getCurrentUserId();
    return id && !SessionBox::text(pinHashKey(*id)).isEmpty();
}

bool PinStore::verifyPin(const QString& pin) {
    const auto id = Session::getCurrentUserId();
    if (!id) return false;
    const QString record = SessionBox::text(pinHashKey(*id));
    if (record.isEmpty()) return false;
    if (!isLegacyRecord(record)) return matchesRecord(pin, record);

    if (!sameBytes(legacyDigestHex(pin), record.toLower().toLatin1())) return false;
    // Upgrade on the first correct entry; the box shows the new record at once
    // and the write completes on its own.
    const QString upgraded = makeRecord(pin);
    if (!upgraded.isEmpty()) SessionBox::put(pinHashKey(*id), upgraded);
    return true;
}

QCoro::Task<BoxResult> PinStore::setPin(const QString& pin) {
    const auto id = Session::getCurrentUserId();
    if (!id) co_return BoxResult{};
    const QString record = makeRecord(pin);
    if (record.isEmpty()) co_return BoxResult{QStringLiteral("Could not secure the PIN.")};
    const BoxResult r = co_await SessionBox::put(pinHashKey(*id), record);
    if (!r.ok()) co_return r;
    co_return co_await SessionBox::remove(pinOffKey(*id));
}

QCoro::Task<BoxResult> PinStore::clearPin() {
    const auto id = Session::getCurrentUserId();
    if (!id) co_return BoxResult{};
    co_return co_await SessionBox::remove(pinHashKey(*id));
}

QCoro::Task<BoxResult> PinStore::turnPinOff() {
    const auto id = Session::getCurrentUserId();
    if (!id) co_return BoxResult{};
    const BoxResult r = co_await SessionBox::remove(pinHashKey(*id));
    if (!r.ok()) co_return r;
    co_return co_await SessionBox::put(pinOffKey(*id), QStringLiteral("1"));
}

bool PinStore::isPinOff() {
    const auto id = Session::getCurrentUserId();
    return id && SessionBox::text(pinOffKey(*id)) == QStringLiteral("1");
}

QCoro::Task<int> PinStore::registerPinFailure() {
    const auto id = Session::getCurrentUserId();
    if (!id) co_return 0;
    const auto opened = co_await SessionBox::open();
    if (!opened.box) co_return 0;
    // Clamped so that a damaged count cannot overflow into "no failures".
    const qint64 stored = std::max(storedWhole(SessionBox::text(pinFailsKey(*id))), pinState().failures[*id]);
    const qint64 n = std::clamp<qint64>(stored, 0, std::numeric_limits<qint64>::max() - 1) + 1;
    // Count and lock hold in memory before either write is awaited, so an
    // entry finished during the writes meets the lock too.
    pinState().failures[*id] = n;
    int lock = 0;
    if (n > kFreeFailures) {
        const int e = int(std::clamp<qint64>(n - (kFreeFailures + 1), 0, 5));
        lock = std::clamp(kBaseLockSeconds << e, kBaseLockSeconds, kMaxLockSeconds);
        pinState().monotonicLockEnd[*id] = Clock::monotonicMs() + qint64(lock) * 1000;
    }
    const qint64 lockEndMs = Clock::nowMs() + qint64(lock) * 1000;
    co_await SessionBox::put(pinFailsKey(*id), QString::number(n));
    if (lock > 0) co_await SessionBox::put(pinLockKey(*id), QString::number(lockEndMs));
    co_return lock;
}

int PinStore::pinLockLeft() {
    const auto id = Session::getCurrentUserId();
    if (!id || !SessionBox::isOpen()) return 0;
    qint64 leftMs = 0;
    const auto& inRun = pinState().monotonicLockEnd;
    // A lock set in this run holds even when its write to the box was refused.
    if (auto it = inRun.find(*id); it != inRun.end()) {
        leftMs = it->second - Clock::monotonicMs();
    } else {
        const QString stored = SessionBox::text(pinLockKey(*id));
        if (stored.isEmpty()) return 0;
        // Compared before subtracting: a damaged end far in the past must not
        // overflow into a lock.
        const qint64 until = storedWhole(stored);
        const qint64 now = Clock::nowMs();
        leftMs = until > now ? until - now : 0;
    }
    if (leftMs <= 0) return 0;
    // A wall clock set back since the lock began must not stretch it.
    return int(std::min<qint64>(leftMs / 1000 + (leftMs % 1000 != 0), kMaxLockSeconds));
}

QCoro::Task<BoxResult> PinStore::clearPinFailures() {
    const auto id = Session::getCurrentUserId();
    if (!id) co_return BoxResult{};
    pinState().monotonicLockEnd.erase(*id);
    pinState().failures.erase(*id);
    const BoxResult r = co_await SessionBox::remove(pinFailsKey(*id));
    if (!r.ok()) co_return r;
    co_return co_await SessionBox::remove(pinLockKey(*id));
}

void PinStore::setPinIterationsForTesting(int iterations) { pinState().rounds = std::max(1, iterations); }

void PinStore::resetForTesting() {
    pinState().monotonicLockEnd.clear();
    pinState().failures.clear();
}
