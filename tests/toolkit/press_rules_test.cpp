// How presses work everywhere: a double click is one press, Enter presses a
// focused button, and a scroll area with the keyboard focus shows it.
#include "toolkit/press_rules.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "support/mouse_clicks.h"
#include "toolkit_fixture.h"

namespace {

// A tap surface of its own, counting the presses it takes.
class Tap : public QWidget {
public:
    explicit Tap(QWidget* parent) : QWidget(parent) { setMinimumSize(80, 40); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class PressRulesTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        auto* col = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Pay"), &window);
        check = new QCheckBox(QStringLiteral("Keep"), &window);
        tap = new Tap(&window);
        plain = new Tap(&window);
        PressRules::markSinglePress(tap);
        area = new QScrollArea(&window);
        area->setWidget(new QWidget);
        area->setMinimumHeight(100);
        for (QWidget* w : std::initializer_list<QWidget*>{button, check, tap, plain, area}) col->addWidget(w);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget* frameOf(QScrollArea* a) const { return a->findChild<QWidget*>(QStringLiteral("focus_frame")); }

    QWidget window;
    QPushButton* button = nullptr;
    QCheckBox* check = nullptr;
    Tap* tap = nullptr;
    Tap* plain = nullptr;
    QScrollArea* area = nullptr;
    int clicks = 0;
};

TEST_F(PressRulesTest, ADoubleClickIsOnePressAndTwoClicksApartAreTwo) {
    MouseClicks::firstClick(button);
    MouseClicks::click(button, 35);
    EXPECT_EQ(clicks, 1) << "the second click of a double click";
    MouseClicks::click(button, QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(clicks, 2);

    MouseClicks::firstClick(tap);
    MouseClicks::click(tap, 35);
    EXPECT_EQ(tap->presses, 1) << "a marked tap surface";
    MouseClicks::firstClick(plain);
    MouseClicks::click(plain, 35);
    EXPECT_EQ(plain->presses, 2) << "other widgets keep their double clicks";
}

// The first click of a double click opened a dialog over the button: the
// second, meant for the button, dismissed the dialog at its scrim, so a
// confirmation asked for by a quick double click was gone before it was seen.
TEST_F(PressRulesTest, TheSecondClickOfADoubleClickIsNoPressOnWhatCameUpUnderIt) {
    Tap scrim(&window);
    scrim.hide();
    QObject::connect(button, &QPushButton::clicked, [&] {
        scrim.setGeometry(window.rect());
        scrim.show();
        scrim.raise();
    });
    MouseClicks::firstClick(button);
    MouseClicks::clickAgain(35);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scrim.presses, 0) << "the second click of the pair";
    MouseClicks::clickAgain(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(scrim.presses, 1) << "a click of its own";
}

TEST_F(PressRulesTest, EnterPressesTheFocusedButtonButLeavesAChoiceAlone) {
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(button, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 2) << "with a modifier it is some other command";
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);

    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->isChecked()) << "Space still toggles";
}

TEST_F(PressRulesTest, AScrollAreaShowsTheRingOnlyWhileTheKeyboardPutTheFocusThere) {
    EXPECT_EQ(frameOf(area), nullptr) << "made only when needed";
    area->setFocus(Qt::TabFocusReason);
    ASSERT_NE(frameOf(area), nullptr);
    EXPECT_TRUE(frameOf(area)->isVisible());
    EXPECT_EQ(frameOf(area)->geometry(), area->rect());
    EXPECT_TRUE(frameOf(area)->testAttribute(Qt::WA_TransparentForMouseEvents));
    area->resize(area->width() + 20, area->height());
    EXPECT_EQ(frameOf(area)->geometry(), area->rect());

    button->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(frameOf(area)->isVisible());
    area->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(frameOf(area)->isVisible()) << "a click shows no ring";
}

}  // namespace
