// The shared wallet views: the digit grouping of the card fields, the page
// frame's back and refresh, the busy button, the unavailable savings tile,
// the bank badges with and without their logo, and the totals card.
#include "wallet/wallet_views.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "toolkit/network_images.h"
#include "toolkit/pull_to_refresh.h"
#include "wallet/my_qr_code_screen.h"

namespace {

struct GroupCase {
    int groupSize;
    const char* separator;
    bool once;
    int maxDigits;
    QString typed;
    QString shown;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.typed.toStdString() << " -> " << c.shown.toStdString();
}

class GroupFormatterCases : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupFormatterCases, GroupsTheDigitsAndDropsTheRest) {
    const GroupCase& c = GetParam();
    const GroupFormatter f(c.groupSize, QString::fromLatin1(c.separator), c.once, c.maxDigits);
    EXPECT_EQ(f.format(c.typed), c.shown);
    // Formatting what it shows changes nothing: the separators of the last
    // pass are dropped like any other character.
    EXPECT_EQ(f.format(c.shown), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupFormatterCases,
    ::testing::Values(GroupCase{4, " ", false, 0, QStringLiteral("12345"), QStringLiteral("1234 5")},
                      GroupCase{4, " ", false, 0, QStringLiteral("1234"), QStringLiteral("1234")},
                      GroupCase{4, " ", false, 0, QStringLiteral("12a3 4-5x"), QStringLiteral("1234 5")},
                      // Arabic-Indic digits are not ASCII digits: dropped, not converted.
                      GroupCase{4, " ", false, 0,
                                QString::fromUtf8("\u0661\u0662\u0663\u0664"
                                                  "5"),
                                QStringLiteral("5")},
                      GroupCase{4, " ", false, 16, QStringLiteral("41111111111111119"),
                                QStringLiteral("4111 1111 1111 1111")},
                      GroupCase{2, "/", true, 0, QStringLiteral("1"), QStringLiteral("1")},
                      GroupCase{2, "/", true, 0, QStringLiteral("12"), QStringLiteral("12")},
                      GroupCase{2, "/", true, 0, QStringLiteral("122"), QStringLiteral("12/2")},
                      GroupCase{2, "/", true, 0, QStringLiteral("1227"), QStringLiteral("12/27")},
                      GroupCase{2, "/", true, 0, QStringLiteral("122745"), QStringLiteral("12/2745")},
                      GroupCase{2, "/", true, 4, QStringLiteral("122745"), QStringLiteral("12/27")},
                      GroupCase{3, "", false, 0, QStringLiteral("123456"), QStringLiteral("123456")},
                      GroupCase{4, " ", false, 0, QString(), QString()}));

class WalletViewsTest : public ScreenFixture<> {
protected:
    static QImage picture(QWidget* w) {
        w->resize(w->sizeHint());
        QImage img(w->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        w->render(&img, {}, {}, QWidget::DrawChildren);
        return img;
    }
    static bool near(QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) <= 8 && std::abs(qGreen(a) - b.green()) <= 8 &&
               std::abs(qBlue(a) - b.blue()) <= 8;
    }

