#include <QRegularExpression>

#include "receipts/card_barcode.h"
#include "receipts_fixture.h"

namespace {

using Receipt = PosPrinterService::Receipt;

Receipt receipt(QList<Json> cards, QString customer = QString(),
                QString heading = PosPrinterService::kDefaultHeading) {
    return Receipt{
        std::move(customer), receiptTime(), std::move(heading), std::move(cards), QStringLiteral("$10.00"), 0, 0};
}

QByteArray build(const Receipt& r) {
    const auto bytes = PosPrinterService::buildEscPosBytesForTesting(r);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// The bytes of a text line whose style block is `style`.
QByteArray textLine(const QByteArray& style, const QByteArray& text) {
    return QByteArray("\x1B\x24\x00\x00", 4) + style + QByteArray("\x1C\x2E", 2) + text + '\n';
}

// The text of every line, in order.
QStringList lines(const QByteArray& bytes) {
    QStringList out;
    const QByteArray start("\x1B\x24\x00\x00", 4);
    for (qsizetype at = bytes.indexOf(start); at >= 0; at = bytes.indexOf(start, at + 1)) {
        const qsizetype body = bytes.indexOf(QByteArray("\x1C\x2E", 2), at) + 2;
        out << QString::fromLatin1(bytes.mid(body, bytes.indexOf('\n', body) - body));
    }
    return out;
}

QByteArray qrModuleSize(int s) { return QByteArray("\x1D\x28\x6B\x03\x00\x31\x43", 7) + char(s); }

}  // namespace

class EscPosTest : public ReceiptsTest {};

TEST_F(EscPosTest, ReceiptsMatchTheirGoldenBytes) {
    EXPECT_TRUE(sameBytes(
        build(
            receipt({Json{{"name", " Google Play 10 USD "}, {"category", "gift"}, {"secret_code", "ABCD-1234"}}})),
        golden("minimal_receipt.hex")));

    Receipt sim = receipt({Json{{"name", "Zain 5000"},
                                {"category", "mobile"},
                                {"secret_code", "1234 5678 9012 34"},
                                {"card_number", " SN-778 "}}},
                          QStringLiteral("Sara Ahmed"));
    sim.total = QStringLiteral("5,000 IQD");
    sim.topMarginMm = 20;
    sim.bottomMarginMm = 30;
    EXPECT_TRUE(sameBytes(build(sim), golden("sim_recharge_receipt.hex")));

    Receipt esim = receipt(
        {Json{
            {"name", "Turkey 10GB"}, {"category", "esim"}, {"secret_code", "  LPA:1$smdp.example.net$ACT-1234 "}}},
        QString(), QStringLiteral("eSIM Receipt"));
    esim.total = QStringLiteral("$12.50");
    EXPECT_TRUE(sameBytes(build(esim), golden("esim_receipt.hex")));
}

TEST_F(EscPosTest, CardLinesFollowWhatTheCardHolds) {
    const QStringList two =
        lines(build(receipt({Json{{"name", "Online card"}, {"label", "  "}},
                             Json{{"name", "Second"}, {"secret_code", ""}, {"status", " USED "}}},
                            QString())));
    // Numbers only with more than one card; a missing code prints "-", an
    // empty one an empty line; a blank label prints "CODE".
    const int first = int(two.indexOf(QStringLiteral("1. Online card")));
    ASSERT_GE(first, 0);
    EXPECT_EQ(two.mid(first, 8),
              QStringList({"1. Online card", "CODE", "-", QString(32, '-'), "2. Second", "CODE", "", "USED"}));
    // No customer: the second rule follows the date line.
    EXPECT_EQ(two.mid(2, 3), QStringList({QString(32, '-'), "2026-03-15 14:05", QString(32, '-')}));

    const QStringList one = lines(build(receipt({Json{{"name", "Solo"}, {"secret_code", 1234}}}, "Ali")));
    EXPECT_TRUE(one.contains("Solo"));
    EXPECT_TRUE(one.contains("1234"));  // a number prints as its text
    EXPECT_EQ(one[4], "Ali");
}

TEST_F(EscPosTest, EsimSectionsPrintThePiecesThereAre) {
    struct Case {
        const char* code;
        QStringList present;
        QStringList absent;
    };
    const std::vector<Case> cases = {
        {"LPA:1$ADDR$CODE", {"SM-DP+ ADDRESS", "ADDR", "ACTIVATION CODE", "CODE"}, {}},
        {"LPA:1$ADDR", {"SM-DP+ ADDRESS", "ADDR"}, {"ACTIVATION CODE"}},
        // Lower case is still an eSIM code: no label, no code line, no pieces.
        {"lpa:1", {"SCAN TO ADD", "OR ENTER BY HAND"}, {"SM-DP+ ADDRESS", "ACTIVATION CODE", "CODE", "lpa:1"}},
    };
    for (const Case& c : cases) {
        const QStringList got = lines(build(receipt({Json{{"name", "E"}, {"secret_code", c.code}}})));
        for (const QString& s : c.present) EXPECT_TRUE(got.contains(s)) << c.code << " lacks " << s.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(got.contains(s)) << c.code << " has " << s.toStdString();
    }
}

TEST_F(EscPosTest, EsimQrModuleSizeDropsAboveEightyCharacters) {
    const QString prefix = QStringLiteral("LPA:1$a.example$");
    const QString eighty = prefix + QString(80 - prefix.size(), 'X');
    const QByteArray at80 = build(receipt({Json{{"name", "E"}, {"secret_code", JsonRead::utf8(eighty)}}}));
    EXPECT_TRUE(at80.contains(qrModuleSize(7)));
    EXPECT_FALSE(at80.contains(qrModuleSize(6)));
    const QByteArray at81 = build(receipt({Json{{"name", "E"}, {"secret_code", JsonRead::utf8(eighty + 'X')}}}));
    EXPECT_TRUE(at81.contains(qrModuleSize(6)));
    // The data length is counted with its three header bytes: 81 + 3 = 84.
    EXPECT_TRUE(at81.contains(QByteArray("\x1D\x28\x6B\x54\x00\x31\x50\x30", 8) + eighty.toLatin1() + 'X'));
}

TEST_F(EscPosTest, FeedsComeInChunksOfTwoHundredDots) {
    struct Case {
        int mm;
        QByteArray feeds;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {1, QByteArray("\x1B\x4A\x08", 3)},
        {25, QByteArray("\x1B\x4A\xC8", 3)},
        {30, QByteArray("\x1B\x4A\xC8\x1B\x4A\x28", 6)},
        {100, QByteArray("\x1B\x4A\xC8", 3).repeated(4)},
    };
    for (const Case& c : cases) {
        Receipt r = receipt({});
        r.topMarginMm = c.mm;
        r.bottomMarginMm = c.mm;
        const QByteArray bytes = build(r);
        const QByteArray head = QByteArray("\x1B\x40", 2) + c.feeds + QByteArray("\x1B\x24\x00\x00", 4);
        EXPECT_TRUE(bytes.startsWith(head)) << c.mm << " mm";
        EXPECT_TRUE(bytes.endsWith(c.feeds + QByteArray("\n\n\n\n\n\x1D\x56\x30", 8))) << c.mm << " mm";
    }
}

TEST_F(EscPosTest, TextIsLatinOneAfterNormalising) {
    const QByteArray bytes =
        build(receipt({Json{{"name", "Caf\u00E9 \u2019a\u00B4 \u00BBb\u00AB \u2022 \u00FF"}}}));
    // ’ and ´ become ', » a double quote, • a full stop; the rest is one byte a character.
    EXPECT_TRUE(bytes.contains(textLine(QByteArray("\x1B\x61\x31\x1B\x45\x01", 6), "Caf\xE9 'a' \"b\xAB . \xFF")));

    // One character beyond U+00FF anywhere fails the whole build, never a "?".
    const std::vector<Receipt> bad = {
        receipt({}, QStringLiteral("\u0633\u0627\u0631\u0627")),
        receipt({Json{{"name", "ok"}, {"secret_code", "\u20AC5"}}}),
        receipt({Json{{"name", "ok"}, {"secret_code", "LPA:1$\u0100$X"}}}),
        receipt({}, QString(), QStringLiteral("Receipt \U0001F600")),
    };
    for (const Receipt& r : bad) EXPECT_FALSE(PosPrinterService::buildEscPosBytesForTesting(r).has_value());
}

TEST_F(EscPosTest, BarcodesFollowTheCardsAtTheFoot) {
    const QByteArray none =
        build(receipt({Json{{"name", "Gift"}, {"category", "gift"}, {"secret_code", "AB12"}}}));
    EXPECT_FALSE(none.contains(QByteArray("\x1D\x76\x30\x00", 4)));
    // With no barcode the domain follows the 3 mm feed after the last thanks line.
    EXPECT_TRUE(none.contains(QByteArray("Keep this code safe\n\x1B\x4A\x18\x1B\x24\x00\x00", 27)));

    const QList<Json> cards = {Json{{"name", "A"}, {"category", "online"}, {"secret_code", "AB"}},
                               Json{{"name", "B"}, {"category", "gift"}, {"secret_code", "CD"}},
                               Json{{"name", "C"}, {"category", " Online "}, {"secret_code", "EF"}}};
    const QByteArray bytes = build(receipt(cards));
    const auto ab = CardBarcode::forCode("AB"), ef = CardBarcode::forCode("EF");
    ASSERT_TRUE(ab && ef);
    // 57 modules: 228 dots in a 232-dot raster, 29 bytes a row, 96 rows.
    const QByteArray header("\x1D\x76\x30\x00\x1D\x00\x60\x00", 8);
    const qsizetype first = bytes.indexOf(header);
    ASSERT_GT(first, 0);
    const qsizetype second = bytes.indexOf(header, first + 1);
    ASSERT_GT(second, first);
    const QStringList texts = lines(bytes);
    const qsizetype abLine = texts.lastIndexOf("AB"), efLine = texts.lastIndexOf("EF");
    EXPECT_TRUE(abLine > texts.indexOf("Keep this code safe") && efLine == abLine + 1);
    EXPECT_EQ(texts.last(), "tovira.example");

    // Each bit is a dark pixel, leftmost pixel in the high bit.
    const QImage img = ab->image();
    const QByteArray row = bytes.mid(first + header.size(), 29);
    for (int x = 0; x < img.width(); ++x) {
        const bool dark = qGray(img.pixel(x, 0)) < 128;
        EXPECT_EQ(bool(uchar(row[x / 8]) & (0x80 >> (x % 8))), dark) << "column " << x;
    }
}
