#include "theme/flow_frame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "flow_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/flow_parts.h"

namespace {

// A page on the frame: two fields, a plain button, a check box, a tile
// marked as a choice and the main button, in that order, over a tall filler
// with the error box below it.
class Page : public FlowFrame {
public:
    explicit Page(Enter rule) {
        setObjectName(QStringLiteral("page"));
        auto* column = new QVBoxLayout(this);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("page_scroll"));
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget;
        auto* col = new QVBoxLayout(inner);
        a = add<QLineEdit>(col, "field_a");
        b = add<QLineEdit>(col, "field_b");
        other = add<QPushButton>(col, "other");
        check = add<QCheckBox>(col, "check");
        tile = add<QPushButton>(col, "tile");
        markChoice(tile);
        main = add<QPushButton>(col, "main");
        auto* filler = new QWidget;
        filler->setMinimumHeight(1500);
        col->addWidget(filler);
        col->addWidget(errorBox());
        scroll->setWidget(inner);
        column->addWidget(scroll);
        for (QPushButton* button : {other, tile, main}) {
            button->setText(button->objectName());
            connect(button, &QPushButton::clicked, this, [this, button] { ++clicks[button->objectName()]; });
        }
        setEnter(rule);
        setMainAction([this] { ++mains; }, main);
        setEnterFields({a});
        setStepBack([this] {
            if (!laterStep) return false;
            ++stepBacks;
            return true;
        });
    }
    template <class T>
    T* add(QVBoxLayout* col, const char* name) {
        auto* w = new T;
        w->setObjectName(QString::fromLatin1(name));
        col->addWidget(w);
        return w;
    }
    using FlowFrame::setFrameBusy;

    QLineEdit* a;
    QLineEdit* b;
    QPushButton* other;
    QCheckBox* check;
    QPushButton* tile;
    QPushButton* main;
    int mains = 0;
    int stepBacks = 0;
    bool laterStep = false;
    QMap<QString, int> clicks;
};

class FlowFrameTest : public FlowTest {
protected:
    Page* open(FlowFrame::Enter rule) {
        auto* page = new Page(rule);
        nav->push(page);
        settle();
        return page;
    }
    // Into the first field with a click, then on with Tab as far as `name`.
    static void focusOn(Page* page, const QString& name) {
        click(page->a);
        for (int i = 0; i < 6 && focusedName() != name; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), name);
    }
};

