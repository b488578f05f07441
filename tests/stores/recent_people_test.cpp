#include "core/recent_people.h"

#include "core/json.h"
#include "session_fixture.h"

namespace {

class RecentPeopleTest : public StoreTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
        init();
    }
    static void remember(const QString& contact, const QString& name = {}) {
        waitFor(RecentPeople::remember(contact, name));
    }
    static QStringList contacts() {
        QStringList out;
        for (const RecentPerson& p : RecentPeople::all()) out << p.contact;
        return out;
    }
    void stored(const QString& text) {
        ASSERT_TRUE(waitFor(Session::savePerUserText("recent_people_", text)).ok());
    }
};

TEST_F(RecentPeopleTest, ACaseOrBlankDuplicateLeavesOneEntryFirstWithTheNewestSpelling) {
    remember(QStringLiteral("ali@mail.example"), QStringLiteral("Ali"));
    remember(QStringLiteral("07701234567"), QStringLiteral("Sara"));
    remember(QStringLiteral("  Ali@Mail.Example "), QString());
    EXPECT_EQ(RecentPeople::all(), (QList<RecentPerson>{{QStringLiteral("Ali@Mail.Example"), QString()},
                                                        {QStringLiteral("07701234567"), QStringLiteral("Sara")}}));
    EXPECT_EQ(Session::perUserText("recent_people_"),
              R"([{"contact":"Ali@Mail.Example","name":""},{"contact":"07701234567","name":"Sara"}])");

    // Blanks alone are nobody, and nothing is written.
    remember(QStringLiteral("   "), QStringLiteral("Ghost"));
    EXPECT_EQ(contacts(), (QStringList{"Ali@Mail.Example", "07701234567"}));
}

TEST_F(RecentPeopleTest, TheThirteenthPersonDropsTheOldest) {
    for (int i = 1; i <= 13; ++i) remember(QStringLiteral("p%1@mail.example").arg(i));
    const QStringList got = contacts();
    ASSERT_EQ(got.size(), RecentPeople::kMax);
    EXPECT_EQ(got.first(), "p13@mail.example");
    EXPECT_EQ(got.last(), "p2@mail.example");
}

TEST_F(RecentPeopleTest, ForgetRemovesOnlyTheExactContact) {
    remember(QStringLiteral("a@mail.example"));
    remember(QStringLiteral("B@mail.example"));
    waitFor(RecentPeople::forget(QStringLiteral("b@mail.example")));
    EXPECT_EQ(contacts(), (QStringList{"B@mail.example", "a@mail.example"}));
    waitFor(RecentPeople::forget(QStringLiteral("B@mail.example")));
    EXPECT_EQ(contacts(), (QStringList{"a@mail.example"}));
}

TEST_F(RecentPeopleTest, ADamagedValueReadsAsNobodyAndTheNextRememberRepairsIt) {
    for (const char* damaged : {"", "not json", R"({"contact":"x"})", "42"}) {
        stored(QString::fromUtf8(damaged));
        EXPECT_TRUE(RecentPeople::all().isEmpty()) << damaged;
    }
    // Elements that are no person are skipped; numbers read as text.
    stored(QStringLiteral(R"([1,"x",{"name":"No contact"},{"contact":""},{"contact":7701234567,"name":5},)"
                          R"({"contact":"c@mail.example"}])"));
    EXPECT_EQ(RecentPeople::all(), (QList<RecentPerson>{{QStringLiteral("7701234567"), QStringLiteral("5")},
                                                        {QStringLiteral("c@mail.example"), QString()}}));

    stored(QStringLiteral("not json"));
    remember(QStringLiteral("d@mail.example"), QStringLiteral("Dana"));
    EXPECT_EQ(Session::perUserText("recent_people_"), R"([{"contact":"d@mail.example","name":"Dana"}])");
}

TEST_F(RecentPeopleTest, EachUserHasTheirOwnListAndNobodyUsesZero) {
    remember(QStringLiteral("anon@mail.example"));
    EXPECT_TRUE(sessionBox()->get(QStringLiteral("recent_people_0")).has_value());

    signIn(Json{{"id", 7}, {"name", "Lina"}, {"email", "lina@mail.example"}});
    EXPECT_TRUE(RecentPeople::all().isEmpty());
    remember(QStringLiteral("friend@mail.example"));
    EXPECT_TRUE(sessionBox()->get(QStringLiteral("recent_people_7")).has_value());
    EXPECT_EQ(contacts(), (QStringList{"friend@mail.example"}));
}

}  // namespace
