#include <QLabel>

#include "account/info_page.h"
#include "account/terms_screen.h"
#include "page_fixture.h"

namespace {

// The cards of `page` named with `prefix`, top to bottom as laid out.
QList<QWidget*> cardsInOrder(QWidget* page, const QString& prefix) {
    QList<QWidget*> cards;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->objectName().startsWith(prefix)) cards.append(w);
    std::sort(cards.begin(), cards.end(), [page](QWidget* a, QWidget* b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    return cards;
}

}  // namespace

using TermsTest = PageTest;

TEST_F(TermsTest, ShowsTwelveSectionsInOrderInEveryLanguage) {
    const QStringList ids = {"welcome",   "account", "balance",  "deposit", "cards",   "bundles",
                             "transfers", "refunds", "security", "conduct", "changes", "contact"};
    for (const QString lang : {"en", "ar"}) {
        setLanguage(lang);
        auto* page = open<TermsScreen>();
        const QList<QWidget*> cards = cardsInOrder(page, QStringLiteral("terms_section_"));
        ASSERT_EQ(cards.size(), 12) << lang.toStdString();
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(cards[i]->objectName(), QStringLiteral("terms_section_") + ids[i]);
            auto* title = cards[i]->findChild<QLabel*>(QStringLiteral("section_title"));
            auto* body = cards[i]->findChild<QLabel*>(QStringLiteral("section_body"));
            EXPECT_EQ(title->text(), AppLanguage::translate("terms_" + ids[i] + "_t"));
            EXPECT_EQ(InfoText::shownText(body), AppLanguage::translate("terms_" + ids[i] + "_b"));
            EXPECT_FALSE(title->text().startsWith(QStringLiteral("terms_"))) << "untranslated";
        }
        // The header comes first, the closing line last.
        const int headerY = page->findChild<QWidget*>("terms_header")->mapTo(page, QPoint()).y();
        const int footerY = page->findChild<QWidget*>("terms_footer")->mapTo(page, QPoint()).y();
        EXPECT_LT(headerY, cards.first()->mapTo(page, QPoint()).y());
        EXPECT_GT(footerY, cards.last()->mapTo(page, QPoint()).y());
        nav->pop();
        settle();
    }
}

TEST_F(TermsTest, TheContactSectionNamesTheSupportAddresses) {
    auto* page = open<TermsScreen>();
    auto* body =
        page->findChild<QWidget*>("terms_section_contact")->findChild<QLabel*>(QStringLiteral("section_body"));
    const QString text = InfoText::shownText(body);
    EXPECT_FALSE(text.contains(QLatin1Char('@') + QStringLiteral("SUPPORT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1Char('@')));
}

TEST_F(TermsTest, BackArrowAndEscapeLeave) {
    auto* page = open<TermsScreen>();
    auto* back = page->findChild<QWidget*>(QStringLiteral("info_back"));
    ASSERT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(nav->depth(), 1);
    open<TermsScreen>();
    QTest::keyClick(nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(nav->depth(), 1);
}
