#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "wallet/bank_card_face.h"

namespace {

const QString kMasked =
    QStringLiteral("\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 ");

ZelBankCard* faceOf(BankCardFace f) {
    static std::unique_ptr<ZelBankCard> held;
    held = std::make_unique<ZelBankCard>(std::move(f));
    return held.get();
}

}  // namespace

TEST(CardFace, WhatTheFaceShows) {
    const Json details = {{"number", "4000 1234  5678 9010"}, {"cvv", "321"}};
    const struct {
        const char* name;
        Json card;
        std::optional<Json> details;
        QString number, cvv, expiry, holder;
    } cases[] = {
        {"masked",
         {{"design", "rose"}, {"last4", "4821"}},
         std::nullopt,
         kMasked + "4821",
         "\u2022\u2022\u2022",
         "\u2022\u2022/\u2022\u2022",
         ""},
        {"empty last4",
         {{"last4", ""}, {"expiry", ""}},
         std::nullopt,
         kMasked + "\u2022\u2022\u2022\u2022",
         "\u2022\u2022\u2022",
         "\u2022\u2022/\u2022\u2022",
         ""},
        {"no last4", Json::object(), std::nullopt, kMasked + "\u2022\u2022\u2022\u2022", "\u2022\u2022\u2022",
         "\u2022\u2022/\u2022\u2022", ""},
        {"revealed verbatim",
         {{"last4", "9010"}, {"expiry", "08/29"}, {"holder", "LINA K"}},
         details,
         "4000 1234  5678 9010",
         "321",
         "08/29",
         "LINA K"},
        {"numeric last4",
         {{"last4", 4821}},
         std::nullopt,
         kMasked + "4821",
         "\u2022\u2022\u2022",
         "\u2022\u2022/\u2022\u2022",
         ""},
    };
    for (const auto& c : cases) {
        ZelBankCard* f = faceOf({c.card, c.details});
        EXPECT_EQ(f->numberLine(), c.number) << c.name;
        EXPECT_EQ(f->cvvText(), c.cvv) << c.name;
        EXPECT_EQ(f->expiryText(), c.expiry) << c.name;
        EXPECT_EQ(f->holderText(), c.holder) << c.name;
    }
}