TEST_F(FlowFrameTest, EnterPressesTheFocusedButtonElseRunsTheMainActionOnce) {
    const struct {
        const char* focus;
        int mains;
        const char* clicked;  // the one button pressed, if any
    } cases[] = {
        {"field_a", 1, nullptr}, {"field_b", 1, nullptr}, {"other", 0, "other"},
        {"check", 1, nullptr},   {"tile", 1, nullptr},    {"main", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        Page* page = open(FlowFrame::Enter::PressFocused);
        focusOn(page, QString::fromLatin1(c.focus));
        const bool checked = page->check->isChecked();
        key(Qt::Key_Return);
        EXPECT_EQ(page->mains, c.mains);
        int pressed = 0;
        for (auto it = page->clicks.cbegin(); it != page->clicks.cend(); ++it) {
            EXPECT_EQ(it.key(), QString::fromLatin1(c.clicked)) << "pressed as well";
            pressed += it.value();
        }
        EXPECT_EQ(pressed, c.clicked ? 1 : 0);
        EXPECT_EQ(page->check->isChecked(), checked) << "a choice is not toggled by Enter";
        nav->popIfCurrent(page);
        settle();
    }
}

TEST_F(FlowFrameTest, EnterFromTheNamedFieldsAloneAndNeverOnTheMainButton) {
    const struct {
        const char* focus;
        int mains;
        int otherClicks;
    } cases[] = {{"field_a", 1, 0}, {"field_b", 0, 0}, {"other", 0, 1}, {"main", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        Page* page = open(FlowFrame::Enter::FromFields);
        focusOn(page, QString::fromLatin1(c.focus));
        key(Qt::Key_Return);
        EXPECT_EQ(page->mains, c.mains);
        EXPECT_EQ(page->clicks.value(QStringLiteral("other")), c.otherClicks);
        EXPECT_EQ(page->clicks.value(QStringLiteral("main")), 0) << "a habitual Enter never sends";
        nav->popIfCurrent(page);
        settle();
    }
}

TEST_F(FlowFrameTest, EnterMovesFromFieldToFieldAndFromTheLastToTheMainButton) {
    Page* page = open(FlowFrame::Enter::NextField);
    page->setEnterFields({page->a, page->b});
    click(page->a);
    key(Qt::Key_Return);
    EXPECT_EQ(focusedName(), "field_b");
    key(Qt::Key_Return);
    EXPECT_EQ(focusedName(), "main");
    EXPECT_EQ(page->mains, 0);
    EXPECT_EQ(page->clicks.value(QStringLiteral("main")), 0) << "reaching the button is no press";
    key(Qt::Key_Return);
    EXPECT_EQ(page->clicks.value(QStringLiteral("main")), 1) << "then Enter presses it as a focused button";
    page->b->hide();
    click(page->a);
    key(Qt::Key_Return);
    EXPECT_EQ(focusedName(), "main") << "a hidden field is passed over";
}

TEST_F(FlowFrameTest, WhileBusyOrHeldDownEnterPressesNothing) {
    Page* page = open(FlowFrame::Enter::PressFocused);
    click(page->a);
    page->setFrameBusy(true);
    key(Qt::Key_Return);
    EXPECT_EQ(page->mains, 0);
    page->setFrameBusy(false);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focused(), &held);
    settle();
    EXPECT_EQ(page->mains, 0) << "an auto-repeated Enter";
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(page->mains, 0) << "Enter with a modifier is not the page's";
    key(Qt::Key_Return);
    EXPECT_EQ(page->mains, 1);
}

TEST_F(FlowFrameTest, EscapeAndBackCloseOnlyWhereTheFrameAllows) {
    const struct {
        const char* name;
        bool busy;
        bool laterStep;
        bool closable;
        bool closes;
        int stepBacks;
    } cases[] = {
        {"first step", false, false, true, true, 0},
        {"later step", false, true, true, false, 1},
        {"busy", true, true, true, false, 0},
        {"not closable", false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<Page> page = open(FlowFrame::Enter::PressFocused);
        page->laterStep = c.laterStep;
        page->setClosable(c.closable);
        click(page->a);
        page->setFrameBusy(c.busy);
        key(Qt::Key_Escape);
        ASSERT_TRUE(spinUntil([&] { return c.closes ? nav->currentWidget() != page : true; }));
        settle();
        EXPECT_EQ(nav->currentWidget() != page.data(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(page->stepBacks, c.stepBacks);
            page->setFrameBusy(false);
            page->laterStep = false;
            page->setClosable(true);
            nav->popIfCurrent(page);
            settle();
        }
    }
}

TEST_F(FlowFrameTest, TheErrorBoxShowsPlainTextAndComesIntoSight) {
    Page* page = open(FlowFrame::Enter::PressFocused);
    page->setMainAction([page] {
        page->setError(QStringLiteral("<b>Too high.</b>"));
        page->revealError();
    });
    FlowNotice* box = page->errorBox();
    EXPECT_FALSE(box->isVisible());
    click(page->a);
    key(Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(page->error(), "<b>Too high.</b>");
    auto* label = box->findChild<QLabel*>(QStringLiteral("flow_notice_text"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto* scroll = named<QScrollArea>(page, "page_scroll");
    ASSERT_TRUE(spinUntil([&] { return scroll->verticalScrollBar()->value() > 0; }));
    const QRect seen = scroll->viewport()->rect();
    const QRect boxRect(box->mapTo(scroll->viewport(), QPoint()), box->size());
    EXPECT_TRUE(seen.contains(boxRect)) << "the box below the fold is scrolled to";
    page->setError(QString());
    EXPECT_FALSE(box->isVisible());
}

}  // namespace
