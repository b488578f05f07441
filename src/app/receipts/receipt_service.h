#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "core/json_fwd.h"

using LabelValues = QList<QPair<QString, QString>>;

// What the activity receipt sheet hands over for its PDF.
struct TransactionReceipt {
    QString brandSubtitle;
    QString heading;
    QString signedAmount;
    QString status;
    QString customerLabel;
    QString customerName;
    QList<LabelValues> groups;
    QString receiptNo;
    QDateTime time;
    QString footer;
};

// The three PDF documents: built in memory, then saved where the user
// chooses or printed. Every operation answers an error text, empty when the
// document was built and handed over (a save the user cancels counts as
// handed over).
class ReceiptService {
public:
    ReceiptService() = delete;

    // The purchase receipt of delivered cards (`name`, `secret_code` read);
    // "tovira-receipt-<time in ms>.pdf". It holds secret codes: it is never
    // written anywhere but where the user chose.
    static QCoro::Task<QString> shareReceiptPdf(QString customerName, QDateTime time, Json cards, QString total);
    // The invoice on the printer chosen in the print dialog, on A5.
    static QCoro::Task<QString> printInvoice(QString customerName, QDateTime time, LabelValues rows,
                                             QString number, QString total);
    // The same invoice as "tovira-invoice-<number>.pdf".
    static QCoro::Task<QString> shareInvoicePdf(QString customerName, QDateTime time, LabelValues rows,
                                                QString number, QString total);
    // The receipt-roll page as "tovira-receipt-<receipt number>.pdf".
    static QCoro::Task<QString> shareTransactionPdf(TransactionReceipt receipt);

    // The documents' bytes; `error` is set (and nothing returned) on failure.
    static QByteArray buildDocument(const QString& customerName, const QDateTime& time, const Json& cards,
                                    const QString& total, QString* error = nullptr);
    static QByteArray buildInvoice(const QString& customerName, const QDateTime& time, const LabelValues& rows,
                                   const QString& number, const QString& total, QString* error = nullptr);
    static QByteArray buildTransaction(const TransactionReceipt& receipt, QString* error = nullptr);

    static QString receiptFileName(const QDateTime& time);
    static QString invoiceFileName(const QString& number);
    static QString transactionFileName(const QString& receiptNo);

    // Right to left when the text holds an Arabic-block letter (U+0600..U+06FF).
    static bool isRtl(const QString& text);
};
