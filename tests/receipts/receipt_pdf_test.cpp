// The receipt PDFs read back from their bytes (page sizes, embedded faces,
// text through pdftotext) and the desktop share layer.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "receipts/receipt_service.h"
#include "receipts_fixture.h"
#include "toolkit/document_share.h"

namespace {

const QString kMinus = QString(QChar(0x2212));

TransactionReceipt sampleReceipt() {
    TransactionReceipt r;
    r.brandSubtitle = "Transaction receipt";
    r.heading = "Sent to Omar";
    r.signedAmount = kMinus + "10,655 IQD";
    r.status = "Done";
    r.customerLabel = "Customer";
    r.customerName = "Sara";
    r.groups = {{{"Type", "Money sent"}, {"To", "Omar"}},
                {{"Amount sent", "10,000 IQD"}, {"", "A note alone"}},
                {{"Time", "2026-03-15 14:05"}, {"Receipt no.", "TR-000042"}}};
    r.receiptNo = "TR-000042";
    r.time = receiptTime();
    r.footer = "Thank you for using Tovira";
    return r;
}

// The page's size from its MediaBox.
QSizeF mediaBox(const QByteArray& pdf) {
    static const QRegularExpression box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
    const auto m = box.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

QStringList baseFonts(const QByteArray& pdf) {
    static const QRegularExpression font(R"(/BaseFont\s*/(?:[A-Z]{6}\+)?([A-Za-z0-9-]+))");
    QStringList out;
    for (auto it = font.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) out << it.next().captured(1);
    out.removeDuplicates();
    return out;
}

class ReceiptPdfTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Runs a poppler tool on the bytes; its standard output.
    QString poppler(const QString& tool, const QByteArray& pdf, QStringList args) {
        const QString path = dir.filePath("in.pdf");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QProcess p;
        p.start(tool, args << path << "-");
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir;
};

TEST_F(ReceiptPdfTest, TheTransactionReceiptIsARollPageWithItsNumberAndAmount) {
    QString error;
    const QByteArray pdf = ReceiptService::buildTransaction(sampleReceipt(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QSizeF page = mediaBox(pdf);
    EXPECT_NEAR(page.width(), 226.77, 0.5);
    EXPECT_GT(page.height(), 250);
    const QStringList fonts = baseFonts(pdf);
    EXPECT_TRUE(fonts.contains("NotoSans-Regular")) << fonts.join(' ').toStdString();
    EXPECT_TRUE(fonts.contains("NotoSans-Bold")) << fonts.join(' ').toStdString();

    const QString text = poppler("pdftotext", pdf, {"-enc", "UTF-8"});
    EXPECT_TRUE(text.contains("TR-000042")) << text.toStdString();
    EXPECT_TRUE(text.contains(kMinus + "10,655 IQD")) << text.toStdString();
    EXPECT_TRUE(text.contains("Thank you for using Tovira - tovira.example")) << text.toStdString();

    // A longer receipt is a longer roll, as wide.
    TransactionReceipt longer = sampleReceipt();
    for (int i = 0; i < 10; ++i) longer.groups[2].append(QPair<QString, QString>("Line", "Value"));
    const QSizeF longPage = mediaBox(ReceiptService::buildTransaction(longer));
    EXPECT_NEAR(longPage.width(), page.width(), 0.01);
    EXPECT_GT(longPage.height(), page.height() + 100);

    // Arabic takes Noto Naskh Arabic.
    TransactionReceipt arabic = sampleReceipt();
    arabic.groups[0][0].first = QString::fromUtf8("\xD8\xAA\xD8\xAD\xD9\x88\xD9\x8A\xD9\x84");
    const QStringList arabicFonts = baseFonts(ReceiptService::buildTransaction(arabic));
    EXPECT_TRUE(arabicFonts.contains("NotoNaskhArabic-Regular")) << arabicFonts.join(' ').toStdString();
}

TEST_F(ReceiptPdfTest, ANumberCode128CannotDrawFailsTheReceipt) {
    TransactionReceipt r = sampleReceipt();
    r.receiptNo = QString::fromUtf8("\xD8\xB1\xD9\x82\xD9\x85");
    QString error;
    EXPECT_TRUE(ReceiptService::buildTransaction(r, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(waitFor(ReceiptService::shareTransactionPdf(r)).isEmpty());
}

TEST_F(ReceiptPdfTest, InvoiceAndPurchaseReceiptAreA5) {
    const QString arabic = QString::fromUtf8("\xD8\xA8\xD8\xB7\xD8\xA7\xD9\x82\xD8\xA9 \xD8\xB4\xD8\xAD\xD9\x86");
    const QByteArray invoice = ReceiptService::buildInvoice(
        "Sara", receiptTime(), {{"Product", "Game card"}, {"Item", arabic}}, "77", "$5.00");
    const QByteArray receipt = ReceiptService::buildDocument(
        "", receiptTime(), Json::array({{{"name", "Card A"}, {"secret_code", "1234-5678"}}, {{"name", "Card B"}}}),
        "$10.00");
    for (const QByteArray* pdf : {&invoice, &receipt}) {
        const QSizeF page = mediaBox(*pdf);
        EXPECT_NEAR(page.width(), 419.53, 0.5);
        EXPECT_NEAR(page.height(), 595.28, 0.5);
        EXPECT_TRUE(baseFonts(*pdf).contains("NotoNaskhArabic-Regular"));
    }
    const QString receiptText = poppler("pdftotext", receipt, {"-enc", "UTF-8", "-layout"});
    EXPECT_TRUE(receiptText.contains("1234-5678"));
    EXPECT_FALSE(receiptText.contains("Customer:"));
    EXPECT_TRUE(receiptText.contains(QRegularExpression("Card B\\s+-")));

    // The Arabic value reads right to left and ends at the right margin: its
    // first word lies to the right of its second.
    const QString boxes = poppler("pdftotext", invoice, {"-enc", "UTF-8", "-bbox"});
    auto xOf = [&](const QString& word) {
        const QRegularExpression re("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>" +
                                    QRegularExpression::escape(word) + "</word>");
        const auto m = re.match(boxes);
        return m.hasMatch() ? std::pair(m.captured(1).toDouble(), m.captured(2).toDouble())
                            : std::pair(-1.0, -1.0);
    };
    // pdftotext gives the shaped letters: the initial forms of the two
    // words' first letters (beh, sheen).
    const auto first = xOf(QString(QChar(0xFE91)));
    const auto second = xOf(QString(QChar(0xFEB7)));
    ASSERT_GT(first.first, 0) << boxes.toStdString();
    ASSERT_GT(second.first, 0);
    EXPECT_GT(first.first, second.first);
    EXPECT_NEAR(first.second, 419.53 - 56.69, 3);
    EXPECT_NEAR(xOf("card").second, 419.53 - 56.69, 3);
}

TEST_F(ReceiptPdfTest, PrintingPutsTheInvoiceOnA5WhateverThePrinterProposed) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    Seam proposed{&DocumentPrint::setPrinterForTesting, &printer};
    const QString error =
        waitFor(ReceiptService::printInvoice("Sara", receiptTime(), {{"Product", "Game card"}}, "77", "$5.00"));
    EXPECT_EQ(error, "");
    QFile printed(dir.filePath("printed.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray pdf = printed.readAll();
    const QSizeF page = mediaBox(pdf);
    EXPECT_NEAR(page.width(), 419.53, 0.5);
    EXPECT_NEAR(page.height(), 595.28, 0.5);
    EXPECT_TRUE(poppler("pdftotext", pdf, {"-enc", "UTF-8"}).contains("#77"));
}

TEST_F(ReceiptPdfTest, FileNames) {
    EXPECT_EQ(ReceiptService::receiptFileName(QDateTime::fromMSecsSinceEpoch(1773583500123)),
              "tovira-receipt-1773583500123.pdf");
    EXPECT_EQ(ReceiptService::invoiceFileName("77"), "tovira-invoice-77.pdf");
    EXPECT_EQ(ReceiptService::transactionFileName("AC"), "tovira-receipt-AC.pdf");
}

TEST_F(ReceiptPdfTest, ShareWritesOnlyWhereChosenUnderACleanName) {
    struct Case {
        QString given;
        QString safe;
    };
    const Case cases[] = {
        {"../x", "_x"},
        {"tovira-receipt-TR-000042.pdf", "tovira-receipt-TR-000042.pdf"},
        {"a\"b'c\r\nd.pdf", "a_b_c__d.pdf"},
        {"/etc/passwd", "_etc_passwd"},
        {"...", "document"},
        {QString::fromUtf8("\xD8\xB1 x.pdf"), "__x.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentShare::safeFileName(c.given), c.safe) << c.given.toStdString();

    // A temporary folder of our own: nothing may land in it.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    ASSERT_EQ(QDir::tempPath(), temp.path());
    QString suggested;
    // The later choosers below go back with this guard too.
    Seam chooser{&DocumentShare::setChooserForTesting, [&](const QString& name) {
                     suggested = name;
                     return dir.filePath(name);
                 }};
    EXPECT_EQ(waitFor(ReceiptService::shareReceiptPdf(
                  "Sara", receiptTime(), Json::array({{{"name", "A"}, {"secret_code", "S3CR3T"}}}), "$1")),
              "");
    EXPECT_EQ(suggested, ReceiptService::receiptFileName(receiptTime()));
    const QFileInfo written(dir.filePath(suggested));
    ASSERT_TRUE(written.exists());
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{suggested});
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    qputenv("TMPDIR", oldTemp);

    // Cancelled: nothing written, no error. A folder that cannot be written: an error.
    DocumentShare::setChooserForTesting([](const QString&) { return QString(); });
    EXPECT_EQ(waitFor(ReceiptService::shareInvoicePdf("", receiptTime(), {}, "9", "$1")), "");
    DocumentShare::setChooserForTesting([&](const QString& name) { return dir.filePath("missing/" + name); });
    EXPECT_NE(waitFor(ReceiptService::shareInvoicePdf("", receiptTime(), {}, "9", "$1")), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{suggested});
}

}  // namespace
