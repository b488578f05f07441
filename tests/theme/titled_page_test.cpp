#include "theme/titled_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "core/text_keys.h"
#include "support/mouse_clicks.h"
#include "theme_fixture.h"
#include "toolkit/navigator.h"

// A titled page with a field, a side button and a main button, pushed over
// a first route. The frame keeps nothing, so no session box.
class TitledPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav.resize(440, 700);
        nav.push(new QWidget);
        nav.show();
        nav.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&nav));
        page = new TitledPage(Tk::save, TitledPage::Look{.prefix = QStringLiteral("tp")});
        field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("field"));
        side = new QPushButton(QStringLiteral("side"), page);
        main = new QPushButton(QStringLiteral("main"), page);
        choice = new QCheckBox(QStringLiteral("choice"), page);
        page->addBody(field);
        page->addBody(side);
        page->addBody(choice);
        page->addBody(main);
        page->setMainAction(main);
        nav.push(page);
        QCoreApplication::processEvents();
        field->setFocus();
    }
    void TearDown() override { QCoreApplication::processEvents(); }

    // Where a user's key goes: to whatever has focus.
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Where a user's click goes: to the topmost widget under the point.
    static void clickAt(QWidget* w) {
        QWindow* window = w->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        MouseClicks::clickAt(window, w->mapTo(w->window(), w->rect().center()));
    }
    bool onTop() const { return nav.currentWidget() == page; }

    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
    Navigator nav;
    TitledPage* page = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* side = nullptr;
    QPushButton* main = nullptr;
    QCheckBox* choice = nullptr;
};

TEST_F(TitledPageTest, EnterPressesTheFocusedButtonElseTheMainAction) {
    struct Case {
        const char* name;
        QWidget* focus;
        bool mainEnabled;
        bool mainShown;
        int mainPresses;
        int sidePresses;
    };
    const Case cases[] = {
        {"in a field", field, true, true, 1, 0},      {"on another button", side, true, true, 0, 1},
        {"on a check box", choice, true, true, 1, 0}, {"main disabled", field, false, true, 0, 0},
        {"main hidden", field, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->setEnabled(c.mainEnabled);
        main->setVisible(c.mainShown);
        c.focus->setFocus();
        QSignalSpy mainSpy(main, &QPushButton::clicked), sideSpy(side, &QPushButton::clicked);
        key(Qt::Key_Return);
        key(Qt::Key_Enter);
        EXPECT_EQ(mainSpy.count(), 2 * c.mainPresses);
        EXPECT_EQ(sideSpy.count(), 2 * c.sidePresses);
        EXPECT_FALSE(choice->isChecked());
    }
    main->setEnabled(true);
    main->show();
    page->setMainAction(nullptr);
    field->setFocus();
    QSignalSpy mainSpy(main, &QPushButton::clicked);
    key(Qt::Key_Return);
    EXPECT_EQ(mainSpy.count(), 0);
}

TEST_F(TitledPageTest, BackArrowShowsOnlyWhileThereIsSomethingToGoBackTo) {
    EXPECT_TRUE(page->backButton()->isVisible());
    EXPECT_EQ(page->backButton()->objectName(), "tp_back");
    nav.pushAndRemoveAll(new TitledPage(Tk::save));
    QCoreApplication::processEvents();
    auto* first = qobject_cast<TitledPage*>(nav.currentWidget());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->backButton()->isVisible());
}

// Its arrow and title stay in place while it fades out, not only while it
// is among the routes.
TEST_F(TitledPageTest, APageOnItsWayOutKeepsItsBackArrow) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    QPointer<TitledPage> leaving = page;
    ASSERT_TRUE(nav.pop());
    QCoreApplication::processEvents();
    ASSERT_FALSE(leaving.isNull()) << "still fading out";
    EXPECT_TRUE(leaving->backButton()->isVisible());
}

TEST_F(TitledPageTest, EscapeBacksOutUnlessBusyOrFirst) {
    page->setBusy(true);
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(onTop());

    page->setBusy(false);
    field->setFocus();
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.depth(), 1);

    // The first route stays.
    auto* first = new TitledPage(Tk::save);
    nav.pushAndRemoveAll(first);
    QCoreApplication::processEvents();
    first->setFocus();
    key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.currentWidget(), first);
}

TEST_F(TitledPageTest, BusyCoversThePageAndTakesEveryClickAndKey) {
    field->setText(QStringLiteral("ab"));
    page->setBusy(true);
    QWidget* cover = page->findChild<QWidget*>(QStringLiteral("tp_busy"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), page->rect());
    EXPECT_FALSE(page->willPop());

    QSignalSpy mainSpy(main, &QPushButton::clicked), sideSpy(side, &QPushButton::clicked);
    clickAt(side);
    clickAt(page->backButton());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cover);
    key(Qt::Key_C);
    key(Qt::Key_Return);
    EXPECT_EQ(sideSpy.count(), 0);
    EXPECT_EQ(mainSpy.count(), 0);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(onTop());

    // Done: the user carries on where they were.
    page->setBusy(false);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    key(Qt::Key_C);
    EXPECT_EQ(field->text(), "abc");
    clickAt(side);
    EXPECT_EQ(sideSpy.count(), 1);
    EXPECT_TRUE(page->willPop());
}

TEST_F(TitledPageTest, ErrorShowsAsPlainTextAndClears) {
    auto* box = page->findChild<QWidget*>(QStringLiteral("tp_error"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());

    page->setError(QStringLiteral("<b>No connection</b>"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(page->error(), "<b>No connection</b>");
    auto* text = box->findChild<QLabel*>(QStringLiteral("flow_notice_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "<b>No connection</b>");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // Above the page's views, so a long page shows it without scrolling.
    EXPECT_LT(box->geometry().bottom(), page->scrollArea()->geometry().top() + 1);

    page->setError(QString());
    EXPECT_FALSE(box->isVisible());
}
