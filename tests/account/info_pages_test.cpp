#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "account/help_screen.h"
#include "account/info_page.h"
#include "account/security_screen.h"
#include "account/terms_screen.h"
#include "core/help_content.h"
#include "core/pin_store.h"
#include "page_fixture.h"
#include "support/mouse_clicks.h"
#include "toolkit/link_opener.h"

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
    MouseClicks::click(back);
    settle();
    EXPECT_EQ(nav->depth(), 1);
    open<TermsScreen>();
    QTest::keyClick(nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(nav->depth(), 1);
}

using SecurityTest = PageTest;

TEST_F(SecurityTest, ThePinCardFollowsThePinState) {
    struct Case {
        const char* name;
        bool set;
        bool turnedOff;
        TextKey shown;
    };
    const Case cases[] = {
        {"no PIN yet", false, false, Tk::sec_pin_off},
        {"PIN on", true, false, Tk::sec_pin_on},
        {"PIN turned off", true, true, Tk::sec_pin_off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitFor(PinStore::clearPin()).ok());
        if (c.set) {
            ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok());
        }
        if (c.turnedOff) {
            ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        }
        auto* page = open<SecurityScreen>();
        EXPECT_EQ(page->findChild<QLabel*>("sec_pin_text")->text(), AppLanguage::translate(c.shown));
        nav->pop();
        settle();
    }
}

TEST_F(SecurityTest, TheHeaderCountsThePointsInEachLanguage) {
    for (const QString lang : {"en", "ar"}) {
        setLanguage(lang);
        auto* page = open<SecurityScreen>();
        const auto [points, tips] = securityPoints(lang);
        ASSERT_EQ(points.size(), 9);
        EXPECT_EQ(page->barCount(), 9);
        const QString sub = page->findChild<QLabel*>("sec_hero_sub")->text();
        EXPECT_TRUE(sub.contains(QLatin1Char('9'))) << sub.toStdString();
        EXPECT_FALSE(sub.contains(QStringLiteral("{n}")));
        const QList<QLabel*> titles = page->findChildren<QLabel*>("sec_point_title");
        ASSERT_EQ(titles.size(), 9);
        EXPECT_EQ(titles.first()->text(), points.first().title);
        EXPECT_EQ(page->findChildren<QLabel*>("sec_tip").size(), tips.size());
        nav->pop();
        settle();
    }
}

using HelpTest = PageTest;

namespace {

struct TopicView {
    QString title;
    bool open;
};

QList<TopicView> shownTopics(QWidget* page) {
    QList<TopicView> out;
    for (QWidget* card : cardsInOrder(page, "help_topic")) {
        if (card->objectName() != QLatin1String("help_topic") || !card->isVisible()) continue;
        out.append({card->findChild<QLabel*>("help_topic_title")->text(),
                    card->findChild<QWidget*>("help_topic_lines")->isVisible()});
    }
    return out;
}

}  // namespace

TEST_F(HelpTest, TheFilterShowsMatchingTopicsOpenAndKeepsTheContactCard) {
    auto* page = open<HelpScreen>();
    const QList<HelpTopic> all = helpTopics("en");
    ASSERT_EQ(all.size(), 12);
    QStringList withPin;
    for (const HelpTopic& t : all)
        if (HelpScreen::matches(t.title, t.lines, "pin")) withPin << t.title;
    ASSERT_FALSE(withPin.isEmpty());
    ASSERT_LT(withPin.size(), 12);

    struct Case {
        const char* query;
        QStringList titles;  // empty: every topic
        bool open;
    };
    const Case cases[] = {
        {"", {}, false},          {"   ", {}, false},    {"PIN", withPin, true},
        {" pIn ", withPin, true}, {"zqxv", {"-"}, true},
    };
    auto* search = page->findChild<QLineEdit*>("help_search");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        search->setText(c.query);
        settle();
        const QList<TopicView> shown = shownTopics(page);
        QStringList titles;
        for (const TopicView& t : shown) {
            titles << t.title;
            EXPECT_EQ(t.open, c.open) << t.title.toStdString();
        }
        if (c.titles.isEmpty()) {
            EXPECT_EQ(titles.size(), 12);
        } else if (c.titles == QStringList{"-"}) {
            EXPECT_TRUE(titles.isEmpty());
        } else {
            EXPECT_EQ(titles, c.titles);
        }
        EXPECT_EQ(page->findChild<QWidget*>("help_empty")->isVisible(), titles.isEmpty());
        EXPECT_TRUE(page->findChild<QWidget*>("help_contact")->isVisible());
    }
}

TEST_F(HelpTest, ACardRemembersItsStatePerSearchState) {
    auto* page = open<HelpScreen>();
    auto* first = cardsInOrder(page, "help_topic_head").first();
    MouseClicks::click(first);
    settle();
    EXPECT_TRUE(shownTopics(page).first().open);
    auto* search = page->findChild<QLineEdit*>("help_search");
    search->setText(shownTopics(page).first().title.left(4));
    settle();
    MouseClicks::click(cardsInOrder(page, "help_topic_head").first());  // closed while searching
    search->clear();
    settle();
    EXPECT_TRUE(shownTopics(page).first().open);
    EXPECT_FALSE(shownTopics(page)[1].open);
}

TEST_F(HelpTest, ALanguageWithoutContentShowsEnglishAndContactLinksOpen) {
    AppLanguage::localeNotifier().setValue("fr");
    auto* page = open<HelpScreen>();
    const QList<TopicView> shown = shownTopics(page);
    AppLanguage::localeNotifier().setValue("en");
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.first().title, helpTopics("en").first().title);

    FakeLinkOpener links;
    std::optional<Seam> opener;
    opener.emplace(&LinkOpener::setBackendForTesting, &links);
    MouseClicks::click(page->findChild<QWidget*>("contact_call"));
    links.accept = false;  // nothing can open it: the page stays as it is
    MouseClicks::click(page->findChild<QWidget*>("contact_whatsapp"));
    opener.reset();
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_EQ(links.opened[0].scheme(), "tel");
    EXPECT_EQ(links.opened[1].host(), "wa.me");
    EXPECT_EQ(nav->currentWidget(), page);
}
