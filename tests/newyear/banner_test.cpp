// The New Year banner, the gift card and the code box: what they offer for
// each state of the gift, the tune button and the copy.
#include <QLabel>
#include <QTest>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/views/new_year_banner.h"
#include "modes/views/new_year_code_box.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_text.h"
#include "new_year_fixture.h"
#include "toolkit/clipboard.h"
#include "toolkit/snack_bar.h"
#include "wallet/voucher_model.h"
#include "wallet/voucher_screen.h"

using Row = NewYearOffer::Row;
using Card = NewYearOffer::Card;

namespace {

struct Offer {
    const char* name;
    const char* status;  // the status answer's keys
    Row row;
    Card card;
};

void PrintTo(const Offer& c, std::ostream* os) { *os << c.name; }

}  // namespace

class NewYearOfferTest : public NewYearTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(NewYearOfferTest, TheGiftStateChoosesTheRowAndTheCard) {
    const Offer& c = GetParam();
    answerStatus(fake::Json::parse(c.status));
    waitFor(NewYearEvent::refresh());
    EXPECT_EQ(int(NewYearOffer::bannerRow()), int(c.row));
    EXPECT_EQ(int(NewYearOffer::giftCard()), int(c.card));
}

INSTANTIATE_TEST_SUITE_P(
    , NewYearOfferTest,
    ::testing::Values(
        Offer{"Nothing", R"({})", Row::None, Card::Empty},
        Offer{"OpenNeitherEligibleNorWaiting", R"({"gift_open": true})", Row::None, Card::Empty},
        Offer{"Eligible", R"({"gift_open": true, "eligible": true})", Row::Gift, Card::GiftWaiting},
        Offer{"EligibleButClosed", R"({"gift_open": false, "eligible": true})", Row::None, Card::Empty},
        Offer{"WaitsForTheCheck", R"({"gift_open": true, "needs_kyc": true})", Row::Gift, Card::IdentityWaiting},
        // Both: the identity text comes first on the card.
        Offer{"EligibleAndWaiting", R"({"gift_open": true, "eligible": true, "needs_kyc": true})", Row::Gift,
              Card::IdentityWaiting},
        Offer{"ClaimedWithACode",
              R"({"gift_open": true, "claimed": true, "voucher": {"code": " NY-1 ", "used": false}})", Row::Code,
              Card::Code},
        // A code wins whatever the flags say.
        Offer{"CodeWhileOffered", R"({"gift_open": true, "eligible": true, "voucher": {"code": "NY-1"}})",
              Row::Code, Card::Code},
        Offer{"CodeUsed", R"({"gift_open": true, "claimed": true, "voucher": {"code": "NY-1", "used": true}})",
              Row::None, Card::Empty},
        Offer{"CodeExpired",
              R"({"gift_open": true, "claimed": true, "voucher": {"code": "NY-1", "status": "expired"}})",
              Row::None, Card::Empty},
        Offer{"ClaimedWithoutACode", R"({"gift_open": true, "claimed": true, "eligible": true})", Row::None,
              Card::Empty}),
    [](const auto& param) { return std::string(param.param.name); });

class BannerTest : public NewYearTest {
protected:
    template <class T = QWidget>
    T* in(QWidget* root, const char* name) const {
        return named<T>(root, name);
    }
    void status(fake::Json answer) {
        answerStatus(std::move(answer));
        waitFor(NewYearEvent::refresh());
        settle();
    }
};

