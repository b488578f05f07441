#include <random>

#include "core/json.h"
#include "modes_fixture.h"

namespace {

struct WantedCase {
    const char* name;
    qint64 when;
    std::map<QString, QString> settings;
    const char* allow;  // JSON
    std::optional<QString> wanted;
};

}  // namespace

class AppModesTest : public ModesFixture {};

// The tunes join the modes as the app's start-up joins them, once the
// settings are read.
class ModesWithSoundTest : public AppModesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AppModesTest::SetUp());
        AppSound::followModes();
    }
};

TEST_F(AppModesTest, WantedFollowsSeasonSettingsAndAllowList) {
    const auto L = [](int y, int m, int d, int h, int min, int s = 0) { return local(y, m, d, h, min, s); };
    const std::optional<QString> none;
    const QString P = "pharaoh", Z = "zombie", G = "gaming", N = "newyear";
    const std::vector<WantedCase> cases = {
        {"30 Nov 23:59 is out of season", L(2026, 11, 30, 23, 59, 59), {}, "{}", none},
        {"1 Dec 00:00 is in season", L(2026, 12, 1, 0, 0), {}, "{}", N},
        {"10 Jan 23:59 is in season", L(2027, 1, 10, 23, 59, 59), {}, "{}", N},
        {"11 Jan 00:00 is out of season", L(2027, 1, 11, 0, 0), {}, "{}", none},
        {"Pharaoh beats Gaming", L(2026, 3, 1, 12, 0), {{"pharaoh_on", "on"}, {"gaming_on", "on"}}, "{}", P},
        {"blocked Pharaoh yields to Gaming",
         L(2026, 3, 1, 12, 0),
         {{"pharaoh_on", "on"}, {"gaming_on", "on"}},
         R"({"pharaoh": false})",
         G},
        {"Gaming beats New Year", L(2026, 12, 20, 12, 0), {{"gaming_on", "on"}}, "{}", G},
        {"Zombie beats Gaming", L(2026, 3, 1, 12, 0), {{"zombie_on", "on"}, {"gaming_on", "on"}}, "{}", Z},
        {"0 does not block", L(2026, 3, 1, 12, 0), {{"zombie_on", "on"}}, R"({"zombie": 0})", Z},
        {"\"false\" does not block", L(2026, 3, 1, 12, 0), {{"zombie_on", "on"}}, R"({"zombie": "false"})", Z},
        {"null does not block", L(2026, 3, 1, 12, 0), {{"zombie_on", "on"}}, R"({"zombie": null})", Z},
        {"false blocks", L(2026, 3, 1, 12, 0), {{"zombie_on", "on"}}, R"({"zombie": false})", none},
        {"\"ON\" does not opt in", L(2026, 3, 1, 12, 0), {{"zombie_on", "ON"}}, "{}", none},
        {"\"true\" does not opt in", L(2026, 3, 1, 12, 0), {{"gaming_on", "true"}}, "{}", none},
        {"\" on\" does not opt in", L(2026, 3, 1, 12, 0), {{"pharaoh_on", " on"}}, "{}", none},
        {"New Year off by setting", L(2026, 12, 20, 12, 0), {{"newyear_on", "off"}}, "{}", none},
        {"only exact off opts New Year out", L(2026, 12, 20, 12, 0), {{"newyear_on", "OFF"}}, "{}", N},
        {"New Year blocked by the server", L(2026, 12, 20, 12, 0), {}, R"({"newyear": false})", none},
        {"New Year opt-in does nothing out of season", L(2026, 6, 1, 12, 0), {{"newyear_on", "on"}}, "{}", none},
        {"unnamed modes are allowed", L(2026, 3, 1, 12, 0), {{"gaming_on", "on"}}, R"({"pharaoh": false})", G},
    };
    for (const auto& c : cases) {
        for (const QString& id : AppModes::ids()) set(id + "_on", QString());
        for (const auto& [k, v] : c.settings) set(k, v);
        waitFor(AppModes::update(Json::parse(c.allow)));
        setDate(c.when);
        EXPECT_EQ(AppModes::wanted(), c.wanted) << c.name;
    }
}

TEST_F(AppModesTest, UnreadableSavedAllowListAllowsAll) {
    set("modes_open", "{\"pharaoh\": fal");
    set("pharaoh_on", "on");
    EXPECT_TRUE(AppModes::isOpen("pharaoh"));
    EXPECT_EQ(AppModes::wanted(), QString("pharaoh"));
    EXPECT_TRUE(PharaohMode::enabled().value());
}

TEST_F(AppModesTest, SavedAllowListIsReadAtStart) {
    setDate(local(2026, 12, 5));
    set("modes_open", R"({"newyear": false, "zombie": 1})");
    EXPECT_FALSE(AppModes::isOpen("newyear"));
    EXPECT_TRUE(AppModes::isOpen("zombie"));
    EXPECT_FALSE(AppModes::newYearOpen());
    EXPECT_EQ(flags(), "");
}

