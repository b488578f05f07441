// The gift history page as the user meets it: always the received tab
// first, its New marks and count, the code only for the friend, and the
// tabs and the copy from the keyboard.
#include "wallet/gift_history_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "theme/decorations.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clipboard.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/kept_fade_effect.h"
#include "toolkit/text_direction.h"
#include "wallet/gift_history_model.h"

namespace {

QString tr(TextKey k) { return AppLanguage::translate(k); }

// Signs in, opens the window and cans one history answer before each test; the tests then push the
// page with `open()` and read it through object names.
class GiftHistoryScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        // A fatal assertion only returns from the function it is in, so the wrapper is needed to
        // stop this set-up too when the base's set-up or the sign-in has failed.
        ASSERT_NO_FATAL_FAILURE(ScreenFixture<>::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        openWindow(homePage(), true);
        // The data is chosen for what it leaves out or has too much of. The second received gift
        // has no status, date or code, so it must show the done words, an empty date, no New mark
        // and no code box. The sent gift does carry a code and a date after the mark, so their
        // absence on the sent tab is the page's doing and not a gap in the answer.
        backend.on(
            QStringLiteral("gift_history"),
            fake::Reply::json({{"success", true},
                               {"received", Json::array({{{"status", "refunded"},
                                                          {"product_name", "iTunes 10"},
                                                          {"name", "Sara Ali"},
                                                          {"created_at", "2026-01-10 09:00:01"},
                                                          {"code", "ITUN-4821-7730"},
                                                          {"message", "Happy birthday!"},
                                                          {"price", 10}},
                                                         {{"product_name", "PUBG 60 UC"}, {"name", "Omar"}}})},
                               {"sent", Json::array({{{"status", "refunded"},
                                                      {"product_name", "Zain 5"},
                                                      {"name", "Omar Khaled"},
                                                      {"code", "SECRET-OF-OMAR"},
                                                      {"created_at", "2026-02-01 10:00:00"}}})}}));
    }
    // The mark lies one second before the first received gift, which makes that gift the single
    // new one. The wait is checked with EXPECT because ASSERT can't be used in a function that
    // returns a value; a load that never ends therefore fails here, but the test body still goes
    // on.
    GiftHistoryScreen* open(bool startOnSent) {
        auto* page = new GiftHistoryScreen(QStringLiteral("2026-01-10 09:00:00"), startOnSent);
        nav->push(page);
        EXPECT_TRUE(spinUntil([&] { return !page->model()->isLoading(); }));
        settle();
        return page;
    }
    // Labels hidden within `root` are skipped, so an empty list means that nothing of that name is
    // shown, whether the label is hidden or was never made. `isVisibleTo` asks about visibility
    // relative to `root` and does not need the window itself to be on screen.
    static QStringList texts(QWidget* root, const char* name) {
        QStringList out;
        for (QLabel* l : root->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisibleTo(root)) out << l->text();
        return out;
    }
};

TEST_F(GiftHistoryScreenTest, ItOpensOnReceivedWithTheNewMarkTheCountAndTheCode) {
    // Both values must give the same page: even when asked to start on sent, it opens on received.
    for (bool startOnSent : {false, true}) {
        SCOPED_TRACE(startOnSent);
        GiftHistoryScreen* page = open(startOnSent);
        EXPECT_FALSE(page->model()->onSent());
        EXPECT_EQ(texts(page, "gift_product"), (QStringList{"iTunes 10", "PUBG 60 UC"}));
        EXPECT_EQ(texts(page, "gift_new_text"), QStringList{tr(Tk::badge_new)});
        EXPECT_EQ(texts(page, "gift_tab_received_count_text"), QStringList{"1"});
        // The sent tab has no count although its gift is later than the mark.
        EXPECT_EQ(texts(page, "gift_tab_sent_count_text"), QStringList{});
        // The first gift's "refunded" reads as cancelled on this side; the second has no status
        // and reads as done.
        EXPECT_EQ(texts(page, "gift_status_text"),
                  (QStringList{tr(Tk::gift_state_cancelled), tr(Tk::gift_state_done)}));
        // The name is isolated from the words before it, so that a name in one writing direction
        // can't reorder a sentence in the other.
        EXPECT_EQ(texts(page, "gift_who"),
                  (QStringList{tr(Tk::gift_from) + " " + TextDirection::isolate("Sara Ali"),
                               tr(Tk::gift_from) + " " + TextDirection::isolate("Omar")}));
        EXPECT_EQ(texts(page, "gift_code_text"), QStringList{"ITUN-4821-7730"});
        EXPECT_EQ(texts(page, "gift_message_text"), QStringList{"Happy birthday!"});
        // The undated card still has its date label, only with no text in it; were the label
        // hidden, `texts()` would skip it and index 1 would be past the end.
        EXPECT_EQ(texts(page, "gift_date")[1], QString()) << "no created_at, no date";
        // The page is popped before the next round opens another one.
        nav->pop();
        settle();
    }
}

