#include "receipts/recent_people_row.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/user_avatar.h"
#include "receipts_fixture.h"
#include "support/mouse_clicks.h"
#include "toolkit/one_shot_timer.h"

namespace {

class RecentRowTest : public ReceiptsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ReceiptsTest::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        manualTimers.emplace(&OneShotTimer::setManualForTesting, true);
        nav.resize(440, 700);
        nav.push(new QWidget);
        nav.show();
    }
    void TearDown() override {
        manualTimers.reset();
        QCoreApplication::processEvents();
        ReceiptsTest::TearDown();
    }

    // A page with the row over a recipient field, as the money screens have.
    void open() {
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        row = new RecentPeopleRow([this](const RecentPerson& p) { picked.append(p); });
        column->addWidget(row);
        column->addStretch(1);
        nav.push(page);
        QCoreApplication::processEvents();
    }
    QWidget* person(int i) const { return row->findChild<QWidget*>(QStringLiteral("recent_person_%1").arg(i)); }
    QStringList names() const {
        QStringList out;
        for (int i = 0; QWidget* p = person(i); ++i)
            out << p->findChild<QLabel*>(QStringLiteral("recent_person_name"))->text();
        return out;
    }
    QWidget* removeSheet() const {
        return spinUntil([&] { return nav.currentWidget()->objectName() == "recent_remove_sheet"; }, 2000)
                   ? nav.currentWidget()
                   : nullptr;
    }
    static void remember(const char* contact, const char* name) {
        waitFor(RecentPeople::remember(QString::fromUtf8(contact), QString::fromUtf8(name)));
    }

    Navigator nav;
    QWidget* page = nullptr;
    QPointer<RecentPeopleRow> row;
    QList<RecentPerson> picked;
    std::optional<Seam> manualTimers;
};

TEST_F(RecentRowTest, NobodyToShowTakesNoSpace) {
    open();
    EXPECT_FALSE(row->isVisibleTo(page));
    EXPECT_EQ(row->people().size(), 0);
}

TEST_F(RecentRowTest, ShowsFirstWordsOrTheContactAndHandsATappedPersonBack) {
    remember("sara@mail.example", "Sara Ahmed Ali");
    remember("07701", "");
    open();
    ASSERT_TRUE(row->isVisibleTo(page));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("recent_people_label"))->text(), "Recent");
    EXPECT_EQ(names(), (QStringList{"07701", "Sara"}));
    auto* avatar = person(1)->findChild<UserAvatar*>();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->name(), "Sara Ahmed Ali");
    EXPECT_EQ(avatar->avatarKey(), "");
    EXPECT_EQ(avatar->diameter(), 52);

    MouseClicks::click(person(1));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0], (RecentPerson{QStringLiteral("sara@mail.example"), QStringLiteral("Sara Ahmed Ali")}));
}

TEST_F(RecentRowTest, ALongPressOrRightClickOffersRemovalAndOnlyTheEntryRemoves) {
    remember("a@mail.example", "");
    remember("b@mail.example", "Bea");
    open();

    // A long press opens the sheet, and letting go is no tap.
    MouseClicks::press(person(0));
    clock.advance(RecentPeopleRow::kLongPressMs);
    OneShotTimer::fireDueForTesting();
    QWidget* sheet = removeSheet();
    ASSERT_TRUE(sheet);
    MouseClicks::release(person(0));
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("recent_remove_title"))->text(), "Remove from recent");
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("recent_remove_name"))->text(), "Bea");

    // Leaving the sheet another way keeps the person.
    QTest::keyClick(nav.currentWidget(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return nav.currentWidget() == page; }));
    EXPECT_EQ(RecentPeople::all().size(), 2);

    // A right click asks about the contact-only person; the entry removes them.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), person(1)->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(person(1), &menu);
    sheet = removeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("recent_remove_name"))->text(), "a@mail.example");
    MouseClicks::click(sheet->findChild<QWidget*>(QStringLiteral("recent_remove")));
    ASSERT_TRUE(spinUntil([&] { return row->people().size() == 1; }));
    EXPECT_EQ(names(), (QStringList{"Bea"}));
    EXPECT_EQ(RecentPeople::all().size(), 1);
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(RecentRowTest, TheContactsButtonOnTheDesktopSaysPhoneOnlyAndPicksNobody) {
    const auto got = waitFor(pickPhoneContact(nav.currentWidget()));
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(snackText(nav), AppLanguage::translate(Tk::phone_only));
}

}  // namespace
