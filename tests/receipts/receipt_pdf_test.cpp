// The receipt PDFs read back from their bytes (page sizes, embedded faces,
// text through pdftotext) and the desktop share layer.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/json.h"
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
    QString poppler(const QString& tool, const QByteArray& pdf, QStringList args, bool outputArgument = true) {
        const QString path = dir.filePath("in.pdf");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QProcess p;
        args << path;
        if (outputArgument) args << "-";
        p.start(tool, args);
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

// The purchase receipt is written in Noto Naskh Arabic Regular alone, bold
// texts too; Noto Sans Regular stands in only for the Latin letters Naskh
// lacks and Noto Sans Math for the minus. Names and products in Turkish,
// Arabic and Kurdish come back whole from the page.
TEST_F(ReceiptPdfTest, ThePurchaseReceiptKeepsToNaskhRegularAndLosesNoLetter) {
    const QString turkish = QStringLiteral("\u015Eeker Kart\u0131 \u011E\u0130");  // Şeker Kartı Ğİ
    const QString arabic = QStringLiteral("\u0628\u0637\u0627\u0642\u0629");       // بطاقة
    const QString kurdish = QStringLiteral("\u06A9\u0627\u0631\u062A\u06CC");      // کارتی
    const QString customer = QStringLiteral("\u0623\u062D\u0645\u062F");           // أحمد
    const QByteArray pdf = ReceiptService::buildDocument(
        customer, receiptTime(),
        Json::array({{{"name", JsonRead::utf8(turkish)}, {"secret_code", "1234-5678"}},
                     {{"name", JsonRead::utf8(arabic + " " + kurdish)}, {"secret_code", "9999"}}}),
        kMinus + "$10.00");
    QStringList fonts = baseFonts(pdf);
    fonts.sort();
    EXPECT_EQ(fonts, QStringList({"NotoNaskhArabic-Regular", "NotoSans-Regular", "NotoSansMath-Regular"}));
    const QString text = poppler("pdftotext", pdf, {"-enc", "UTF-8"}).normalized(QString::NormalizationForm_KC);
    // Naskh's digits take a full stop of their own, which has no letter to
    // read back: "$10.00" comes back as "$10 00".
    for (const QString& part : {turkish, arabic, kurdish, customer, QString("1234-5678"), kMinus + "$10",
                                QString("Tovira - Receipt"), QString("Secret Code")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    const QString listed = poppler("pdffonts", pdf, {}, false);
    EXPECT_EQ(listed.count("Noto"), 3) << listed.toStdString();
    EXPECT_FALSE(listed.contains("Bold")) << listed.toStdString();
}

// The faces go in cut down to what receipts carry: every letter of the four
// languages stays, with the digits, the minus and the signs money needs.
TEST(ReceiptFacesTest, KeepEveryCharacterReceiptsCarry) {
    const auto face = [](const char* file) {
        QFile f(QStringLiteral(":/google_fonts/%1.ttf").arg(QLatin1String(file)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        return QRawFont(f.readAll(), 12);
    };
    const QRawFont naskh = face("NotoNaskhArabic-Regular"), sans = face("NotoSans-Regular"),
                   bold = face("NotoSans-Bold"), math = face("NotoSansMath-Regular");
    ASSERT_TRUE(naskh.isValid() && sans.isValid() && bold.isValid() && math.isValid());
    QString arabic;  // the letters, hamza to yeh, the marks and the punctuation
    for (char16_t c = 0x0621; c <= 0x0652; ++c)
        if (c < 0x063B || c > 0x063F) arabic += QChar(c);
    arabic += QStringLiteral("\u060C\u061B\u061F");
    const QString kurdish =  // پ چ ژ ڤ ک گ ڕ ڵ ۆ ێ ە ھ ی
        QStringLiteral("\u067E\u0686\u0698\u06A4\u06A9\u06AF\u0695\u06B5\u06C6\u06CE\u06D5\u06BE\u06CC");
    QString digits;
    for (char16_t c = 0x0660; c <= 0x0669; ++c) digits += QChar(c);
    for (char16_t c = 0x06F0; c <= 0x06F9; ++c) digits += QChar(c);
    QString latin;
    for (char16_t c = 0x21; c <= 0x7E; ++c) latin += QChar(c);
    for (char16_t c = 0xA1; c <= 0x17F; ++c)
        if (QChar(c).isLetterOrNumber() || QChar(c).isPunct() || QChar(c).isSymbol()) latin += QChar(c);
    const QString signs = QStringLiteral("\u20AC\u20BA\u2022\u2026\u2014\u00B7");

    const auto lacking = [](const QRawFont& font, const QString& text) {
        QString missing;
        for (QChar c : text)
            if (!font.supportsCharacter(c)) missing += c;
        return missing.toStdString();
    };
    EXPECT_EQ(lacking(naskh, arabic + kurdish + digits + QStringLiteral("\u200C")), "");  // and ZWNJ
    EXPECT_EQ(lacking(sans, latin + signs), "");
    EXPECT_EQ(lacking(bold, latin + signs), "");
    EXPECT_EQ(lacking(math, kMinus), "");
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
    Seam cancelled{&DocumentShare::setChooserForTesting, [](const QString&) { return QString(); }};
    EXPECT_EQ(waitFor(ReceiptService::shareInvoicePdf("", receiptTime(), {}, "9", "$1")), "");
    Seam unwritable{&DocumentShare::setChooserForTesting,
                    [&](const QString& name) { return dir.filePath("missing/" + name); }};
    EXPECT_NE(waitFor(ReceiptService::shareInvoicePdf("", receiptTime(), {}, "9", "$1")), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{suggested});
}

}  // namespace
