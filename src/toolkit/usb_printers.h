#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "toolkit/toolkit_export.h"

// Receipt printers on USB. An entry holds at least "vendorId" and
// "productId" (the sysfs transport gives them as "0x" hexadecimal text).
class TOOLKIT_EXPORT UsbPrinterTransport {
public:
    virtual ~UsbPrinterTransport() = default;
    // The attached printers in a stable order; nothing when listing failed.
    virtual QCoro::Task<std::optional<QList<QVariantMap>>> printers() = 0;
    // True when every byte reached the printer with those ids.
    virtual QCoro::Task<bool> send(int vendorId, int productId, QByteArray bytes) = 0;
};

// The USB printer-class devices the Linux kernel exposes: sys/class/usbmisc/lpN
// below `root`, ids from the USB device in sysfs, bytes written to
// dev/usb/lpN. Tests point `root` at a folder laid out the same way.
class TOOLKIT_EXPORT SysfsUsbPrinterTransport : public UsbPrinterTransport {
public:
    explicit SysfsUsbPrinterTransport(QString root = QStringLiteral("/"));

    QCoro::Task<std::optional<QList<QVariantMap>>> printers() override;
    QCoro::Task<bool> send(int vendorId, int productId, QByteArray bytes) override;

    // Listing without waiting; each entry also carries "node", the device path.
    QList<QVariantMap> list() const;

private:
    QString m_root;
};

// Answers what it is set to and keeps what it was sent.
class TOOLKIT_EXPORT FakeUsbPrinterTransport : public UsbPrinterTransport {
public:
    QCoro::Task<std::optional<QList<QVariantMap>>> printers() override {
        ++listings;
        if (listFails) co_return std::nullopt;
        // A copy of the right type: QCoro moves from an lvalue of another type.
        co_return std::optional<QList<QVariantMap>>(entries);
    }
    QCoro::Task<bool> send(int vendorId, int productId, QByteArray bytes) override {
        sent.push_back({vendorId, productId, bytes});
        co_return accept;
    }
    struct Sent {
        int vendorId;
        int productId;
        QByteArray bytes;
    };
    QList<QVariantMap> entries;
    QList<Sent> sent;
    int listings = 0;
    bool listFails = false;
    bool accept = true;
};

class TOOLKIT_EXPORT UsbPrinters {
public:
    static UsbPrinterTransport& transport();
    // Test seam: not owned; nullptr returns to the system's transport.
    static void setTransportForTesting(UsbPrinterTransport* transport);
};