TEST_F(AppModesTest, FreshInstallStartsWithNewYearOnlyInSeason) {
    setDate(local(2026, 12, 5));
    EXPECT_EQ(flags(), "newyear");
}

TEST_F(AppModesTest, FreshInstallAfterTheSeasonStartsWithNothing) {
    setDate(local(2027, 1, 11, 9, 0));
    EXPECT_EQ(flags(), "");
}

namespace {

struct ChooseCase {
    const char* name;
    qint64 when;
    std::map<QString, QString> settings;  // before; the flags start from them
    QString tune;                         // selected before
    QString id;
    bool on;
    QString flagsAfter;
    std::map<QString, QString> writes;  // settings written, with their values
    QString tuneAfter;
};

}  // namespace

TEST_F(ModesWithSoundTest, ChooseSwitchesSavesAndMovesTheTune) {
    const qint64 dec = local(2026, 12, 10), feb = local(2027, 2, 10);
    const std::vector<ChooseCase> cases = {
        {"Pharaoh while New Year is on",
         dec,
         {},
         "newyear",
         "pharaoh",
         true,
         "pharaoh",
         {{"pharaoh_on", "on"}, {"zombie_on", "off"}, {"gaming_on", "off"}, {"newyear_on", "off"}},
         "pharaoh"},
        {"Pharaoh while New Year is off keeps newyear_on",
         feb,
         {},
         "bells",
         "pharaoh",
         true,
         "pharaoh",
         {{"pharaoh_on", "on"}, {"zombie_on", "off"}, {"gaming_on", "off"}},
         "bells"},
        {"a plain tune stays",
         dec,
         {},
         "harp",
         "zombie",
         true,
         "zombie",
         {{"zombie_on", "on"}, {"pharaoh_on", "off"}, {"gaming_on", "off"}, {"newyear_on", "off"}},
         "harp"},
        {"Gaming from Zombie moves the zombie tune",
         feb,
         {{"zombie_on", "on"}},
         "zombie",
         "gaming",
         true,
         "gaming",
         {{"gaming_on", "on"}, {"pharaoh_on", "off"}, {"zombie_on", "off"}},
         "gaming"},
        {"Gaming off in season leaves New Year off",
         dec,
         {{"gaming_on", "on"}},
         "gaming",
         "gaming",
         false,
         "",
         {{"gaming_on", "off"}},
         "gaming"},
        {"New Year back on in season",
         dec,
         {{"newyear_on", "off"}},
         "bells",
         "newyear",
         true,
         "newyear",
         {{"newyear_on", "on"}, {"pharaoh_on", "off"}, {"zombie_on", "off"}, {"gaming_on", "off"}},
         "bells"},
        {"New Year in February is refused", feb, {}, "bells", "newyear", true, "", {}, "bells"},
        {"a blocked mode is refused",
         feb,
         {{"modes_open", R"({"pharaoh": false})"}},
         "bells",
         "pharaoh",
         true,
         "",
         {},
         "bells"},
        {"an unknown id is ignored", dec, {}, "newyear", "disco", true, "newyear", {}, "newyear"},
        {"an unknown id off is ignored", dec, {}, "newyear", "disco", false, "newyear", {}, "newyear"},
        {"switching off the mode that is on",
         feb,
         {{"pharaoh_on", "on"}},
         "pharaoh",
         "pharaoh",
         false,
         "",
         {{"pharaoh_on", "off"}},
         "pharaoh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDate(c.when);
        for (const QString& id : AppModes::ids()) forget(id + "_on");
        forget("sound_tune");
        waitFor(AppModes::update(Json::object()));
        for (const auto& [k, v] : c.settings) {
            if (k == "modes_open") waitFor(AppModes::update(Json::parse(v.toStdString())));
            else set(k, v);
        }
        AppModes::apply();
        waitFor(AppSound::select(c.tune));
        forget("sound_tune");
        for (const auto& [k, v] : c.settings)
            if (k != "modes_open") forget(k);
        waitFor(AppModes::choose(c.id, c.on));

        EXPECT_EQ(flags(), c.flagsAfter);
        for (const QString& mode : AppModes::ids()) {
            const QString key = mode + "_on";
            const auto it = c.writes.find(key);
            EXPECT_EQ(written(key), it != c.writes.end()) << key.toStdString();
            if (it != c.writes.end()) {
                EXPECT_EQ(get(key), it->second) << key.toStdString();
            }
        }
        EXPECT_EQ(AppSound::selected().value(), c.tuneAfter);
        EXPECT_EQ(written("sound_tune"), c.tuneAfter != c.tune);
    }
}

TEST_F(AppModesTest, NoSequenceLeavesTwoFlagsOn) {
    std::mt19937 rng(20261231);
    const QStringList ids{"pharaoh", "zombie", "gaming", "newyear", "disco"};
    const std::vector<qint64> dates{local(2026, 12, 24), local(2027, 1, 5), local(2027, 4, 1)};
    // Not even a listener in the middle of a switch sees two modes on.
    QString seenTwo;
    for (auto* flag :
         {&PharaohMode::enabled(), &ZombieMode::enabled(), &GamingMode::enabled(), &NewYear::enabled()})
        flag->listen([&] {
            if (flags().contains(',')) seenTwo = flags();
        });
    for (int step = 0; step < 400; ++step) {
        const int what = int(rng() % 4);
        if (what == 0) {
            Json allow = Json::object();
            for (const char* m : {"pharaoh", "zombie", "gaming", "newyear"})
                if (rng() % 3 == 0) allow[m] = bool(rng() % 2);
            waitFor(AppModes::update(allow));
        } else if (what == 1) {
            AppModes::apply();
        } else if (what == 2) {
            setDate(dates[rng() % dates.size()]);
        } else {
            waitFor(AppModes::choose(ids[int(rng() % ids.size())], rng() % 3 != 0));
        }
        ASSERT_FALSE(flags().contains(',')) << "step " << step << ": " << flags().toStdString();
        ASSERT_EQ(seenTwo, "") << "step " << step;
    }
}

TEST_F(AppModesTest, UpdateIgnoresNonMapsAndReorderedLists) {
    set("gaming_on", "on");
    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"pharaoh": false, "zombie": true})"))));
    const std::string saved = get("modes_open").toStdString();
    EXPECT_EQ(saved, R"({"pharaoh":false,"zombie":true})");
    int notices = 0;
    AppModes::open().listen([&] { ++notices; });

    for (const char* v : {"[]", "null", "\"pharaoh\"", "3", "[{\"pharaoh\": true}]"})
        EXPECT_FALSE(waitFor(AppModes::update(Json::parse(v)))) << v;
    EXPECT_FALSE(waitFor(AppModes::update(Json::parse(R"({"zombie": 1, "pharaoh": false})"))));

    EXPECT_EQ(notices, 0);
    EXPECT_EQ(get("modes_open").toStdString(), saved);
    EXPECT_FALSE(AppModes::isOpen("pharaoh"));
    EXPECT_EQ(flags(), "gaming");
}

