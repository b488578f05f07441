#include <QPainter>
#include <QRegularExpression>
#include <bit>
#include <variant>

#include "core/json.h"
#include "receipts/card_barcode.h"
#include "receipts/raster_line.h"
#include "receipts_fixture.h"
#include "support/text_runs.h"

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

// What a printer makes of a stream, read back command by command: the texts
// and pictures it prints, in order, with the style commands left out.
struct Printed {
    enum Kind { Init, Feed, Text, LineFeed, Raster, Qr, Cut } kind;
    QByteArray text;  // a text line's bytes
    int width = 0;    // a raster's width and height in dots
    int height = 0;
    int inked = 0;  // a raster's dark dots
};

// Every command of the stream, or an error naming the byte where reading
// stopped: a stream a printer would choke on.
std::variant<QList<Printed>, std::string> readEscPos(const QByteArray& b) {
    QList<Printed> out;
    const auto at = [&b](qsizetype i) { return i < b.size() ? uchar(b[i]) : -1; };
    const auto fail = [](qsizetype i, const char* what) {
        return std::string(what) + " at byte " + std::to_string(i);
    };
    QByteArray text;
    bool inLine = false;
    for (qsizetype i = 0; i < b.size();) {
        const int c = at(i);
        if (c == 0x0A) {
            out.push_back({inLine ? Printed::Text : Printed::LineFeed, text});
            text.clear();
            inLine = false;
            ++i;
        } else if (c >= 0x20 && c != 0x7F) {
            if (!inLine) return fail(i, "text outside a line");
            text += char(c);
            ++i;
        } else if (c == 0x1B && at(i + 1) == 0x40) {
            out.push_back({Printed::Init, {}});
            i += 2;
        } else if (c == 0x1B && at(i + 1) == 0x4A && at(i + 2) >= 1 && at(i + 2) <= 200) {
            out.push_back({Printed::Feed, {}, at(i + 2)});
            i += 3;
        } else if (c == 0x1B && at(i + 1) == 0x24 && at(i + 2) == 0 && at(i + 3) == 0) {
            inLine = true;
            i += 4;
        } else if (c == 0x1B && (at(i + 1) == 0x61 || at(i + 1) == 0x45) && at(i + 2) >= 0) {
            i += 3;
        } else if (c == 0x1D && at(i + 1) == 0x21 && at(i + 2) >= 0) {
            i += 3;
        } else if (c == 0x1C && at(i + 1) == 0x2E) {
            i += 2;
        } else if (c == 0x1D && at(i + 1) == 0x28 && at(i + 2) == 0x6B && at(i + 4) >= 0) {
            const int n = at(i + 3) + 256 * at(i + 4);
            if (i + 5 + n > b.size()) return fail(i, "QR function past the end");
            if (at(i + 6) == 0x51) out.push_back({Printed::Qr, {}});
            i += 5 + n;
        } else if (c == 0x1D && at(i + 1) == 0x76 && at(i + 2) == 0x30 && at(i + 3) == 0 && at(i + 7) >= 0) {
            const int rowBytes = at(i + 4) + 256 * at(i + 5), rows = at(i + 6) + 256 * at(i + 7);
            const qsizetype size = qsizetype(rowBytes) * rows;
            if (rowBytes == 0 || rows == 0 || i + 8 + size > b.size()) return fail(i, "raster past the end");
            int inked = 0;
            for (qsizetype k = 0; k < size; ++k) inked += std::popcount(uchar(b[i + 8 + k]));
            out.push_back({Printed::Raster, {}, rowBytes * 8, rows, inked});
            i += 8 + size;
        } else if (c == 0x1D && at(i + 1) == 0x56 && at(i + 2) == 0x30) {
            out.push_back({Printed::Cut, {}});
            i += 3;
        } else {
            return fail(i, "unknown command");
        }
    }
    if (inLine) return std::string("a line without its end");
    return out;
}

// The printed items alone, one word each: "text:...", "raster <width>", "qr",
// "feed", "lf", "init", "cut".
QStringList shapeOf(const QList<Printed>& printed) {
    QStringList out;
    for (const Printed& p : printed) {
        switch (p.kind) {
        case Printed::Init:
            out << "init";
            break;
        case Printed::Feed:
            out << "feed";
            break;
        case Printed::Text:
            out << "text:" + QString::fromLatin1(p.text);
            break;
        case Printed::LineFeed:
            out << "lf";
            break;
        case Printed::Raster:
            out << QStringLiteral("raster %1").arg(p.width);
            break;
        case Printed::Qr:
            out << "qr";
            break;
        case Printed::Cut:
            out << "cut";
            break;
        }
    }
    return out;
}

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

    // A line beyond Latin-1 prints as a picture, never with a "?"; QR data
    // beyond it fails the whole build, since the code would not scan.
    const std::vector<Receipt> pictured = {
        receipt({}, QStringLiteral("\u0633\u0627\u0631\u0627")),
        receipt({Json{{"name", "ok"}, {"secret_code", "\u20AC5"}}}),
        receipt({}, QString(), QStringLiteral("Receipt \U0001F600")),
    };
    for (const Receipt& r : pictured) {
        const QByteArray b = build(r);
        EXPECT_TRUE(b.contains(QByteArray("\x1D\x76\x30\x00", 4)));
        EXPECT_FALSE(lines(b).join(QString()).contains('?'));
    }
    EXPECT_FALSE(PosPrinterService::buildEscPosBytesForTesting(
                     receipt({Json{{"name", "ok"}, {"secret_code", "LPA:1$\u0100$X"}}}))
                     .has_value());
}

