#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "flow_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/step_flow_page.h"
#include "theme/tovira_theme.h"

namespace {

// A money screen in miniature: it keeps the step and the busy flag and
// hands the page a new configuration whenever they change.
struct Flow {
    int steps = 3;
    int index = 0;
    bool busy = false;
    int backs = 0;
    int nexts = 0;
    bool withNext = true;
    QPointer<StepFlowPage> page;

    StepFlowConfig config() {
        StepFlowConfig c;
        c.title = QStringLiteral("Send money");
        for (int i = 0; i < steps; ++i)
            c.steps.push_back({QStringLiteral("Step %1").arg(i), Glyph::Person, bodies.value(i)});
        c.index = index;
        c.busy = busy;
        if (withNext) c.onNext = [this] { ++nexts; };
        c.onBack = [this] { ++backs; };
        return c;
    }
    void update() { page->setConfig(config()); }
    QList<QWidget*> bodies;
};

class StepFlowTest : public FlowTest {
protected:
    StepFlowPage* open(Flow& f) {
        for (int i = 0; i < f.steps; ++i) f.bodies.append(new QLabel(QStringLiteral("body %1").arg(i)));
        f.page = new StepFlowPage(f.config());
        nav->push(f.page);
        settle();
        return f.page;
    }
    void escape() {
        QTest::keyClick(nav->currentWidget(), Qt::Key_Escape);
        settle();
    }
};

TEST_F(StepFlowTest, BackAndCloseFollowTheStepAndTheBusyFlag) {
    const struct {
        int index;
        bool busy;
        bool closes;
        int backs;
    } cases[] = {
        {0, false, true, 0},   // first step: back closes the page
        {0, true, false, 0},   // a request runs: nothing happens
        {2, false, false, 1},  // later step: back runs onBack, never closes
        {2, true, false, 0},
    };
    for (const auto& c : cases) {
        for (const bool byKey : {true, false}) {
            Flow f;
            f.index = c.index;
            f.busy = c.busy;
            StepFlowPage* page = open(f);
            if (byKey) {
                escape();
            } else {
                // The top-left button: a cross at the first step, an arrow later.
                QToolButton* leading = page->leadingButton();
                EXPECT_EQ(leading->isEnabled(), !c.busy);
                MouseClicks::click(leading);
                settle();
            }
            const std::string what =
                "index " + std::to_string(c.index) + (c.busy ? " busy" : "") + (byKey ? " by key" : " by button");
            EXPECT_EQ(f.page.isNull(), c.closes) << what;
            EXPECT_EQ(f.backs, c.backs) << what;
            if (f.page) {
                nav->pop();
                settle();
            }
        }
    }
}

TEST_F(StepFlowTest, TheBottomBackButtonAndTheMainButtonStopWhileBusy) {
    Flow f;
    f.index = 1;
    StepFlowPage* page = open(f);
    ASSERT_TRUE(page->backButton()->isVisible());
    MouseClicks::click(page->backButton());
    MouseClicks::click(page->nextButton());
    EXPECT_EQ(f.backs, 1);
    EXPECT_EQ(f.nexts, 1);
    f.busy = true;
    f.update();
    MouseClicks::click(page->backButton());
    MouseClicks::click(page->nextButton());
    EXPECT_EQ(f.backs, 1);
    EXPECT_EQ(f.nexts, 1);
    EXPECT_TRUE(page->nextButton()->isBusy());
    EXPECT_EQ(page->nextButton()->opacity(), 1.0);
}

TEST_F(StepFlowTest, AOneStepFlowHasOneFullSegmentACrossAndConfirm) {
    Flow f;
    f.steps = 1;
    StepFlowPage* page = open(f);
    EXPECT_EQ(page->progress()->count(), 1);
    EXPECT_EQ(page->progress()->segmentColor(0), ToviraTheme::purple());
    EXPECT_FALSE(page->backButton()->isVisible());
    EXPECT_EQ(page->nextButton()->text(), AppLanguage::translate(Tk::confirm_btn));
    EXPECT_EQ(page->nextButton()->glyph(), Glyph::Check);
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("flow_step_0"));
}

TEST_F(StepFlowTest, TheHeadingCountsStepsAndTheBodyFollowsTheIndex) {
    Flow f;
    f.steps = 4;
    f.index = 2;
    StepFlowPage* page = open(f);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("flow_step_of"))->text(),
              AppLanguage::translate(Tk::flow_step_of)
                  .replace(QStringLiteral("{n}"), QStringLiteral("3"))
                  .replace(QStringLiteral("{m}"), QStringLiteral("4")));
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("flow_step_2"));
    EXPECT_TRUE(f.bodies[2]->isVisible());
    EXPECT_FALSE(f.bodies[1]->isVisible());
    // Segments up to the current one are full, the rest faint.
    EXPECT_EQ(page->progress()->segmentColor(2).alpha(), 255);
    EXPECT_LT(page->progress()->segmentColor(3).alpha(), 60);
    EXPECT_EQ(page->nextButton()->text(), AppLanguage::translate(Tk::flow_next));

    f.index = 3;
    f.update();
    settle();
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("flow_step_3"));
    EXPECT_EQ(page->nextButton()->text(), AppLanguage::translate(Tk::confirm_btn));

    // An error shows under the current step only.
    StepFlowConfig c = f.config();
    c.error = QStringLiteral("Too much");
    page->setConfig(c);
    auto* notice = page->currentBody()->findChild<FlowNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Too much"));
}

