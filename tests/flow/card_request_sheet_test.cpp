#include "theme/card_request_sheet.h"

#include <QPushButton>

#include "flow_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/esim_panel.h"
#include "theme/pos_print_button.h"
#include "toolkit/clipboard.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/snack_bar.h"

namespace {

Json answer(const char* status, const char* code = "", const char* note = "") {
    return {{"success", true}, {"request", {{"status", status}, {"code", code}, {"admin_note", note}}}};
}

class CardRequestTest : public FlowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FlowTest::SetUp()); }
    void TearDown() override {
        PosPrintHook::set(nullptr);
        closed.reset();
        FlowTest::TearDown();
    }

    void open() {
        closed = watchDone(showCardRequestSheet(nav->currentWidget(), QStringLiteral("$5.00"),
                                                QStringLiteral("games"), QStringLiteral("Game Card 5"), 42));
        sheet = qobject_cast<CardRequestSheet*>(nav->currentWidget());
        ASSERT_TRUE(sheet);
    }
    // Moves time on a second at a time, as the timers would see it.
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
        }
    }
    bool checking() const { return sheet && sheet->waitingForAnswer(); }
    int polls = 0;

    QString text(const char* name) const {
        auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    template <class W = QWidget>
    W* shown(const char* name) const {
        auto* w = sheet->findChild<W*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(sheet) ? w : nullptr;
    }
    // The sheet is as tall as its content, or as the window lets it be.
    bool fitsContent() const {
        settle();
        const int want = std::min(sheet->heightForWidth(sheet->width()), nav->height() * 3 / 4);
        return sheet->height() >= want;
    }
    QString buttonText() const { return sheet->findChild<QPushButton*>(QStringLiteral("creq_button"))->text(); }

    FakeHaptics haptics;
    FakeClipboard clipboard;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
    QPointer<CardRequestSheet> sheet;
    std::shared_ptr<bool> closed;
};

TEST(CardRequestClock, ShowsMinutesAndSecondsWithTwoDigitsOrMore) {
    struct Case {
        int seconds;
        const char* want;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{9, "00:09"}, Case{75, "01:15"}, Case{5999, "99:59"},
                          Case{6000, "100:00"}, Case{-3, "00:00"}})
        EXPECT_EQ(CardRequestSheet::clockText(c.seconds), c.want) << c.seconds;
}

TEST_F(CardRequestTest, WaitsAFullPeriodBeforeTheFirstPollThenShowsTheCode) {
    backend.on("card_request_status", fake::Reply::json(answer("done", "ABCD-1234")));
    open();
    EXPECT_EQ(text("creq_title"), "Your code is on its way");
    EXPECT_EQ(text("creq_name"), "Game Card 5");
    EXPECT_EQ(text("creq_price"), "$5.00");
    EXPECT_EQ(buttonText(), "Close");
    EXPECT_TRUE(fitsContent());

    seconds(4);
    EXPECT_EQ(backend.count("card_request_status"), 0);
    EXPECT_EQ(text("creq_clock"), "00:04");
    EXPECT_TRUE(shown("creq_wait_row"));

    seconds(1);
    ASSERT_TRUE(spinUntil([&] { return sheet->status() == "done"; }));
    ASSERT_EQ(backend.count("card_request_status"), 1);
    EXPECT_EQ(backend.requestsFor("card_request_status")[0].query("id"), "42");
    EXPECT_EQ(text("creq_title"), "Your code is ready");
    EXPECT_TRUE(shown("creq_code_box"));
    EXPECT_EQ(text("creq_code").remove(QChar(0x200E)), "ABCD-1234");
    EXPECT_FALSE(shown("creq_wait_row"));
    EXPECT_FALSE(shown("creq_info"));
    EXPECT_FALSE(shown("esim_panel"));
    EXPECT_TRUE(shown("pos_print"));
    EXPECT_EQ(buttonText(), "OK");
    EXPECT_EQ(haptics.count(HapticKind::MediumImpact), 1);

    // Neither the clock nor the polls go on.
    seconds(20);
    EXPECT_EQ(backend.count("card_request_status"), 1);
    EXPECT_EQ(sheet->elapsed(), 5);
}

TEST_F(CardRequestTest, FailedPollsKeepWaitingAndTheClockCounts) {
    backend.on("card_request_status", fake::Reply::json({{"success", false}, {"message", "busy"}}));
    open();
    for (int i = 0; i < 15; ++i) {
        seconds(5);
        ASSERT_TRUE(spinUntil([&] { return backend.count("card_request_status") == i + 1 && !checking(); }));
    }
    EXPECT_EQ(text("creq_clock"), "01:15");
    EXPECT_EQ(sheet->status(), "pending");
    EXPECT_EQ(text("creq_title"), "Your code is on its way");
}