    Reset images{[] { NetworkImages::shared().resetForTesting(); }};
};

TEST_F(WalletViewsTest, TheCardFieldsShowTheirGroupsWithTheCaretAtTheEnd) {
    QLineEdit number, expiry;
    GroupFormatter::cardNumber(&number);
    GroupFormatter::expiry(&expiry);
    number.show();
    QTest::keyClicks(&number, QStringLiteral("4111 1111-1111x11119"));
    EXPECT_EQ(number.text(), QStringLiteral("4111 1111 1111 1111"));
    EXPECT_EQ(number.cursorPosition(), number.text().size());
    // A digit typed in the middle still leaves the caret at the end.
    number.setCursorPosition(2);
    QTest::keyClick(&number, Qt::Key_Backspace);
    EXPECT_EQ(number.text(), QStringLiteral("4111 1111 1111 111"));
    EXPECT_EQ(number.cursorPosition(), number.text().size());
    QTest::keyClicks(&expiry, QStringLiteral("12/2745"));
    EXPECT_EQ(expiry.text(), QStringLiteral("12/27"));
    EXPECT_EQ(number.layoutDirection(), Qt::LeftToRight);
}

TEST_F(WalletViewsTest, ThePageBacksOutOnlyWhenThereIsSomethingBeneathAndRefreshesOnlyWhenAsked) {
    auto* first = new WalletPage(Tk::svc_saving);
    openWindow(first, true);
    EXPECT_FALSE(named<QWidget>(first, "wallet_back")->isVisible());
    EXPECT_EQ(named<QLabel>(first, "wallet_title")->text(), AppLanguage::translate(Tk::svc_saving));
    EXPECT_EQ(first->findChild<PullToRefresh*>(), nullptr);
    QTest::keyClick(nav.get(), Qt::Key_F5);

    auto* second = new WalletPage(Tk::svc_request);
    int refreshes = 0;
    second->setOnRefresh([&refreshes]() -> QCoro::Task<> {
        ++refreshes;
        co_return;
    });
    nav->push(second);
    settle();
    EXPECT_TRUE(named<QWidget>(second, "wallet_back")->isVisible());
    QTest::keyClick(nav.get(), Qt::Key_F5);
    settle();
    EXPECT_EQ(refreshes, 1);
}

// The header row is the first row of the scrolled column on the wallet pages
// and the own-code page: scrolled down, it goes up with the views. A page
// with a top bar of its own keeps it.
TEST_F(WalletViewsTest, TheHeaderScrollsWithTheContent) {
    const struct {
        const char* prefix;
        std::function<TitledPage*()> make;
        bool scrolls;
    } cases[] = {
        {"wallet", [] { return new WalletPage(Tk::svc_request); }, true},
        {"my_qr", [] { return new MyQrCodeScreen(7, QStringLiteral("Lina"), QString()); }, true},
        {"wallet", [] { return new WalletPage(Tk::svc_merchant, WalletPage::look(false)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        openWindow(homePage(), true);
        TitledPage* page = c.make();
        for (int i = 0; i < 30; ++i) {
            auto* filler = new QLabel(QStringLiteral("row %1").arg(i));
            filler->setMinimumHeight(60);
            page->addBody(filler);
        }
        nav->push(page);
        settle();
        const QByteArray prefix(c.prefix);
        QWidget* back = named(page, (prefix + "_back").constData());
        QWidget* title = named(page, (prefix + "_title").constData());
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(page->scrollArea()->widget()->isAncestorOf(title), c.scrolls);
        EXPECT_EQ(page->scrollArea()->widget()->isAncestorOf(back), c.scrolls);
        const int at = title->mapTo(page, QPoint()).y();
        EXPECT_LT(at, 40);
        page->scrollArea()->verticalScrollBar()->setValue(100);
        settle();
        EXPECT_EQ(title->mapTo(page, QPoint()).y(), c.scrolls ? at - 100 : at);
        nav.reset();
    }
}

TEST_F(WalletViewsTest, ABusyButtonShowsOnlyItsSpinnerAndTakesNoClick) {
    ScopedClock clock;
    int presses = 0;
    FlowButton send(QStringLiteral("Send"), [&presses] { ++presses; });
    FlowButton other(QStringLiteral("A much longer label"), [&presses] { ++presses; });
    send.resize(240, 52);
    other.resize(240, 52);
    const QImage idle = send.grab().toImage();
    send.setBusy(true);
    other.setBusy(true);
    send.show();
    MouseClicks::click(&send, send.rect().center());
    send.click();
    QTest::keyClick(&send, Qt::Key_Space);
    EXPECT_EQ(presses, 0);
    // Same picture whatever the label: the label is not drawn.
    EXPECT_EQ(send.grab().toImage(), other.grab().toImage());
    EXPECT_NE(send.grab().toImage(), idle);
    send.setBusy(false);
    MouseClicks::click(&send, send.rect().center());
    EXPECT_EQ(presses, 1);
}

TEST_F(WalletViewsTest, ASavingsTileWithoutAnActionIsFadedAndDoesNothing) {
    int taps = 0;
    auto* page = new WalletPage(Tk::svc_saving);
    auto* add = new SavingsAction(Glyph::Plus, QStringLiteral("Add"), QColor(0xFF10B981), [&taps] { ++taps; });
    auto* take = new SavingsAction(Glyph::Minus, QStringLiteral("Take"), QColor(0xFFF97316));
    page->addBody(add);
    page->addBody(take);
    openWindow(page);
    EXPECT_DOUBLE_EQ(take->opacity(), SavingsAction::kUnavailableOpacity);
    EXPECT_EQ(take->focusPolicy(), Qt::NoFocus);
    click(take);
    QTest::keyClick(take, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    EXPECT_DOUBLE_EQ(add->opacity(), 1.0);
    click(add);
    EXPECT_EQ(taps, 1);
    // Given an action later, the tile comes alive.
    take->setOnTap([&taps] { taps += 10; });
    EXPECT_DOUBLE_EQ(take->opacity(), 1.0);
    click(take);
    EXPECT_EQ(taps, 11);
}

TEST_F(WalletViewsTest, AMarkWithoutALogoIsTheColouredSignAndAsksForNothing) {
    PayMethodMark fastPay(QStringLiteral("FastPay"), QString(), 40);
    answered();
    EXPECT_TRUE(fastPay.logoUrl().isEmpty());
    EXPECT_EQ(backend.count(QStringLiteral("tovira_pay_logo")), 0);
    EXPECT_EQ(NetworkImages::shared().requestsSent(), 0);
    EXPECT_EQ(fastPay.colour().rgba(), 0xFFE4002Bu);
    EXPECT_EQ(fastPay.sign(), QStringLiteral("FP"));
    EXPECT_EQ(fastPay.signFont().pixelSize(), 12);
    EXPECT_FALSE(fastPay.ringed());
    const QImage img = picture(&fastPay);
    EXPECT_EQ(img.size(), QSize(40, 40));
    EXPECT_TRUE(near(img.pixel(20, 3), QColor(0xFFE4002B)));  // the circle reaches the edge: no ring
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
}

TEST_F(WalletViewsTest, AMarkShowsItsLogoInTheRingOrTheSignWhenTheLogoFails) {
    // The demo paints its methods' logos and knows no others.
    backend.enableDemo();
    const QColor teal(0xFF00A19A);
    BankMark missing(QStringLiteral("gone"), teal, QStringLiteral("GO"), 50);
    BankMark fastPay(QStringLiteral("fastpay"), teal, QStringLiteral("FP"), 50);
    QSignalSpy missingSettled(&missing, &BankMark::pictureSettled),
        fastPaySettled(&fastPay, &BankMark::pictureSettled);
    EXPECT_TRUE(missing.ringed());
    // While loading, the sign stands inside the ring.
    QImage img = picture(&missing);
    EXPECT_TRUE(near(img.pixel(25, 2), Qt::white));
    EXPECT_TRUE(near(img.pixel(25, 7), teal));
    ASSERT_TRUE(missingSettled.count() || missingSettled.wait(5000));
    ASSERT_TRUE(fastPaySettled.count() || fastPaySettled.wait(5000));
    EXPECT_EQ(backend.requestsFor(QStringLiteral("tovira_pay_logo")).size(), 2);
    EXPECT_EQ(fastPay.logoUrl(), RemoteShopApi::payLogoUrl(QStringLiteral("fastpay")));

    EXPECT_FALSE(missing.hasPicture());
    img = picture(&missing);
    EXPECT_TRUE(near(img.pixel(25, 2), Qt::white));
    EXPECT_TRUE(near(img.pixel(25, 7), teal));

    ASSERT_TRUE(fastPay.hasPicture());
    img = picture(&fastPay);
    EXPECT_TRUE(near(img.pixel(25, 2), Qt::white));
    EXPECT_TRUE(near(img.pixel(25, 7), QColor(0xFFE4002B)));
    // Decoded at three times the diameter.
    EXPECT_FALSE(NetworkImages::shared().cached(fastPay.logoUrl(), 150).isNull());
}

TEST_F(WalletViewsTest, TheSummaryShowsZeroTotalsInBothHalves) {
    TransferSummary summary(0, 0);
    summary.resize(400, 80);
    const QString zero = CurrencyService::format(0);
    EXPECT_EQ(named<QLabel>(&summary, "summary_in_amount")->text(), zero);
    EXPECT_EQ(named<QLabel>(&summary, "summary_out_amount")->text(), zero);
    EXPECT_EQ(named<QLabel>(&summary, "summary_in_label")->text(), AppLanguage::translate(Tk::hist_total_in));
    EXPECT_EQ(named<QLabel>(&summary, "summary_out_label")->text(), AppLanguage::translate(Tk::hist_total_out));
    summary.set(12.5, 3);
    EXPECT_EQ(named<QLabel>(&summary, "summary_in_amount")->text(), CurrencyService::format(12.5));
}

}  // namespace
