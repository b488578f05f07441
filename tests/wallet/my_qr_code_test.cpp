// The own QR code page: the payload, a code that a scanner reads as that
// payload at level L in light and dark mode alike, and the lines under it.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "account/account_screen.h"
#include "core/app_language.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "support/async.h"
#include "support/print_to.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "theme/qr_view.h"
#include "theme/tovira_theme.h"
#include "wallet/my_qr_code_screen.h"

namespace {

// The 15 format bits of a code, read from the copy beside the top-left
// finder and from the copy split between the other two.
struct FormatBits {
    int first = 0, second = 0;
};

FormatBits formatBits(const QrMatrix& m) {
    FormatBits f;
    auto bit = [&m](int x, int y) { return m.at(x, y) ? 1 : 0; };
    for (int i = 0; i <= 5; ++i) f.first |= bit(8, i) << i;
    f.first |= bit(8, 7) << 6 | bit(8, 8) << 7 | bit(7, 8) << 8;
    for (int i = 9; i < 15; ++i) f.first |= bit(14 - i, 8) << i;
    for (int i = 0; i < 8; ++i) f.second |= bit(m.size - 1 - i, 8) << i;
    for (int i = 8; i < 15; ++i) f.second |= bit(8, m.size - 15 + i) << i;
    return f;
}

// The masked BCH code word of five data bits (level and mask).
int formatWord(int data) {
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return ((data << 10) | rem) ^ 0x5412;
}

class MyQrCodeTest : public ScreenFixture<> {
protected:
    Reset theme{&ToviraTheme::resetForTesting};
};

TEST_F(MyQrCodeTest, ThePayloadIsThePrefixAndTheDecimalId) {
    const struct {
        qint64 id;
        const char* payload;
    } cases[] = {{42, "TOVIRA:USER:42"}, {0, "TOVIRA:USER:0"}, {1234567890123, "TOVIRA:USER:1234567890123"}};
    for (const auto& c : cases) EXPECT_EQ(MyQrCodeScreen::payload(c.id), QString::fromLatin1(c.payload));
}

TEST_F(MyQrCodeTest, TheCodeIsThePayloadAtLevelLInDarkInkOnWhiteInBothModes) {
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(QString::fromLatin1(mode))).ok());
        MyQrCodeScreen screen(42, QStringLiteral("Lina"), QStringLiteral("lina@tovira.example"));
        QrView* code = screen.code();
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->size(), QSize(220, 220));
        EXPECT_EQ(code->accessibleName(), QStringLiteral("qr code"));
        EXPECT_EQ(code->data(), QStringLiteral("TOVIRA:USER:42"));

        const QrMatrix& m = code->matrix();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(m.size, 21);  // version 1 holds fourteen bytes at level L
        const FormatBits f = formatBits(m);
        EXPECT_EQ(f.first, f.second);
        const int data = (f.first ^ 0x5412) >> 10;
        EXPECT_EQ(formatWord(data), f.first) << "not a format code word";
        EXPECT_EQ(data >> 3, 1) << "error correction is not L";

        // Every module is drawn as the matrix says, in the fixed ink on white.
        QImage img(code->size(), QImage::Format_ARGB32);
        code->render(&img);
        const double cell = double(220 - 2 * QrView::kMargin) / m.size;
        int wrong = 0;
        for (int y = 0; y < m.size; ++y)
            for (int x = 0; x < m.size; ++x) {
                const QRgb px =
                    img.pixel(int(QrView::kMargin + (x + 0.5) * cell), int(QrView::kMargin + (y + 0.5) * cell));
                wrong += px != (m.at(x, y) ? MyQrCodeScreen::kCodeInk : 0xFFFFFFFFu);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(img.pixel(4, 4), 0xFFFFFFFFu);
        EXPECT_EQ(m.dark, QrMatrix::encode(QStringLiteral("TOVIRA:USER:42")).dark);
    }
}

// What a scanner reads from the page's code as it is drawn, light and dark:
// zbarimg comes with the test tools (scripts/setup), so a missing one fails.
TEST_F(MyQrCodeTest, AScannerReadsThePayloadFromTheDrawnCodeInBothModes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(QString::fromLatin1(mode))).ok());
        auto* screen = new MyQrCodeScreen(42, QStringLiteral("Lina"), QStringLiteral("lina@tovira.example"));
        openWindow(screen);
        const QString file = dir.filePath(QStringLiteral("code-%1.png").arg(QLatin1String(mode)));
        ASSERT_TRUE(screen->code()->grab().save(file));

        QProcess scan;
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        ASSERT_TRUE(scan.waitForStarted()) << "zbarimg is missing: scripts/setup installs zbar-tools";
        ASSERT_TRUE(scan.waitForFinished(30000));
        EXPECT_EQ(scan.exitCode(), 0) << scan.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), QStringLiteral("TOVIRA:USER:42"));
        nav.reset();
    }
}

TEST_F(MyQrCodeTest, TheNameTheMailAndTheHintFollowTheCodeAndAFirstPageHasNoBack) {
    auto* screen = new MyQrCodeScreen(7, QStringLiteral("Lina"), QStringLiteral("lina@tovira.example"));
    openWindow(screen);
    EXPECT_FALSE(named<QWidget>(screen, "my_qr_back")->isVisible());
    EXPECT_EQ(named<QLabel>(screen, "my_qr_title")->text(), AppLanguage::translate(Tk::my_qr_code));
    EXPECT_EQ(named<QLabel>(screen, "my_qr_name")->text(), QStringLiteral("Lina"));
    EXPECT_EQ(named<QLabel>(screen, "my_qr_email")->text(), QStringLiteral("lina@tovira.example"));
    EXPECT_EQ(named<QLabel>(screen, "my_qr_hint")->text(), AppLanguage::translate(Tk::my_qr_code_hint));

    auto* bare = new MyQrCodeScreen(7, QStringLiteral("Lina"), QString());
    nav->push(bare);
    settle();
    EXPECT_TRUE(named<QWidget>(bare, "my_qr_back")->isVisible());
    EXPECT_EQ(named<QWidget>(bare, "my_qr_email"), nullptr);
    // Nothing to ask the backend.
    answered();
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The account page's own-code row, through the page the app hands it: the
// signed-in user's id, name and mail; without a stored id, nothing opens.
TEST_F(MyQrCodeTest, TheAccountPageOpensTheSignedInUsersCodeAndNothingWithoutAnId) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "approved"}}));
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}}));
    openWindow(homePage(), true);
    auto* account = new AccountScreen;
    nav->push(account);
    answered();
    click(named(account, "acc_tools_header"));
    click(named(account, "my_qr_code"));
    auto* code = waitForTop<MyQrCodeScreen>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->userId(), 7);
    EXPECT_EQ(code->name(), QStringLiteral("Lina"));
    EXPECT_EQ(code->email(), QStringLiteral("lina@tovira.example"));
    EXPECT_EQ(code->code()->data(), QStringLiteral("TOVIRA:USER:7"));
    EXPECT_TRUE(named<QWidget>(code, "my_qr_back")->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : code, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return top<AccountScreen>() == account; }));

    ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"name", "Lina"}})).ok());
    click(named(account, "my_qr_code"));
    settle();
    EXPECT_EQ(top<AccountScreen>(), account);
}

}  // namespace