TEST_F(CardRequestTest, EachOutcomeShowsItsOwnParts) {
    struct Case {
        Json answer;
        const char* title;
        bool codeBox, esim, print, waitRow;
        const char* info;  // nullptr: no note box
        const char* button;
    };
    const QString refund = AppLanguage::translate(Tk::creq_refunded_body);
    const std::string refundText = refund.toStdString();
    const std::string refundNote = refundText + "\nOut of stock";
    const std::string wait = AppLanguage::translate(Tk::creq_wait_body).toStdString();
    const Case cases[] = {
        {answer("done"), "Your code is ready", true, false, false, false, nullptr, "OK"},
        {answer("done", " lpa:1$smdp.example$ACT-1"), "Your code is ready", true, true, true, false, nullptr,
         "OK"},
        {answer("refunded"), "Your money is back", false, false, false, false, refundText.c_str(), "OK"},
        {answer("refunded", "", "Out of stock"), "Your money is back", false, false, false, false,
         refundNote.c_str(), "OK"},
        {answer("cancelled"), "Your code is on its way", false, false, false, true, wait.c_str(), "Close"},
        {{{"success", true}, {"request", {{"status", 7}}}},
         "Your code is on its way",
         false,
         false,
         false,
         true,
         wait.c_str(),
         "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        backend.on("card_request_status", fake::Reply::json(c.answer));
        open();
        polls = backend.count("card_request_status");
        seconds(5);
        ASSERT_TRUE(spinUntil([&] { return sheet->status() != "pending"; }));
        EXPECT_EQ(text("creq_title"), c.title);
        EXPECT_EQ(bool(shown("creq_code_box")), c.codeBox);
        EXPECT_EQ(bool(shown("esim_panel")), c.esim);
        EXPECT_EQ(bool(shown("pos_print")), c.print);
        EXPECT_EQ(bool(shown("creq_wait_row")), c.waitRow);
        if (c.info) {
            EXPECT_EQ(text("creq_info_text"), c.info);
        } else {
            EXPECT_FALSE(shown("creq_info"));
        }
        EXPECT_EQ(buttonText(), c.button);
        EXPECT_TRUE(fitsContent());
        // Any end stops the polls and freezes the clock.
        seconds(10);
        EXPECT_EQ(backend.count("card_request_status"), polls + 1);
        EXPECT_EQ(sheet->elapsed(), 5);
        MouseClicks::click(sheet->findChild<QPushButton*>(QStringLiteral("creq_button")));
        ASSERT_TRUE(spinUntil([&] { return *closed; }));
        settle();
    }
}

TEST_F(CardRequestTest, APollIsSkippedWhileTheLastOneWaitsSoAnswersCannotCross) {
    // The first question takes longer than a period to answer "pending";
    // every later one answers "done" at once.
    backend.once("card_request_status", fake::Reply::json(answer("pending")).delayed(600));
    backend.on("card_request_status", fake::Reply::json(answer("done", "CODE-9")));
    open();
    seconds(5);
    ASSERT_TRUE(spinUntil([&] { return backend.count("card_request_status") == 1; }));
    seconds(5);  // the second poll's moment comes while the first still waits
    EXPECT_EQ(backend.count("card_request_status"), 1);
    ASSERT_TRUE(spinUntil([&] { return !checking(); }, 10000));
    EXPECT_EQ(sheet->status(), "pending");

    seconds(5);
    ASSERT_TRUE(spinUntil([&] { return sheet->status() == "done"; }));
    EXPECT_EQ(sheet->code(), "CODE-9");
    EXPECT_EQ(backend.count("card_request_status"), 2);
}

TEST_F(CardRequestTest, AnAnswerAfterTheSheetClosedChangesNothing) {
    backend.on("card_request_status", fake::Reply::json(answer("done", "LATE")).delayed(300));
    open();
    seconds(5);
    ASSERT_TRUE(spinUntil([&] { return backend.count("card_request_status") == 1; }));
    nav->pop();
    ASSERT_TRUE(spinUntil([&] { return *closed; }));
    settle();
    EXPECT_FALSE(sheet);
    EXPECT_TRUE(spinUntil([&] { return haptics.count(HapticKind::MediumImpact) > 0; }, 800) == false);
    seconds(10);
    EXPECT_EQ(backend.count("card_request_status"), 1);
}

TEST_F(CardRequestTest, TheCodeBoxCopiesTheCodeAndPrintsTheDeliveredCard) {
    QList<Json> printed;
    QString total;
    PosPrintHook::set([&](QWidget*, QList<Json> cards, QString t, QString) -> QCoro::Task<> {
        printed = cards;
        total = t;
        co_return;
    });
    backend.on("card_request_status", fake::Reply::json(answer("done", "ABCD-1234")));
    open();
    seconds(5);
    ASSERT_TRUE(spinUntil([&] { return sheet->status() == "done"; }));

    auto* box = shown("creq_code_box");
    ASSERT_TRUE(box);
    for (QWidget* target : {static_cast<QWidget*>(box), static_cast<QWidget*>(shown<QLabel>("creq_code")),
                            static_cast<QWidget*>(shown<QLabel>("creq_copy"))}) {
        clipboard.value.clear();
        MouseClicks::click(target, QPoint(3, 3));
        EXPECT_EQ(clipboard.value, "ABCD-1234") << target->objectName().toStdString();
    }
    EXPECT_EQ(haptics.count(HapticKind::SelectionClick), 3);
    QWidget* bar = nav->snackBars()->current();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("snack_bar_text"))->text(), "Code copied");

    MouseClicks::click(sheet->findChild<QPushButton*>(QStringLiteral("pos_print_button")));
    ASSERT_TRUE(spinUntil([&] { return !printed.isEmpty(); }));
    EXPECT_EQ(printed[0].dump(),
              R"({"name":"Game Card 5","category":"games","secret_code":"ABCD-1234","status":"DELIVERED"})");
    EXPECT_EQ(total, "$5.00");
}

}  // namespace
