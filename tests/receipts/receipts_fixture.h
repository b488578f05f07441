#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/settings.h"
#include "receipts/pos_printer_service.h"
#include "support/store_fixture.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"
#include "toolkit/usb_printers.h"

inline void PrintTo(PosPrintOutcome o, std::ostream* os) { *os << posPrintOutcomeName(o).toStdString(); }

// The receipts' fixed moment, local time.
inline QDateTime receiptTime() { return QDateTime(QDate(2026, 3, 15), QTime(14, 5)); }

// A golden byte file under tests/receipts/golden: hex byte pairs, "#" to the
// end of a line is a comment.
inline QByteArray golden(const QString& name) {
    QFile f(QStringLiteral(QT_TESTCASE_SOURCEDIR "/receipts/golden/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing golden file " << name.toStdString();
        return {};
    }
    QByteArray out;
    for (QByteArray line : f.readAll().split('\n')) {
        if (const int hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
        for (const QByteArray& token : line.simplified().split(' ')) {
            if (token.isEmpty()) continue;
            bool ok = false;
            const int b = token.toInt(&ok, 16);
            if (!ok || token.size() != 2)
                ADD_FAILURE() << "bad token " << token.toStdString() << " in " << name.toStdString();
            out += char(b);
        }
    }
    return out;
}

// Where two byte streams first differ, for a readable failure.
inline ::testing::AssertionResult sameBytes(const QByteArray& got, const QByteArray& want) {
    if (got == want) return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return ::testing::AssertionFailure()
           << "differ at byte " << i << " (got " << got.size() << " bytes, want " << want.size() << "): got ..."
           << got.mid(i, 24).toHex(' ').toStdString() << " want ..." << want.mid(i, 24).toHex(' ').toStdString();
}

// A printer on 127.0.0.1: keeps every byte it receives, or accepts and
// never reads.
class FakeNetworkPrinter : public QObject {
public:
    explicit FakeNetworkPrinter(bool reads = true) : m_reads(reads) {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                if (!m_reads) {
                    s->setReadBufferSize(1);
                    continue;
                }
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { received += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    received += s->readAll();
                    ++closed;
                });
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    QByteArray received;
    int connections = 0;
    int closed = 0;

private:
    bool m_reads;
};

// A session box in a temporary folder, a fixed clock, no USB printer, and
// the receipt printer's port pointed at nothing until a test says otherwise.
class ReceiptsTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        clock.setWall(receiptTime().toMSecsSinceEpoch());
    }

    void margins(int top, int bottom) {
        ASSERT_TRUE(waitFor(Settings::set(Setting::PosTopMarginMm, top)).ok());
        ASSERT_TRUE(waitFor(Settings::set(Setting::PosBottomMarginMm, bottom)).ok());
    }
    void printerMode(const QString& mode) {
        ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterMode, mode)).ok());
    }
    void printerIp(const QString& ip) { ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterIp, ip)).ok()); }
    // Wi-Fi mode to the fake printer.
    void useNetworkPrinter(const FakeNetworkPrinter& printer) {
        printerMode(QStringLiteral("wifi"));
        printerIp(QStringLiteral("127.0.0.1"));
        networkPort.emplace(&PosPrinterService::setPortForTesting, printer.port());
    }
    std::optional<Seam> networkPort;

    static QString snackText(Navigator& nav) {
        QWidget* bar = nav.snackBars()->current();
        auto* label = bar ? bar->findChild<QLabel*>(QStringLiteral("snack_bar_text")) : nullptr;
        return label ? label->text() : QString();
    }

    FakeUsbPrinterTransport usb;
    Seam usbSeam{&UsbPrinters::setTransportForTesting, &usb};
    Seam printerPort{&PosPrinterService::setPortForTesting, quint16(0)};
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
};
