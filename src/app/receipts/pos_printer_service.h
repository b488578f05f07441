#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/json_fwd.h"
#include "core/text_key.h"

// How one print ended.
enum class PosPrintOutcome {
    success,         // the bytes were handed to a printer
    noPrinterFound,  // no address set, no USB printer, or a socket error
    failed,          // a printer was found but the send failed, or the receipt cannot be built
};

// "PosPrintOutcome." and the value's name.
QString posPrintOutcomeName(PosPrintOutcome outcome);
// The key of the text shown for the outcome.
TextKey posPrintOutcomeKey(PosPrintOutcome outcome);

// Receipts for a 58 mm thermal printer as ESC/POS bytes, sent over TCP to the
// stored address on port 9100 or to the first USB printer.
class PosPrinterService {
public:
    PosPrinterService() = delete;

    static inline const QString kDefaultHeading = QStringLiteral("Digital Card Receipt");
    static constexpr quint16 kPort = 9100;
    // As long as a printer may take to accept a connection, to take the bytes
    // and to close; the system's own connect time-out is about two minutes.
    static constexpr int kConnectLimitMs = 10000;
    static constexpr int kWriteLimitMs = 10000;

    // Cards are delivered-card records (`name`, `category`, `secret_code`,
    // optional `card_number`, `label`, `status`); `total` is printed after
    // "TOTAL  ". The default heading turns into "eSIM Receipt" when every
    // card holds an eSIM code.
    static QCoro::Task<PosPrintOutcome> printReceipt(QString customerName, QDateTime time, QList<Json> cards,
                                                     QString total, QString heading = kDefaultHeading);
    // A sample receipt with a recharge card, an online card and an eSIM.
    static QCoro::Task<PosPrintOutcome> printTest();
    static QList<Json> testCards();

    // What one receipt is made of.
    struct Receipt {
        QString customerName;
        QDateTime time;
        QString heading;
        QList<Json> cards;
        QString total;
        int topMarginMm = 0;
        int bottomMarginMm = 0;
    };

    // Test seams.
    // The bytes of a receipt, or nothing when QR data has a character beyond
    // Latin-1. A text line Latin-1 cannot hold is printed as a raster picture
    // of the line (receipts/raster_line).
    static std::optional<QByteArray> buildEscPosBytesForTesting(const Receipt& receipt) {
        return buildEscPosBytes(receipt);
    }
    // 0 returns to 9100.
    static void setPortForTesting(quint16 port);

private:
    static QCoro::Task<PosPrintOutcome> print(QString customerName, QDateTime time, QString heading,
                                              QList<Json> cards, QString total);
    static std::optional<QByteArray> buildEscPosBytes(const Receipt& receipt);
    static QByteArray feedMm(int mm);
    static QCoro::Task<PosPrintOutcome> printOverWifi(QByteArray bytes);
    static QCoro::Task<PosPrintOutcome> printOverUsb(QByteArray bytes);
};