// The cards that show first rise one after another, each waiting by its
// place, also when the list is built after the page is laid out.
TEST_F(GiftHistoryScreenTest, TheFirstCardsRiseOneAfterAnother) {
    // Switched on before the page opens, so that the cards are built with animations running.
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    GiftHistoryScreen* page = open(false);
    // Reads the delays from top to bottom. The rows are sorted by their y because `findChildren`
    // follows the order of the object tree, which need not be the order on the page. Only direct
    // children are taken, so a fade nested inside a card is not counted as a row.
    const auto delays = [&] {
        std::vector<std::pair<int, int>> byPlace;
        for (FadeInUp* row : named(page, "gift_history_list")->findChildren<FadeInUp*>(Qt::FindDirectChildrenOnly))
            byPlace.emplace_back(row->y(), row->delayMs());
        std::sort(byPlace.begin(), byPlace.end());
        std::vector<int> out;
        for (const auto& [y, delay] : byPlace) out.push_back(delay);
        return out;
    };
    // The top card starts at once and the second one step later.
    EXPECT_EQ(delays(), (std::vector<int>{0, FadeInUp::kStaggerMs}));
    click(named(page, "gift_tab_sent"));
    // The new list starts its own count: its single card waits 0 ms and does not carry on from the
    // two received cards.
    EXPECT_EQ(delays(), std::vector<int>{0});
    click(named(page, "gift_tab_received"));
    // Coming back gives the received cards their delays from 0 again.
    EXPECT_EQ(delays(), (std::vector<int>{0, FadeInUp::kStaggerMs}));
}

