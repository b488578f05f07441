#include "wallet/voucher_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/text_keys.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"

namespace {

const Json kValid = {{"success", true}, {"status", "valid"}, {"amount_iqd", 25000}, {"amount", 19.08}, {"fee", 0}};

}  // namespace

// The page against the fake backend, signed in, driven by keys and clicks.
class VoucherScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        backend.on(QStringLiteral("check_voucher"), fake::Reply::json(kValid));
        backend.on(QStringLiteral("redeem_voucher"), fake::Reply::json(kValid));
        openWindow(homePage(), true);
    }
    VoucherScreen* open(std::optional<QString> code = std::nullopt) {
        screen = new VoucherScreen(std::move(code));
        nav->push(screen);
        settle();
        answered();
        return screen;
    }
    QLineEdit* field() const { return named<QLineEdit>(screen, "voucher_code_edit"); }
    WalletNotice* notice() const { return named<WalletNotice>(screen, "wallet_notice"); }
    int sent() const { return backend.count(u"check_voucher"_qs) + backend.count(u"redeem_voucher"_qs); }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    Reset connectivity{&ConnectivityService::resetForTesting};
    QPointer<VoucherScreen> screen;
};

TEST_F(VoucherScreenTest, APresetCodeWaitsForThePressThenEnterChecksAndTheButtonRedeems) {
    open(QStringLiteral("NY27-GIFT"));
    EXPECT_EQ(field()->text(), QStringLiteral("NY27-GIFT"));
    EXPECT_EQ(QApplication::focusWidget(), field());
    EXPECT_EQ(sent(), 0);
    EXPECT_FALSE(named<QWidget>(screen, "voucher_breakdown")->isVisible());

    // Typed characters outside the code's set never reach the field.
    QTest::keyClicks(field(), QStringLiteral("@! x"));
    EXPECT_EQ(field()->text(), QStringLiteral("NY27-GIFT x"));
    key(Qt::Key_Return);
    answered();
    ASSERT_EQ(backend.count(u"check_voucher"_qs), 1);
    EXPECT_EQ(backend.requestsFor(u"check_voucher"_qs).first().json()["code"], "NY27-GIFT x");
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_TRUE(notice()->ok());
    EXPECT_EQ(notice()->text(),
              AppLanguage::translate(Tk::voucher_valid).replace(u"{amount}"_qs, u"25,000 IQD"_qs));
    EXPECT_TRUE(named<QWidget>(screen, "voucher_breakdown")->isVisible());

    // Tab from the field reaches check, then redeem, in reading order.
    field()->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("voucher_check"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("voucher_redeem"));
    key(Qt::Key_Space);
    answered();
    EXPECT_EQ(backend.count(u"redeem_voucher"_qs), 1);
    ASSERT_TRUE(spinUntil([&] { return named<QWidget>(nav.get(), "success_sheet") != nullptr; }));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(named<QWidget>(screen, "voucher_breakdown")->isVisible());
}

TEST_F(VoucherScreenTest, ADoubleClickOnEitherButtonSendsOneRequest) {
    for (const char* button : {"voucher_check", "voucher_redeem"}) {
        SCOPED_TRACE(button);
        backend.clearRequests();
        open(QStringLiteral("ABC-1"));
        QWidget* b = named<QWidget>(screen, button);
        MouseClicks::doubleClick(b, b->rect().center());
        MouseClicks::click(b, b->rect().center());
        answered();
        EXPECT_EQ(sent(), 1);
        nav->popUntilFirst();
        settle();
    }
}

TEST_F(VoucherScreenTest, OfflineSendsNothingAndSaysSo) {
    link->up = false;
    open(QStringLiteral("ABC-1"));
    click(named<QWidget>(screen, "voucher_redeem"));
    answered();
    EXPECT_EQ(sent(), 0);
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_FALSE(notice()->ok());
    EXPECT_EQ(notice()->text(), AppLanguage::translate(Tk::no_internet_connection_detail));
    EXPECT_TRUE(named<QWidget>(screen, "voucher_redeem")->isEnabled());
}