TEST(CardFace, DesignsAndUnknownNamesDrawViolet) {
    const CardColors violet{QColor(0xFF3B0764), QColor(0xFF6D28D9), QColor(0xFF4F46E5)};
    EXPECT_EQ(cardDesignColors("rose"), (CardColors{QColor(0xFFBE185D), QColor(0xFFDB2777), QColor(0xFFF472B6)}));
    EXPECT_EQ(cardDesignColors("gold").last, QColor(0xFFFBBF24));
    EXPECT_EQ(cardDesignColors("midnight").first, QColor(0xFF0F172A));
    EXPECT_EQ(cardDesignColors("emerald").middle, QColor(0xFF059669));
    EXPECT_EQ(cardDesignColors("black"), violet);
    EXPECT_EQ(cardDesignColors(""), violet);
    EXPECT_EQ(faceOf({Json::object()})->colors(), violet);
    EXPECT_EQ(faceOf({{{"design", "black"}}})->colors(), violet);
    EXPECT_EQ(faceOf({{{"design", "emerald"}}})->colors(), cardDesignColors("emerald"));
    EXPECT_EQ(defaultCardDesigns(), QStringList({"violet", "midnight", "rose", "emerald", "gold"}));

    // The painted face starts from the first colour at its top-left corner
    // and runs to the last at the bottom-right.
    ZelBankCard* f = faceOf({{{"design", "gold"}}});
    f->resize(340, 240);
    QImage img(f->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    f->render(&img);
    const QRectF r = f->cardRect();
    const QColor topLeft = img.pixelColor((r.topLeft() + QPointF(14, 30)).toPoint());
    const QColor bottomRight = img.pixelColor((r.bottomRight() - QPointF(8, 8)).toPoint());
    EXPECT_GT(topLeft.red(), topLeft.blue());
    EXPECT_LT(topLeft.green(), bottomRight.green());
}

TEST(CardFace, WhichVeilWinsAndTheBadge) {
    using V = ZelBankCard::Veil;
    const Json details = {{"number", "4000"}, {"cvv", "1"}};
    const struct {
        const char* name;
        BankCardFace face;
        V veil;
        bool badge;
    } cases[] = {
        {"active", {Json::object(), std::nullopt, {}, {}, {}, {}, QString("active")}, V::None, false},
        {"frozen over details", {Json::object(), details, {}, {}, {}, 3, QString("frozen")}, V::Frozen, true},
        {"blocked", {Json::object(), std::nullopt, {}, {}, {}, {}, QString("blocked")}, V::Blocked, false},
        {"pending with its time",
         {Json::object(), std::nullopt, {}, std::chrono::seconds(60), {}, {}, QString("pending")},
         V::Pending,
         false},
        {"pending status alone",
         {Json::object(), std::nullopt, {}, {}, {}, {}, QString("pending")},
         V::None,
         false},
        {"expired",
         {Json::object(), std::nullopt, {}, {}, std::chrono::seconds(90), {}, QString("expired")},
         V::Expired,
         false},
        {"pending over expired over frozen",
         {Json::object(),
          std::nullopt,
          {},
          std::chrono::seconds(1),
          std::chrono::seconds(1),
          {},
          QString("frozen")},
         V::Pending,
         false},
        {"expired over blocked",
         {Json::object(), std::nullopt, {}, {}, std::chrono::seconds(1), {}, QString("blocked")},
         V::Expired,
         false},
        {"seconds without details", {Json::object(), std::nullopt, {}, {}, {}, 5, {}}, V::None, false},
        {"details without seconds", {Json::object(), details, {}, {}, {}, {}, {}}, V::None, false},
    };
    for (const auto& c : cases) {
        ZelBankCard* f = faceOf(c.face);
        EXPECT_EQ(f->veil(), c.veil) << c.name;
        EXPECT_EQ(f->showsBadge(), c.badge) << c.name;
    }
    EXPECT_EQ(faceOf({Json::object(), details, {}, {}, {}, 3, {}})->badgeText(), "3s");
}

TEST(CardFace, PaintersAtProbePoints) {
    // The dashed outline: dash 7, gap 5 from the start of the top edge.
    QImage img(200, 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        DashedRectPainter(Qt::red).paint(p, img.size());
    }
    int dashes = 0;
    bool inDash = false;
    for (int x = 30; x < 170; ++x) {
        const bool on = qAlpha(img.pixel(x, 1)) > 100;
        if (on && !inDash) ++dashes;
        inDash = on;
    }
    EXPECT_NEAR(dashes, 140 / 12, 1);
    EXPECT_EQ(qAlpha(img.pixel(100, 50)), 0);
    EXPECT_TRUE(DashedRectPainter(Qt::red).shouldRepaint(DashedRectPainter(Qt::blue)));
    EXPECT_FALSE(DashedRectPainter(Qt::red).shouldRepaint(DashedRectPainter(Qt::red)));
    EXPECT_FALSE(CardWavesPainter().shouldRepaint(CardWavesPainter()));

    // The chip's lines cross a third of the way down; the middle between
    // them is left clear but for the centre box.
    QImage chip(42, 32, QImage::Format_ARGB32);
    chip.fill(Qt::white);
    {
        QPainter p(&chip);
        ChipLinesPainter().paint(p, chip.size());
    }
    EXPECT_LT(qRed(chip.pixel(4, 10)), 250);
    EXPECT_EQ(chip.pixel(4, 16), qRgb(255, 255, 255));
    EXPECT_LT(qRed(chip.pixel(21, 4)), 250);
}