TEST_F(StepFlowTest, WithoutAnActionTheMainButtonIsHalfFadedAndIgnoresTaps) {
    Flow f;
    f.withNext = false;
    StepFlowPage* page = open(f);
    EXPECT_EQ(page->nextButton()->opacity(), 0.5);
    MouseClicks::click(page->nextButton());
    EXPECT_EQ(f.nexts, 0);
}

TEST_F(StepFlowTest, QuickAmountChipsFollowTheTypedWholeNumber) {
    auto* field = new QLineEdit;
    FlowAmountInput input(field, {5000, 10000, 25000}, new QWidget, QStringLiteral("payout_amount"));
    input.show();
    EXPECT_EQ(field->objectName(), QStringLiteral("payout_amount"));
    EXPECT_FALSE(input.selectedAmount());
    field->setText(QStringLiteral("25,000"));
    EXPECT_EQ(input.selectedAmount(), 25000);
    MouseClicks::click(input.chip(5000));
    EXPECT_EQ(field->text(), QStringLiteral("5,000"));
    EXPECT_EQ(input.selectedAmount(), 5000);
    field->clear();
    EXPECT_FALSE(input.selectedAmount());

    EXPECT_EQ(FlowAmountInput::typedWhole(QStringLiteral("25,000")), 25000);
    EXPECT_EQ(FlowAmountInput::typedWhole(QStringLiteral("25,000.5")), 0);
    EXPECT_EQ(FlowAmountInput::typedWhole(QStringLiteral("abc")), 0);
    EXPECT_EQ(FlowAmountInput::commas(1234567.6), QStringLiteral("1,234,568"));
    EXPECT_EQ(FlowAmountInput::commas(-1234), QStringLiteral("-1,234"));
    EXPECT_EQ(FlowAmountInput::commas(999), QStringLiteral("999"));
    EXPECT_EQ(FlowAmountInput::commas(2.5), QStringLiteral("3"));

    FlowAmountInput bareInput(new QLineEdit, {}, new QWidget);
    EXPECT_TRUE(bareInput.findChildren<QAbstractButton*>().isEmpty());
}

TEST_F(StepFlowTest, ReviewSkipsBlankRowsWithoutALeadingDivider) {
    FlowReview review({{QStringLiteral("To"), QStringLiteral("  ")},
                       {QStringLiteral("Amount"), QStringLiteral("25,000 IQD"), true, true},
                       {QStringLiteral("Note"), QString()},
                       {QStringLiteral("Fee"), QStringLiteral("No fee")}});
    const auto shown = review.shownRows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].label, QStringLiteral("Amount"));
    EXPECT_EQ(shown[1].label, QStringLiteral("Fee"));
    ASSERT_EQ(review.dividers().size(), 2);
    EXPECT_EQ(review.dividers()[0], nullptr);
    EXPECT_NE(review.dividers()[1], nullptr);
    auto* first = review.entries()[0]->findChild<QLabel*>(QStringLiteral("flow_row_value"));
    EXPECT_EQ(bare(first->text()), QStringLiteral("25,000 IQD"));

    // A header is the first entry; the first row then gets a divider.
    FlowReview withHeader({{QStringLiteral("Amount"), QStringLiteral("1")}}, new QLabel(QStringLiteral("head")));
    ASSERT_EQ(withHeader.dividers().size(), 2);
    EXPECT_EQ(withHeader.dividers()[0], nullptr);
    EXPECT_NE(withHeader.dividers()[1], nullptr);
}

TEST_F(StepFlowTest, HistoryButtonAndSheet) {
    int presses = 0;
    FlowHistoryButton button([&] { ++presses; }, 0);
    EXPECT_FALSE(button.showsBadge());
    EXPECT_EQ(button.toolTip(), AppLanguage::translate(Tk::flow_history));
    button.show();
    MouseClicks::click(&button);
    EXPECT_EQ(presses, 1);
    button.setCount(3);
    EXPECT_TRUE(button.showsBadge());

    QList<QWidget*> rows;
    auto done = watchDone(showFlowHistory(
        nav->currentWidget(), [&rows](QWidget*) { return rows; }, QStringLiteral("My deposits")));
    settle();
    auto* sheet = nav->findChild<FlowHistorySheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("flow_history_title"))->text(),
              QStringLiteral("My deposits"));
    auto* none = sheet->findChild<QLabel*>(QStringLiteral("flow_nothing_yet"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), AppLanguage::translate(Tk::flow_nothing_yet));
    // The list follows the caller's data when the sheet is drawn again.
    rows = {new QLabel(QStringLiteral("one")), new QLabel(QStringLiteral("two"))};
    sheet->refresh();
    settle();
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("flow_nothing_yet")), nullptr);
    EXPECT_NE(sheet->findChild<FlowCard*>(), nullptr);
    escape();
    EXPECT_TRUE(*done);
}

}  // namespace