// The banner follows the event: the gift button, then after the claim the
// code row, and after the code is used nothing.
TEST_F(BannerTest, TheBannersGiftRowFollowsTheEvent) {
    auto* page = new QWidget;
    auto* banner = new NewYearBanner(page);
    banner->resize(404, 220);
    openRoot(page);
    EXPECT_FALSE(in(banner, "ny_gift_row")->isVisibleTo(banner));

    status(giftWaiting());
    ASSERT_TRUE(in(banner, "ny_gift_row")->isVisibleTo(banner));
    auto* open = in<NyButton>(banner, "ny_gift_open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), AppLanguage::translate(Tk::ny_luck));
    click(open);
    EXPECT_NE(qobject_cast<LuckyGiftScreen*>(nav->currentWidget()), nullptr);
    nav->pop();
    settle();

    fake::Json claimed = giftWaiting();
    claimed["claimed"] = true;
    claimed["voucher"] = {{"code", "NY-5000-AB"}};
    status(claimed);
    EXPECT_EQ(in(banner, "ny_gift_open"), nullptr);
    auto* row = in<NewYearVoucherRow>(banner, "ny_voucher_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code(), "NY-5000-AB");
    auto* box = in<NewYearCodeBox>(row, "ny_voucher_code");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isCompact());
    click(in(row, "ny_voucher_use"));
    auto* voucher = qobject_cast<VoucherScreen*>(nav->currentWidget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->model()->code(), "NY-5000-AB");

    claimed["voucher"]["used"] = true;
    answerStatus(claimed);
    nav->pop();  // the page's close reads the event again
    settle();
    answered();
    settle();
    EXPECT_EQ(in(banner, "ny_voucher_row"), nullptr);
    EXPECT_FALSE(in(banner, "ny_gift_row")->isVisibleTo(banner));
}

TEST_F(BannerTest, TheGiftCardSaysWhatWaitsAndIsGoneWithNothingToDo) {
    auto* page = new QWidget;
    auto* card = new NewYearGiftCard(page);
    openRoot(page);
    EXPECT_FALSE(card->isVisibleTo(page));

    status({{"gift_open", true}, {"eligible", true}, {"needs_kyc", true}});
    ASSERT_TRUE(card->isVisibleTo(page));
    auto* text = in<QLabel>(card, "ny_gift_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), AppLanguage::translate(Tk::ny_gift_kyc_waiting));
    EXPECT_NE(in(card, "ny_gift_open"), nullptr);

    status(giftWaiting());
    EXPECT_EQ(in<QLabel>(card, "ny_gift_text")->text(), AppLanguage::translate(Tk::ny_gift_waiting));

    status({{"gift_open", true}, {"claimed", true}, {"voucher", {{"code", "NY-9"}}}});
    EXPECT_EQ(in(card, "ny_gift_text"), nullptr);
    EXPECT_NE(in(card, "ny_voucher_row"), nullptr);

    status({{"gift_open", true}});
    EXPECT_FALSE(card->isVisibleTo(page));
}

// The days line counts December down and is gone in January; the year is
// the one to come.
TEST_F(BannerTest, TheDaysLeftInDecember) {
    const std::tuple<qint64, int, const char*> cases[] = {
        {localMs(2026, 12, 1), 31, "2027"}, {localMs(2026, 12, 31), 1, "2027"}, {localMs(2027, 1, 5), 0, "2027"}};
    for (const auto& [when, days, year] : cases) {
        clock.setWall(when);
        NewYearBanner banner;
        auto* line = in<QLabel>(&banner, "ny_days");
        EXPECT_EQ(line->isVisibleTo(&banner), days > 0);
        if (days > 0) {
            EXPECT_EQ(line->text(), AppLanguage::translate(Tk::ny_days)
                                        .replace(u"{n}"_qs, QString::number(days))
                                        .replace(u"{year}"_qs, QString::fromLatin1(year)));
        }
        EXPECT_TRUE(in<NewYearFitText>(&banner, "ny_title")->text().contains(QString::fromLatin1(year)));
    }
}

// The tune button plays the current tune and stops whichever plays.
TEST_F(BannerTest, TheTuneButtonPlaysAndStopsAnyTune) {
    auto* page = new QWidget;
    auto* banner = new NewYearBanner(page);
    banner->resize(404, 220);
    openRoot(page);
    auto* tune = in(banner, "ny_play");
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->toolTip(), AppLanguage::translate(Tk::ny_play));
    click(tune);
    EXPECT_EQ(AppSound::playing().value(), AppSound::current());
    EXPECT_EQ(tune->toolTip(), AppLanguage::translate(Tk::sound_stop));

    waitFor(AppSound::play(QStringLiteral("pharaoh")));
    EXPECT_EQ(tune->toolTip(), AppLanguage::translate(Tk::sound_stop));
    tune->setFocus();
    QTest::keyClick(tune, Qt::Key_Space);
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_EQ(tune->toolTip(), AppLanguage::translate(Tk::ny_play));
}

class CodeBoxTest : public BannerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BannerTest::SetUp());
        page = new QWidget;
        box = new NewYearCodeBox(QStringLiteral("NY-5000-AB"), true, page);
        box->move(10, 10);
        box->resize(box->sizeHint());
        openRoot(page);
    }
    QWidget* bar() const { return nav->snackBars()->current(); }
    FakeClipboard clip;
    Seam clipSeam{&Clipboard::setBackendForTesting, &clip};
    QWidget* page = nullptr;
    QPointer<NewYearCodeBox> box;
};

TEST_F(CodeBoxTest, ACopySaysSoOnlyWhileTheBoxIsThere) {
    click(box);
    EXPECT_EQ(clip.value, "NY-5000-AB");
    EXPECT_FALSE(clip.secret);
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->findChild<QLabel*>() &&
                bar()->findChild<QLabel*>()->text() == AppLanguage::translate(Tk::copied_text));
    nav->snackBars()->removeAll();
    settle();

    // Gone before the copy's answer: no snack bar.
    clip.value.clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    delete box.data();
    settle();
    EXPECT_EQ(clip.value, "NY-5000-AB");
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(CodeBoxTest, AFailedCopySaysNothing) {
    clip.fail = true;
    click(box);
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(CodeBoxTest, ALongCodeShrinksOnOneLine) {
    NewYearCodeBox longCode(QStringLiteral("NY-2027-ABCDEFGHIJKLMNOP"), true);
    const QFont normal = longCode.shownFont();
    longCode.resize(longCode.sizeHint());
    EXPECT_EQ(longCode.shownFont().pixelSize(), normal.pixelSize());
    longCode.resize(longCode.sizeHint().width() / 2, longCode.sizeHint().height());
    EXPECT_LT(longCode.shownFont().pixelSize(), normal.pixelSize());
    EXPECT_EQ(longCode.height(), longCode.sizeHint().height());
}
