// Clock values from the New Year status answer that no clock can hold.
#include <limits>

#include "core/remote_shop_api.h"
#include "modes/new_year_event.h"
#include "modes_fixture.h"
#include "support/fake_secret_store.h"
#include "support/scoped_backend.h"

using namespace std::chrono_literals;

namespace {

class NewYearClockTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        ASSERT_TRUE(backend.serve());
    }
    void answerStatus(const fake::Json& nowMs, const fake::Json& newYearMs) {
        fake::Json answer = fake::Json::object();
        answer["success"] = true;
        answer["now_ms"] = nowMs;
        answer["new_year_ms"] = newYearMs;
        backend.on("newyear_status", fake::Reply::json(answer));
    }
    Seam secrets{&Session::setSecretStoreForTesting, std::make_shared<FakeSecretStore>()};
    ScopedBackend backend;
};

}  // namespace

// A server clock past any date would make the offset, now() and remaining()
// overflow; such values are dropped and the last good ones stay.
TEST_F(NewYearClockTest, OutOfRangeServerTimesKeepTheLastGoodValues) {
    const qint64 local = clock.wall();
    const qint64 moment = local + 3'600'000;
    answerStatus(local + 90'000, moment);
    waitFor(NewYearEvent::refresh());
    ASSERT_EQ(NewYearEvent::offset(), 90s);
    ASSERT_EQ(NewYearEvent::newYear().toMSecsSinceEpoch(), moment);

    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();
    const std::vector<std::pair<fake::Json, fake::Json>> cases = {
        {big, big},
        {small, small},
        {qint64(10'000'000'000'000'000), qint64(-10'000'000'000'000'000)},
    };
    for (const auto& [nowMs, newYearMs] : cases) {
        const int before = NewYearEvent::changes().value();
        answerStatus(nowMs, newYearMs);
        waitFor(NewYearEvent::refresh());
        ASSERT_EQ(NewYearEvent::changes().value(), before + 1) << nowMs.dump();
        EXPECT_EQ(NewYearEvent::offset(), 90s) << nowMs.dump();
        EXPECT_EQ(NewYearEvent::newYear().toMSecsSinceEpoch(), moment) << newYearMs.dump();
        EXPECT_EQ(NewYearEvent::remaining(), 3'600'000ms - 90s) << nowMs.dump();
    }
}
