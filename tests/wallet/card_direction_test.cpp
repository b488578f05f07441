#include <QApplication>

#include "cards_fixture.h"
#include "core/app_language.h"
#include "support/text_runs.h"
#include "wallet/bank_card_face.h"

namespace {

const TextRuns::Run* runWith(const QList<TextRuns::Run>& runs, const QString& text) {
    for (const TextRuns::Run& r : runs)
        if (r.text.contains(text)) return &r;
    return nullptr;
}

}  // namespace

TEST_F(CardsTest, InArabicTheFaceAndCardRowsStayLeftToRight) {
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    QApplication::setLayoutDirection(Qt::RightToLeft);

    ZelBankCard face(BankCardFace{card(1, "frozen"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, QString("frozen")});
    face.resize(340, 232);
    const QList<TextRuns::Run> runs = TextRuns::of(&face);
    const TextRuns::Run* brand = runWith(runs, "Tovira");
    const TextRuns::Run* holder = runWith(runs, "LINA K");
    const TextRuns::Run* cvv = runWith(runs, "CVV");
    const TextRuns::Run* last4 = runWith(runs, "4001");
    ASSERT_TRUE(brand && holder && cvv && last4);
    EXPECT_LT(brand->left, 60);
    EXPECT_LT(holder->left, 60);
    EXPECT_GT(cvv->left, 250);
    EXPECT_LT(last4->right, cvv->left + 20);
    // The veil's own text is the page's language.
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(),
                            [](const TextRuns::Run& r) { return TextRuns::hasArabicScript(r.text); }));

    serve(Json::array({card(1, "active")}));
    open();
    QLabel* row = find<QLabel>("bcard_slot_text");
    ASSERT_NE(row, nullptr);
    const QList<TextRuns::Run> rowRuns = TextRuns::of(row);
    // One left-to-right run: inside a right-to-left paragraph the bullets
    // would split it and put the digits first.
    const TextRuns::Run* word = runWith(rowRuns, "Tovira");
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->text.endsWith(QStringLiteral("\u2022\u2022\u2022\u2022 4001"))) << word->text.toStdString();

    QApplication::setLayoutDirection(Qt::LeftToRight);
}
