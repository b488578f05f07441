#include "theme/material_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "home/home_icons.h"
#include "modes/views/game_icons.h"
#include "modes/views/sound_icons.h"
#include "receipts/activity_icons.h"
#include "theme/glyphs.h"
#include "theme/page_icons.h"
#include "wallet/card_glyphs.h"

namespace {

QImage drawn(const MaterialIcon& icon, int canvas, const QRectF& box, bool rtl = false,
             QColor colour = Qt::black) {
    QImage img(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icon.paint(p, box, colour, rtl);
    p.end();
    return img;
}

// The smallest rectangle holding every pixel with any ink.
QRect inked(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) r |= QRect(x, y, 1, 1);
    return r;
}

// How far two drawings differ, as a share of the first's ink: a mirrored
// glyph is drawn as a path rather than from the glyph cache, so its edge
// pixels differ slightly from a mirrored copy of the cached one.
double difference(const QImage& a, const QImage& b) {
    double diff = 0, ink = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            diff += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            ink += qAlpha(a.pixel(x, y));
        }
    return ink > 0 ? diff / ink : 1.0;
}

std::string missingFromFont(std::string_view words, std::string_view fontName) {
    const char32_t code = material_icons::codepointOf(fontName);
    if (code == 0) return std::string(words) + " -> " + std::string(fontName) + " (no such name)\n";
    if (!material_icons::fontHasGlyph(code))
        return std::string(words) + " -> " + std::string(fontName) + " (no glyph)\n";
    return {};
}

}  // namespace

TEST(MaterialIconTable, TheFontIsCompiledIn) { EXPECT_TRUE(material_icons::fontAvailable()); }

// The check the table stands on: a word mapped to a name the font lacks
// would draw nothing where a screen expects its icon.
TEST(MaterialIconTable, EveryWordNamesAnIconTheFontHas) {
    std::string missing;
    for (const auto& entry : material_icons::wordTable()) missing += missingFromFont(entry.words, entry.fontName);
    EXPECT_EQ(missing, "");
}

TEST(MaterialIconTable, NoWordIsListedTwice) {
    const auto table = material_icons::wordTable();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].words, table[j].words) << table[i].words;
}

// Every icon of every set resolves through the table; a set's value whose
// words the table lacks would paint nothing.
TEST(MaterialIconTable, EveryIconOfEverySetIsInTheFont) {
    std::string missing;
    for (int i = 1; i < kGlyphCount; ++i)  // 0 is Glyph::None
        if (materialIcon(Glyph(i)).isNull()) missing += "Glyph " + std::to_string(i) + "\n";
    for (int i = 0; i < kPageIconCount; ++i)
        if (materialIcon(PageIcon(i)).isNull()) missing += "PageIcon " + std::to_string(i) + "\n";
    for (int i = 0; i < kHomeIconCount; ++i)
        if (materialIcon(HomeIcon(i)).isNull()) missing += "HomeIcon " + std::to_string(i) + "\n";
    for (int i = 0; i < kActivityIconCount; ++i)
        if (materialIcon(ActivityIcon(i)).isNull()) missing += "ActivityIcon " + std::to_string(i) + "\n";
    for (int i = 0; i < kSoundIconCount; ++i)
        if (materialIcon(SoundIcon(i)).isNull()) missing += "SoundIcon " + std::to_string(i) + "\n";
    for (int i = 1; i <= int(CardGlyph::Clock); ++i)  // 0, the contactless waves, is drawn by hand
        if (materialIcon(CardGlyph(i)).isNull()) missing += "CardGlyph " + std::to_string(i) + "\n";
    for (int i = 0; i <= int(GameIcon::CheckCircle); ++i)
        if (materialIcon(GameIcon(i)).isNull()) missing += "GameIcon " + std::to_string(i) + "\n";
    EXPECT_EQ(missing, "");
    EXPECT_TRUE(materialIcon(Glyph::None).isNull());
}

struct NameCase {
    const char* name;
    char32_t code;
};

class MaterialIconNames : public ::testing::TestWithParam<NameCase> {};