namespace {
struct BlockCase {
    const char* name;
    qint64 when;
    QString tuneAfter;
    QString flagsAfter;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class AppModesBlockTest : public ModesWithSoundTest, public ::testing::WithParamInterface<BlockCase> {};

// A mode the server newly blocks goes off, its tune stops and the selection
// falls back to what is in effect.
TEST_P(AppModesBlockTest, NewlyBlockedModeGoesOffWithItsTune) {
    const BlockCase& c = GetParam();
    setDate(c.when);
    set("zombie_on", "on");
    ASSERT_EQ(flags(), "zombie");
    waitFor(AppSound::select("zombie"));
    waitFor(AppSound::play());
    ASSERT_EQ(AppSound::playing().value(), QString("zombie"));
    FakeAudioPlayer* player = FakeAudioPlayer::last();
    const int stopsBefore = player->stops;

    EXPECT_TRUE(waitFor(AppModes::update(Json::parse(R"({"zombie": false})"))));

    EXPECT_EQ(flags(), c.flagsAfter);
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_GT(player->stops, stopsBefore);
    EXPECT_EQ(AppSound::selected().value(), c.tuneAfter);
    EXPECT_EQ(get("sound_tune"), c.tuneAfter);
    EXPECT_EQ(AppSound::current(), c.tuneAfter);
    // A late end of the stopped play changes nothing.
    waitFor(AppSound::play("bells"));
    player->finishTag(player->plays.front().tag);
    EXPECT_EQ(AppSound::playing().value(), QString("bells"));
}

INSTANTIATE_TEST_SUITE_P(, AppModesBlockTest,
                         ::testing::Values(BlockCase{"InSeason", localMs(2026, 12, 3), "newyear", "newyear"},
                                           BlockCase{"OutOfSeason", localMs(2026, 5, 3), "bells", ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppModesTest, CalendarRules) {
    struct Day {
        int y, m, d;
        int daysLeft, year;
    };
    for (const Day& c : {Day{2026, 12, 1, 31, 2027}, Day{2026, 12, 31, 1, 2027}, Day{2027, 1, 5, 0, 2027},
                         Day{2027, 1, 1, 0, 2027}, Day{2026, 11, 30, 0, 2026}}) {
        setDate(local(c.y, c.m, c.d, 23, 59, 59));
        EXPECT_EQ(NewYear::daysLeft(), c.daysLeft) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(NewYear::year(), c.year) << c.y << "-" << c.m << "-" << c.d;
    }
}
