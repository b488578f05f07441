// The New Year pages from the keyboard: where the focus starts, what Enter
// presses there, and Escape, which closes either page.
#include <QLabel>
#include <QPointer>
#include <functional>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/views/new_year_countdown.h"
#include "modes/views/new_year_lucky_gift.h"
#include "new_year_fixture.h"

namespace {

class NewYearKeysTest : public NewYearTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NewYearTest::SetUp());
        clock.setWall(moment() - 20'000);
        answerStatus(giftWaiting());
        waitFor(NewYearEvent::refresh());
        openRoot();
    }
};

struct PageCase {
    const char* name;
    std::function<void(Navigator*)> open;
    const char* focus;
    // What Enter on the focused control did: true when it closed the page.
    bool enterCloses;
};

TEST_F(NewYearKeysTest, FocusStartsOnThePagesButtonWhichEnterPressesAndEscapeCloses) {
    const PageCase cases[] = {
        {"countdown", [](Navigator* n) { NewYearCountdownScreen::pushOn(n); }, "ny_close", true},
        {"gift page", [](Navigator* n) { n->push(new LuckyGiftScreen); }, "ny_luck", false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(enter ? "Enter" : "Escape");
            c.open(nav.get());
            settle();
            QPointer<QWidget> page = nav->currentWidget();
            ASSERT_EQ(nav->depth(), 2);
            ASSERT_TRUE(spinUntil([&] { return focusIs(c.focus); })) << focusedName().toStdString();
            if (enter) {
                key(Qt::Key_Return);
                if (!c.enterCloses) {
                    // The gift spins: the page stays, with the keyboard on it.
                    auto* text = named<QLabel>(page, "ny_luck_text");
                    ASSERT_NE(text, nullptr);
                    EXPECT_EQ(text->text(), AppLanguage::translate(Tk::ny_luck_spin));
                    EXPECT_EQ(nav->currentWidget(), page.data());
                    key(Qt::Key_Escape);
                }
            } else {
                key(Qt::Key_Escape);
            }
            ASSERT_TRUE(spinUntil([&] { return page.isNull(); }));
            EXPECT_EQ(nav->depth(), 1);
            answered();
        }
    }
}

}  // namespace