// The first and last names of the sorted map, a name that is the start of
// others, and names the font lacks (a near miss, the words instead of the
// font's name, nothing).
TEST_P(MaterialIconNames, ResolveToTheFontsCodePoint) {
    EXPECT_EQ(material_icons::codepointOf(GetParam().name), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Names, MaterialIconNames,
                         ::testing::Values(NameCase{"10k", 0xe951}, NameCase{"zoom_out_map", 0xe56b},
                                           NameCase{"add", 0xe145}, NameCase{"add_card", 0xeb86},
                                           NameCase{"fact_check", 0xf0c5}, NameCase{"confirmation_number", 0xe638},
                                           NameCase{"fact_chec", 0}, NameCase{"fact-check", 0}, NameCase{"zzz", 0},
                                           NameCase{"", 0}));

TEST(MaterialIcon, UnknownWordsGiveANullIconThatPaintsNothing) {
    const MaterialIcon icon = MaterialIcon::named("no-such-icon");
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(inked(drawn(icon, 24, QRectF(0, 0, 24, 24))).isNull());
    EXPECT_TRUE(MaterialIcon::fromFontName("no_such_icon").isNull());
}

TEST(MaterialIcon, WordsAndFontNameGiveTheSameIcon) {
    EXPECT_EQ(MaterialIcon::named("ticket"), MaterialIcon::fromFontName("confirmation_number"));
    EXPECT_EQ(MaterialIcon::named("tag").codepoint(), material_icons::codepointOf("sell"));
}

// A 20 px icon in a 40 px circle stays 20 px: the icon keeps to the square
// it is given, wherever that sits in a larger canvas, in the colour asked.
TEST(MaterialIcon, KeepsToItsSquareAndColour) {
    const QRectF box(10, 10, 20, 20);
    const QImage img = drawn(MaterialIcon::named("check-circle"), 40, box, false, QColor(0x12, 0x34, 0x56));
    const QRect ink = inked(img);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.toAlignedRect().contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width();
    // check_circle's disc spans 20 of the 24 units.
    EXPECT_NEAR(ink.width(), 20 * 20 / 24.0, 1.5);
    const QColor centreLeft = img.pixelColor(ink.left() + 2, ink.center().y());
    EXPECT_EQ(centreLeft.rgb() & 0xffffff, 0x123456u);
    // The wider box centres the square; the icon stays the height's size.
    const QRect wide = inked(drawn(MaterialIcon::named("check-circle"), 40, QRectF(0, 10, 40, 20)));
    EXPECT_EQ(wide, ink);
}

// At twice the pixel ratio the pixmap has twice the pixels each way and the
// icon covers the same share of it, drawn at that resolution (not scaled up).
TEST(MaterialIcon, PixmapIsDrawnAtTheDevicePixelRatio) {
    const MaterialIcon icon = MaterialIcon::named("fact-check");
    const QImage one = icon.pixmap(Qt::black, 24, 1.0).toImage();
    const QImage two = icon.pixmap(Qt::black, 24, 2.0).toImage();
    ASSERT_EQ(one.size(), QSize(24, 24));
    ASSERT_EQ(two.size(), QSize(48, 48));
    const QRect a = inked(one), b = inked(two);
    EXPECT_NEAR(b.width(), 2 * a.width(), 2);
    EXPECT_NEAR(b.height(), 2 * a.height(), 2);
    // Upscaling the 24 px image would give 2x2 blocks of equal pixels; the
    // sharp render has edges the coarse one cannot have.
    int differs = 0;
    for (int y = 0; y < 48; y += 2)
        for (int x = 0; x < 48; x += 2)
            if (two.pixel(x, y) != two.pixel(x + 1, y + 1)) ++differs;
    EXPECT_GT(differs, 10);
}

struct MirrorCase {
    const char* words;
    bool mirrors;
};

class MaterialIconMirroring : public ::testing::TestWithParam<MirrorCase> {};

// Right to left turns round what points along the line and nothing else.
TEST_P(MaterialIconMirroring, UnderRightToLeft) {
    const MaterialIcon icon = MaterialIcon::named(GetParam().words);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.mirrorsInRightToLeft(), GetParam().mirrors);
    const QRectF box(4, 4, 24, 24);
    const QImage ltr = drawn(icon, 32, box);
    const QImage rtl = drawn(icon, 32, box, true);
    if (GetParam().mirrors) {
        EXPECT_LT(difference(rtl, ltr.mirrored(true, false)), 0.05);
        EXPECT_GT(difference(rtl, ltr), 0.2);
    } else {
        EXPECT_EQ(rtl, ltr);
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, MaterialIconMirroring,
                         ::testing::Values(MirrorCase{"arrow-back", true}, MirrorCase{"arrow-forward", true},
                                           MirrorCase{"send", true}, MirrorCase{"undo", true},
                                           MirrorCase{"next", true}, MirrorCase{"logout", true},
                                           MirrorCase{"fact-check", false}, MirrorCase{"ticket", false},
                                           MirrorCase{"person-search", false}, MirrorCase{"outbox", false},
                                           MirrorCase{"help", false}));

// The flow glyphs take rtl from their callers; only the pointing ones turn.
TEST(MaterialIcon, GlyphsMirrorOnlyWhereTheIconPoints) {
    auto paint = [](Glyph g, bool rtl) {
        QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paintGlyph(p, g, QRectF(0, 0, 24, 24), Qt::black, rtl);
        return img;
    };
    EXPECT_LT(difference(paint(Glyph::Back, true), paint(Glyph::Back, false).mirrored(true, false)), 0.05);
    EXPECT_GT(difference(paint(Glyph::Back, true), paint(Glyph::Back, false)), 0.2);
    EXPECT_EQ(paint(Glyph::Receipt, true), paint(Glyph::Receipt, false));
}

// The money history's in and out arrows point the way its rows read: a row
// in right to left draws them turned round, the voucher mark never.
TEST(MaterialIcon, ActivityArrowsFollowTheWidgetTheyArePaintedOn) {
    class Tile : public QWidget {
    public:
        explicit Tile(ActivityIcon icon) : m_icon(icon) { resize(24, 24); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            paintActivityIcon(p, m_icon, QRectF(0, 0, 24, 24), Qt::black);
        }
        ActivityIcon m_icon;
    };
    auto paint = [](ActivityIcon icon, Qt::LayoutDirection direction) {
        Tile tile(icon);
        tile.setLayoutDirection(direction);
        tile.setAttribute(Qt::WA_TranslucentBackground);
        QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        tile.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    for (ActivityIcon arrow : {ActivityIcon::NorthEast, ActivityIcon::SouthWest}) {
        const QImage ltr = paint(arrow, Qt::LeftToRight);
        const QImage rtl = paint(arrow, Qt::RightToLeft);
        EXPECT_LT(difference(rtl, ltr.mirrored(true, false)), 0.05);
        EXPECT_GT(difference(rtl, ltr), 0.2);
    }
    EXPECT_EQ(paint(ActivityIcon::Redeem, Qt::RightToLeft), paint(ActivityIcon::Redeem, Qt::LeftToRight));
}