// A card with its code (a selectable document) is painted once while it
// fades in: a paint that asked for another would render it again.
TEST_F(GiftHistoryScreenTest, ACardWithItsCodeIsRenderedOnceAsItRises) {
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    GiftHistoryScreen* page = open(false);
    QWidget* code = named(page, "gift_code");
    ASSERT_NE(code, nullptr);
    FadeInUp* row = nullptr;
    // Climbs from the code box to the nearest `FadeInUp` around it, which is the row whose fade is
    // being watched.
    for (QWidget* w = code; w && !row; w = w->parentWidget()) row = qobject_cast<FadeInUp*>(w);
    ASSERT_NE(row, nullptr);
    // Held in a QPointer because the effect may be deleted while the test still looks at it; the
    // pointer then turns null and the checks below say so instead of reading freed memory.
    QPointer<KeptFadeEffect> fade = qobject_cast<KeptFadeEffect*>(row->child()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    // One frame by hand: the test clock moves 16 ms and the ticker is told, so the fade advances
    // by these calls and not by real time.
    const auto frame = [&] {
        clock.advance(16);
        FrameTicker::tickForTesting();
    };
    frame();
    // The count means something only once a first paint has happened, so this waits for it before
    // looking for a second.
    ASSERT_TRUE(spinUntil([&] { return fade && fade->renders() > 0; }));
    // Whatever that paint asked for runs now, with no step of the fade.
    settle();
    // Settling after each frame lets any repaint that was asked for really run, which would raise
    // the count. The loop ends at half way because the effect has to be there still when its
    // renders are read.
    while (fade && row->progress() < 0.5) {
        frame();
        settle();
    }
    ASSERT_NE(fade, nullptr) << "still rising";
    // Half the rise has gone by with a number of frames, and they all used the picture from the
    // first render.
    EXPECT_EQ(fade->renders(), 1);
}

TEST_F(GiftHistoryScreenTest, TheSentTabFromTheKeyboardShowsNoCodeAndItsOwnWords) {
    GiftHistoryScreen* page = open(false);
    QWidget* sent = named(page, "gift_tab_sent");
    ASSERT_NE(sent, nullptr);
    sent->setFocus();
    // The tab is reached by focus and Space here and by Return further down, so both keys are
    // covered without a mouse.
    QTest::keyClick(sent, Qt::Key_Space);
    settle();
    EXPECT_TRUE(page->model()->onSent());
    EXPECT_EQ(texts(page, "gift_product"), QStringList{"Zain 5"});
    // The same "refunded" that the received tab shows as cancelled.
    EXPECT_EQ(texts(page, "gift_status_text"), QStringList{tr(Tk::gift_state_refunded)});
    EXPECT_EQ(texts(page, "gift_who"), QStringList{tr(Tk::gift_to) + " " + TextDirection::isolate("Omar Khaled")});
    // The sent gift in the canned answer does have a code, so the page itself must leave it out.
    EXPECT_EQ(named(page, "gift_code"), nullptr) << "the sender never sees the friend's code";
    EXPECT_TRUE(texts(page, "gift_new_text").isEmpty());
    // Looking at the other tab is not the same as having seen the new gifts, so the received tab
    // keeps its 1.
    EXPECT_EQ(texts(page, "gift_tab_received_count_text"), QStringList{"1"}) << "the count stays";

    QWidget* received = named(page, "gift_tab_received");
    received->setFocus();
    QTest::keyClick(received, Qt::Key_Return);
    settle();
    EXPECT_FALSE(page->model()->onSent());
    // Searched for only after the switch back, as no such widget existed while the sent tab was
    // showing.
    QWidget* code = named(page, "gift_code");
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // Return on the focused code box copies the code, with the text exactly as it is shown.
    QTest::keyClick(code, Qt::Key_Return);
    settle();
    EXPECT_EQ(Clipboard::text(), QStringLiteral("ITUN-4821-7730"));
}

TEST_F(GiftHistoryScreenTest, AFailureShowsInTheEmptyCardOfTheTab) {
    // Set before the page opens, this answer takes the place of the one from the set-up for the
    // page's first load.
    backend.on(QStringLiteral("gift_history"), fake::Reply::json({{"success", false}, {"message", "Busy"}}));
    GiftHistoryScreen* page = open(false);
    ASSERT_NE(named(page, "gift_history_empty"), nullptr);
    QStringList all;
    // The texts of all labels in the card are gathered, so the check holds wherever in the card
    // the message stands.
    for (QLabel* l : named(page, "gift_history_empty")->findChildren<QLabel*>()) all << l->text();
    EXPECT_TRUE(all.contains(QStringLiteral("Busy"))) << all.join(u'|').toStdString();
}

// The tabs change their looks over 220 ms on the animation clock: the
// chosen tab's box fades in (half its alpha at 110 ms) and the one left fades
// out; the chosen tab's shadow is blurred, fading below its box rather than
// stopping at an edge.
TEST_F(GiftHistoryScreenTest, TheTabsChangeOver220MsAndTheChosenOnesShadowIsBlurred) {
    // The page opens before animations are switched on, so the measurements start from tabs at
    // rest: one box fully there, the other not at all.
    GiftHistoryScreen* page = open(false);
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    QWidget* received = named(page, "gift_tab_received");
    QWidget* sent = named(page, "gift_tab_sent");
    QWidget* bar = named(page, "gift_tabs");
    // The tab alone, over nothing.
    const auto alpha = [](QWidget* tab) {
        // The image starts fully transparent and the tab is rendered without its window
        // background, so the alpha read back comes from what the tab itself paints. The point lies
        // near the left edge at half height.
        QImage img(tab->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        tab->render(&img, {}, {}, QWidget::DrawChildren);
        return img.pixelColor(8, tab->height() / 2).alphaF();
    };
    // Moves the clock in steps of 10 ms with a tick after each, as frames would come, so
    // `run(110)` is eleven ticks and not one jump.
    const auto run = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 10) {
            clock.advance(10);
            FrameTicker::tickForTesting();
        }
    };
    EXPECT_EQ(alpha(received), 1.0);
    EXPECT_EQ(alpha(sent), 0.0);

    // How much darker than the bar's own fill the bar is, `below` pixels
    // under the chosen tab's box.
    const auto shade = [&](QWidget* tab, int below) {
        // The grab is in device pixels while the points are in widget coordinates, hence the
        // factor on both. The result is the bar's fill minus the point under the tab, summed over
        // red, green and blue: with 750 for the fill and 735 for the point it is 15, and 0 means
        // no shadow there.
        const QImage img = bar->grab().toImage();
        const int dpr = int(bar->devicePixelRatioF());
        const QPoint under = tab->mapTo(bar, QPoint(tab->width() / 2, tab->height() - 2 + below));
        const QPoint far(bar->width() / 2, 1);  // the gap between the tabs, at the bar's edge
        const QColor a = img.pixelColor(far.x() * dpr, far.y() * dpr), b = img.pixelColor(under * dpr);
        return (a.red() + a.green() + a.blue()) - (b.red() + b.green() + b.blue());
    };
    // Three depths under the same box tell a blur from a hard edge: the shade must fall from 1 to
    // 3 to 5 pixels and still be above 0 at the last.
    const int near = shade(received, 1), mid = shade(received, 3), edge = shade(received, 5);
    EXPECT_GT(near, mid);
    EXPECT_GT(mid, edge);
    EXPECT_GT(edge, 0);
    // The tab that is not chosen casts nothing; this is also what the tab being left has to come
    // to at the end.
    EXPECT_EQ(shade(sent, 3), 0);

    click(sent);
    ASSERT_TRUE(page->model()->onSent());
    // Half of 220 ms, so both boxes must be near half their alpha, one on its way in and the other
    // on its way out.
    run(110);
    EXPECT_NEAR(alpha(sent), 0.5, 0.06);
    EXPECT_NEAR(alpha(received), 0.5, 0.06);
    // Now 210 ms in all: the change must not be over yet.
    run(100);
    EXPECT_LT(alpha(sent), 1.0);
    // Now 230 ms in all, past the 220, so both boxes must have arrived exactly and not just
    // nearly.
    run(20);
    EXPECT_EQ(alpha(sent), 1.0);
    EXPECT_EQ(alpha(received), 0.0);
    // The shadow goes with the choice: the newly chosen tab has the very shade that was measured
    // under the other one at the same depth, and the other has none.
    EXPECT_EQ(shade(sent, 3), mid);
    EXPECT_EQ(shade(received, 3), 0);
}

}  // namespace
