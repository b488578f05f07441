/*
 * Finds USB printers by walking sysfs and sends bytes to the matching device node. list() does the
 * lookup for both public operations: printers() hands out its entries without the node, and send()
 * lists afresh to turn a pair of ids back into a node. Writing is non-blocking and sleeps on the
 * event loop while the printer is busy. UsbPrinters::transport() picks between this transport and
 * one set by a test.
 */
#include "toolkit/usb_printers.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

#include "toolkit/clock.h"

namespace {

// A printer that takes nothing for this long (in waits of kWaitMs) has stalled.
constexpr int kWaitMs = 20;
// 15000 / 20 gives 750 waits in a row; send() starts the count again whenever bytes get through.
constexpr int kStallWaits = 15000 / kWaitMs;

// An unreadable file and an empty one both give an empty string. Trimming removes the newline that
// sysfs puts after a value.
QString readTrimmed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.read(64)).trimmed();
}

// At most four digits keeps an id within 0xFFFF, so the toInt() in send() can't overflow.
bool isHexId(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{1,4}$"));
    return re.match(s).hasMatch();
}

// Returns a reference to the static pointer, so the setter can assign through it.
UsbPrinterTransport*& testTransport() {
    static UsbPrinterTransport* t = nullptr;
    return t;
}

}  // namespace

SysfsUsbPrinterTransport::SysfsUsbPrinterTransport(QString root) : m_root(std::move(root)) {}

QList<QVariantMap> SysfsUsbPrinterTransport::list() const {
    QList<QVariantMap> out;
    const QDir root(m_root);
    const QDir classDir(root.filePath(QStringLiteral("sys/class/usbmisc")));
    if (!classDir.exists()) return out;
    static const QRegularExpression lpName(QStringLiteral("^lp[0-9]{1,3}$"));
    QStringList names = classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // lp2 before lp10.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString& name : names) {
        if (!lpName.match(name).hasMatch()) continue;
        // The class entry's device is the USB interface; the ids live on the
        // USB device above it.
        const QString iface = QFileInfo(classDir.filePath(name + QStringLiteral("/device"))).canonicalFilePath();
        // The canonical path is empty when the link leads nowhere, for instance if the printer was
        // unplugged during the listing.
        if (iface.isEmpty()) continue;
        // Works only on the resolved path: an interface such as .../1-2/1-2:1.0 gives the device
        // .../1-2, while the parent of the unresolved link would be the class entry.
        const QString usbDevice = QFileInfo(iface).path();
        const QString vendor = readTrimmed(usbDevice + QStringLiteral("/idVendor"));
        const QString product = readTrimmed(usbDevice + QStringLiteral("/idProduct"));
        if (!isHexId(vendor) || !isHexId(product)) continue;
        QVariantMap entry;
        // send() cuts these two prefix characters off again with mid(2), so the two places must
        // change together.
        entry.insert(QStringLiteral("vendorId"), QStringLiteral("0x") + vendor);
        entry.insert(QStringLiteral("productId"), QStringLiteral("0x") + product);
        entry.insert(QStringLiteral("node"), root.filePath(QStringLiteral("dev/usb/") + name));
        const QString productName = readTrimmed(usbDevice + QStringLiteral("/product"));
        if (!productName.isEmpty()) entry.insert(QStringLiteral("name"), productName);
        out.push_back(entry);
    }
    return out;
}

QCoro::Task<std::optional<QList<QVariantMap>>> SysfsUsbPrinterTransport::printers() {
    QList<QVariantMap> entries = list();
    // The node stays internal; callers address a printer by its ids.
    for (QVariantMap& e : entries) e.remove(QStringLiteral("node"));
    co_return entries;
}

QCoro::Task<bool> SysfsUsbPrinterTransport::send(int vendorId, int productId, QByteArray bytes) {
    QString node;
    for (const QVariantMap& e : list()) {
        const int v = e.value(QStringLiteral("vendorId")).toString().mid(2).toInt(nullptr, 16);
        const int p = e.value(QStringLiteral("productId")).toString().mid(2).toInt(nullptr, 16);
        // Two printers with the same ids can't be told apart here; the one with the lowest lp
        // number gets the bytes.
        if (v == vendorId && p == productId) {
            node = e.value(QStringLiteral("node")).toString();
            break;
        }
    }
    if (node.isEmpty()) co_return false;
    // Never creates the node; waits on a busy printer instead of blocking the
    // event loop in write().
    const int fd = ::open(QFile::encodeName(node).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) co_return false;
    qint64 done = 0;
    int waits = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            waits = 0;
            continue;
        }
        // An interrupted write is retried at once and doesn't count as a wait.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++waits <= kStallWaits) {
            co_await Clock::sleep(kWaitMs);
            continue;
        }
        // Reached on a real error, on a write that takes nothing, or when the 751st busy answer in
        // a row comes. Bytes already written stay with the printer, so false doesn't mean that
        // nothing was sent.
        ok = false;
        break;
    }
    if (::close(fd) != 0) ok = false;
    co_return ok;
}

UsbPrinterTransport& UsbPrinters::transport() {
    if (UsbPrinterTransport* t = testTransport()) return *t;
    static SysfsUsbPrinterTransport system;
    return system;
}

void UsbPrinters::setTransportForTesting(UsbPrinterTransport* transport) { testTransport() = transport; }
