// The update check: throttle, the build rules, the release record and the
// update notice.
#include "api_fixture.h"
#include "core/app_update.h"

namespace {

class UpdateTest : public ApiTest {
protected:
    void answerVersion(const Json& body) { backend.on(QStringLiteral("app_version"), fake::Reply::json(body)); }
    int checks() const { return backend.count(QStringLiteral("app_version")); }
};

TEST_F(UpdateTest, UnforcedChecksRunAtMostEveryTenMinutes) {
    answerVersion({{"success", true}});
    waitFor(AppUpdate::check());
    ASSERT_EQ(checks(), 1);
    const fake::RecordedRequest& r = backend.requests().first();
    EXPECT_EQ(r.rawQuery, "action=app_version");
    EXPECT_FALSE(r.hasHeader("X-Tovira-Client"));
    EXPECT_FALSE(r.hasHeader("Authorization"));

    clock.advance(9 * 60'000 + 59'000);
    waitFor(AppUpdate::check());
    EXPECT_EQ(checks(), 1);
    waitFor(AppUpdate::check(true));
    EXPECT_EQ(checks(), 2);

    clock.advance(10 * 60'000);
    waitFor(AppUpdate::check());
    EXPECT_EQ(checks(), 3);
}

TEST_F(UpdateTest, AFailedCheckCountsForTheThrottleToo) {
    backend.on(QStringLiteral("app_version"), fake::Reply::raw(502, "", ""));
    waitFor(AppUpdate::check());
    clock.advance(60'000);
    waitFor(AppUpdate::check());
    EXPECT_EQ(checks(), 1);
}

TEST_F(UpdateTest, MinimumAndLatestBuildDecideBetweenRequiredAvailableAndNothing) {
    struct Case {
        const char* label;
        Json answer;
        bool required;
        bool available;
    };
    const Json url = "https://tovira.example/dl";
    const std::vector<Case> cases = {
        {"min 73, build 80", {{"success", true}, {"min_build", 73}, {"build", 80}, {"url", url}}, true, false},
        {"min 72, build 73", {{"success", true}, {"min_build", 72}, {"build", 73}, {"url", url}}, false, true},
        {"build 72", {{"success", true}, {"min_build", 0}, {"build", 72}, {"url", url}}, false, false},
        {"as texts", {{"success", true}, {"min_build", "73"}, {"build", "80"}, {"url", url}}, true, false},
        {"no success", {{"min_build", 73}, {"build", 80}, {"url", url}}, false, false},
        {"success as text", {{"success", "true"}, {"min_build", 73}, {"url", url}}, false, false},
        {"blank url", {{"success", true}, {"min_build", 73}, {"build", 80}, {"url", "  "}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppUpdate::required().setValue(std::nullopt);
        AppUpdate::available().setValue(std::nullopt);
        answerVersion(c.answer);
        waitFor(AppUpdate::check(true));
        EXPECT_EQ(AppUpdate::required().value().has_value(), c.required);
        EXPECT_EQ(AppUpdate::available().value().has_value(), c.available);
    }
}

TEST_F(UpdateTest, TheReleaseRecordReadsLeniently) {
    const std::optional<UpdateInfo> info = UpdateInfo::fromJson({{"latest", " 1.1 "},
                                                                 {"build", 80.9},
                                                                 {"min_build", "x"},
                                                                 {"url", " https://a/b "},
                                                                 {"sha256", " ABCDEF "},
                                                                 {"notes", {{"en", "Fixes"}, {"ku", 3}}}});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->latest, QStringLiteral(" 1.1 "));
    EXPECT_EQ(info->build, 80);
    EXPECT_EQ(info->minBuild, 0);
    EXPECT_EQ(info->url, QStringLiteral("https://a/b"));
    EXPECT_EQ(info->sha256, QStringLiteral("abcdef"));
    EXPECT_EQ(info->notes.value(QStringLiteral("en")), QStringLiteral("Fixes"));
    EXPECT_EQ(info->notes.value(QStringLiteral("ku")), QStringLiteral("3"));
    EXPECT_FALSE(UpdateInfo::fromJson({{"build", 80}}).has_value());
    EXPECT_TRUE(UpdateInfo::fromJson({{"url", "u"}, {"notes", "text"}})->notes.isEmpty());
}

TEST_F(UpdateTest, ANoticeWithoutAUsableReleaseRequiresTheFallbackAndStartsAForcedCheck) {
    answerVersion({{"success", true}});
    waitFor(AppUpdate::check());  // the throttle is now running
    for (const Json& update : {Json(), Json("1.2"), Json({{"build", 90}})}) {
        SCOPED_TRACE(update.dump());
        AppUpdate::required().setValue(std::nullopt);
        Json answer = {{"code", "update_required"}};
        if (!update.is_null()) answer["update"] = update;
        AppUpdate::noticeResponse(200, answer);
        ASSERT_TRUE(AppUpdate::required().value().has_value());
        const UpdateInfo& info = *AppUpdate::required().value();
        EXPECT_EQ(info.build, 73);
        EXPECT_EQ(info.minBuild, 73);
        EXPECT_TRUE(info.latest.isEmpty());
        EXPECT_EQ(info.url, QStringLiteral("https://tovira.example/downloads/tovira-latest.apk"));
    }
    EXPECT_TRUE(spinUntil([&] { return checks() == 4; }));
}

TEST_F(UpdateTest, ARequiredReleaseFromTheCheckReplacesTheNoticesOne) {
    answerVersion({{"success", true},
                   {"latest", "2.0"},
                   {"build", 95},
                   {"min_build", 95},
                   {"url", "https://tovira.example/2"}});
    AppUpdate::noticeResponse(426, Json::object());
    ASSERT_TRUE(
        spinUntil([] { return AppUpdate::required().value() && AppUpdate::required().value()->build == 95; }));
    EXPECT_EQ(AppUpdate::required().value()->latest, QStringLiteral("2.0"));
}

TEST_F(UpdateTest, AnswersWithoutTheDemandRaiseNothing) {
    for (const Json& a : {Json({{"code", "other"}}), Json({{"code", 426}}), Json::object()}) {
        AppUpdate::noticeResponse(200, a);
        AppUpdate::noticeResponse(500, a);
    }
    EXPECT_FALSE(AppUpdate::required().value().has_value());
    EXPECT_EQ(checks(), 0);
}

}  // namespace