TEST_F(EscPosTest, ArabicAndKurdishLinesPrintAsPicturesInAStreamThePrinterReads) {
    const QString kurdish =
        QStringLiteral("\u06A9\u0627\u0631\u062A\u06CC \u0626\u06CC\u0646\u062A\u06D5\u0631\u0646\u06CE\u062A");
    Receipt r =
        receipt({Json{{"name", JsonRead::utf8(kurdish)}, {"category", "internet"}, {"secret_code", "ABCD-1234"}},
                 Json{{"name", "Online card"}, {"category", "online"}, {"secret_code", "EF-12"}}},
                QStringLiteral("\u0623\u062D\u0645\u062F"));
    r.total = QStringLiteral("\u20AC12.50");
    const auto read = readEscPos(build(r));
    ASSERT_TRUE(std::holds_alternative<QList<Printed>>(read)) << std::get<std::string>(read);
    const QList<Printed>& printed = std::get<QList<Printed>>(read);
    const QStringList shape = shapeOf(printed);
    const QString rule = "text:" + QString(32, '-');
    EXPECT_EQ(shape.first(), "init");
    EXPECT_EQ(shape.mid(shape.size() - 7),
              QStringList({"text:tovira.example", "lf", "lf", "lf", "lf", "lf", "cut"}));
    // The name where the customer line goes, the Kurdish product where its
    // name line goes, the euro total where the total goes: each a picture of
    // the head's width; the lines around them stay text.
    const qsizetype date = shape.indexOf("text:2026-03-15 14:05");
    ASSERT_GE(date, 0);
    EXPECT_EQ(shape.mid(date, 3), QStringList({"text:2026-03-15 14:05", "raster 384", rule}));
    EXPECT_EQ(shape.mid(date + 2, 6),
              QStringList({rule, "feed", "raster 384", "text:CODE", "text:ABCD-1234", "feed"}));
    EXPECT_TRUE(shape.contains("text:2. Online card"));
    const qsizetype thanks = shape.indexOf("text:Thank you for shopping with Tovira");
    EXPECT_EQ(shape.mid(thanks - 2, 2), QStringList({"raster 384", rule}));
    int pictures = 0;
    for (const Printed& p : printed) {
        if (p.kind != Printed::Raster || p.width != RasterLine::kHeadDots) continue;
        ++pictures;
        EXPECT_GE(p.height, RasterLine::kLineDots);
        EXPECT_GT(p.inked, 50) << "a picture with its letters";
    }
    EXPECT_EQ(pictures, 3);
    // The online card's barcode stays a raster of its own.
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [](const Printed& p) {
        return p.kind == Printed::Raster && p.width < RasterLine::kHeadDots && p.height == CardBarcode::kHeight;
    }));
}

// Read from the painted layout, not from pixels: which run of text is drawn
// where across the head.
TEST(RasterLineTest, LinesReadInTheirOwnDirectionAtThePrintersSize) {
    const QString name = QStringLiteral("\u0623\u062D\u0645\u062F");
    const auto runsOf = [](const QString& text, const RasterLine::Look& look) {
        return TextRuns::ofPainting(QSize(RasterLine::kHeadDots, 200),
                                    [&](QPainter& p) { RasterLine::paint(p, text, look); });
    };
    const auto holding = [](const QList<TextRuns::Run>& runs, const QString& part) {
        const auto it =
            std::find_if(runs.begin(), runs.end(), [&](const TextRuns::Run& r) { return r.text.contains(part); });
        return it == runs.end() ? TextRuns::Run{} : *it;
    };

    // Arabic numbering reads from the right: the number is right of the name.
    const auto numbered = runsOf("2. " + name, {true, true, 1, 1});
    EXPECT_GT(holding(numbered, "2").left, holding(numbered, name).right - 1);
    // A plain line starts at the right edge in Arabic and at the left in Latin.
    EXPECT_NEAR(holding(runsOf(name, {}), name).right, RasterLine::kHeadDots, 1);
    EXPECT_NEAR(holding(runsOf(QStringLiteral("\u20AC5 Euro"), {}), "Euro").left, 0, 30);
    // A centred line is centred.
    const auto centred = holding(runsOf(name, {true, false, 1, 1}), name);
    EXPECT_NEAR((centred.left + centred.right) / 2, RasterLine::kHeadDots / 2, 1);

    // Double height is twice as tall; a text wider than the head wraps.
    const QImage one = RasterLine::image(name, {true, false, 1, 1});
    EXPECT_EQ(one.width(), RasterLine::kHeadDots);
    EXPECT_EQ(RasterLine::image(name, {true, true, 2, 1}).height(), 2 * one.height());
    EXPECT_GE(RasterLine::image(QStringList(12, name).join(' '), {true, false, 2, 2}).height(), 4 * one.height());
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
