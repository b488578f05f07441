// The update panel, the optional-update sheet and the phone-only notice.
#include "root/update_screens.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app_fixture.h"
#include "core/app_language.h"
#include "core/app_update.h"
#include "core/phone_only.h"
#include "root/onboarding_screen.h"
#include "support/mouse_clicks.h"
#include "theme/tovira_theme.h"
#include "toolkit/snack_bar.h"

namespace {

// Starts the app and waits until the onboarding screen is on top, so a test body can use nav() and
// its current widget at once. A fatal failure in SetUp makes GoogleTest skip the body, which would
// otherwise run without a page.
class UpdateScreensTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    }
    // Notes are keyed by locale code. The build numbers are the same for both forms of the panel:
    // in these tests the second argument of UpdatePanel makes an update required. The url differs
    // from the address the sheet test expects, so that test also shows the button does not open
    // this field.
    static UpdateInfo release(QMap<QString, QString> notes, QString latest = QStringLiteral("1.1.0")) {
        UpdateInfo i;
        i.latest = std::move(latest);
        i.build = 80;
        i.minBuild = 72;
        i.url = QStringLiteral("https://tovira.example/get");
        i.notes = std::move(notes);
        return i;
    }
};

TEST_F(UpdateScreensTest, NotesFollowTheAppLanguageWithEnglishAsFallback) {
    struct Case {
        const char* locale;
        QMap<QString, QString> notes;
        const char* shown;  // nullptr: no notes box
    };
    // The order of choice is the app's locale, then English, then nothing. Kurdish notes are not
    // offered under an Arabic locale, and notes of three spaces count as none, so both cases hide
    // the box.
    const std::vector<Case> cases = {
        {"en", {{"en", "Faster"}}, "Faster"},
        {"ar", {{"en", "Faster"}}, "Faster"},
        {"ku", {{"en", "Faster"}, {"ku", "خێراتر"}}, "خێراتر"},
        {"tr", {{"en", "Faster"}, {"tr", "Daha hızlı"}}, "Daha hızlı"},
        {"ar", {{"ku", "خێراتر"}}, nullptr},
        {"en", {}, nullptr},
        {"en", {{"en", "   "}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + (c.shown ? c.shown : "none"));
        // The locale change has to finish before the panel is built, as the panel's texts are read
        // straight afterwards with no wait in between.
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QString::fromLatin1(c.locale))).ok());
        UpdatePanel panel(release(c.notes), false);
        auto* box = panel.findChild<QWidget*>(QStringLiteral("update_notes_box"));
        if (c.shown) {
            // The panel is not shown here, so isVisible() would be false in both branches.
            // isVisibleTo() asks whether the box would appear if the panel did.
            EXPECT_TRUE(box->isVisibleTo(&panel));
            EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("update_notes"))->text(),
                      QString::fromUtf8(c.shown));
        } else {
            EXPECT_FALSE(box->isVisibleTo(&panel));
        }
    }
}

TEST_F(UpdateScreensTest, PanelFormsAndChips) {
    UpdatePanel required(release({}, QString()), true);
    EXPECT_EQ(required.findChild<QLabel*>(QStringLiteral("update_title"))->text(),
              QStringLiteral("Update needed"));
    EXPECT_EQ(required.findChild<QLabel*>(QStringLiteral("update_current_version"))->text(),
              QStringLiteral("v1.0.71"));
    // An empty latest version leaves its label in place but hidden, while the later button of a
    // required panel is not there at all: findChild would find a hidden one too.
    EXPECT_FALSE(required.findChild<QLabel*>(QStringLiteral("update_latest_version"))->isVisibleTo(&required))
        << "no latest version, no chip";
    EXPECT_EQ(required.findChild<QPushButton*>(QStringLiteral("update_later")), nullptr);

    UpdatePanel optional(release({}), false);
    EXPECT_EQ(optional.findChild<QLabel*>(QStringLiteral("update_title"))->text(),
              QStringLiteral("A new version is ready"));
    auto* latest = optional.findChild<QLabel*>(QStringLiteral("update_latest_version"));
    EXPECT_TRUE(latest->isVisibleTo(&optional));
    EXPECT_EQ(latest->text(), QStringLiteral("v1.1.0"));
    EXPECT_EQ(latest->layoutDirection(), Qt::LeftToRight);
    EXPECT_NE(optional.findChild<QPushButton*>(QStringLiteral("update_later")), nullptr);
}

TEST_F(UpdateScreensTest, UpdateNowIsFilledWithThePrimaryColourUnderItsWhiteLabel) {
    UpdatePanel panel(release({}), true);
    // Nothing sizes a panel that stands alone, so it gets a width and its own preferred height
    // here. It is shown and settled before the button's height is read.
    panel.resize(388, panel.sizeHint().height());
    panel.show();
    settle();
    auto* now = panel.findChild<QPushButton*>(QStringLiteral("update_now"));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->height(), 56);
    EXPECT_TRUE(now->styleSheet().isEmpty());
    const QImage shot = now->grab().toImage();
    // Beside the label, inside the rounded ends.
    const QColor fill = shot.pixelColor(shot.width() / 8, shot.height() / 2);
    EXPECT_EQ(fill.rgb(), ToviraTheme::buttonFill().rgb());
    const QColor label =
        panel.findChild<QLabel*>(QStringLiteral("update_now_text"))->palette().color(QPalette::WindowText);
    EXPECT_GE(ToviraTheme::contrast(label, fill), 3.0);
}

TEST_F(UpdateScreensTest, UpdateNowOpensTheDownloadPageAndTheLaterButtonClosesTheSheet) {
    // The lambda captures nothing and takes the context as a parameter. A coroutine copies its
    // parameters into its frame, but captures stay in the lambda object, a temporary that is gone
    // while the sheet is still open. The watched result is filled when the task ends, which is how
    // the test learns that the sheet closed.
    auto closed = watch([](QWidget* ctx) -> QCoro::Task<bool> {
        co_await showUpdateAvailableSheet(ctx, release({}));
        co_return true;
    }(nav()->currentWidget()));
    settle();
    ASSERT_EQ(nav()->currentKind(), RouteKind::Sheet);
    auto* panel = nav()->currentWidget()->findChild<UpdatePanel*>();
    ASSERT_NE(panel, nullptr);

    MouseClicks::click(panel->findChild<QPushButton*>(QStringLiteral("update_now")));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0].toString(), QStringLiteral("https://tovira.example#desktop"));
    EXPECT_EQ(nav()->currentKind(), RouteKind::Sheet) << "the panel stays";
    links.accept = false;
    MouseClicks::click(panel->findChild<QPushButton*>(QStringLiteral("update_now")));
    EXPECT_EQ(nav()->currentKind(), RouteKind::Sheet) << "a refused browser changes nothing";

    MouseClicks::click(panel->findChild<QPushButton*>(QStringLiteral("update_later")));
    ASSERT_TRUE(spinUntil([&] { return closed->has_value(); }));
    settle();
    EXPECT_EQ(nav()->currentKind(), RouteKind::Page);
}

// The required-update page takes the place of the app with the keyboard on
// "update now": Enter opens the download page, Escape closes nothing.
TEST_F(UpdateScreensTest, TheRequiredPageOpensOnUpdateNowWhichEnterPressesAndBackCannotClose) {
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // 426 is the HTTP status Upgrade Required; with an empty body it is enough to bring up the
    // page.
    AppUpdate::noticeResponse(426, Json::object());
    ASSERT_TRUE(spinUntil([&] { return app()->updateRequiredScreen() != nullptr; }));
    // The QPointer turns null if the page is deleted, so the later comparison is not made with a
    // dangling address.
    QPointer<UpdateRequiredScreen> screen = app()->updateRequiredScreen();
    ASSERT_TRUE(spinUntil([&] { return focusIs("update_now"); })) << focusedName().toStdString();
    key(Qt::Key_Escape);
    answered();
    EXPECT_EQ(app()->updateRequiredScreen(), screen.data());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(screen->willPop()) << "the frame refuses back";
    EXPECT_TRUE(links.opened.isEmpty());
    key(Qt::Key_Return);
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0].toString(), QStringLiteral("https://tovira.example#desktop"));
    EXPECT_TRUE(focusIs("update_now")) << "the page stays as it is";
}

TEST_F(UpdateScreensTest, PhoneOnlyShowsItsNoticeInTheCurrentLanguage) {
    // Bars keep their real time, so a slow machine cannot see one expire
    // before it is read.
    Seam realTimers{&Clock::setTimerScaleForTesting, 1.0, Clock::timerScale()};
    QWidget* page = nav()->currentWidget();
    phoneOnly(page);
    settle();
    SnackBarHost* bars = nav()->snackBars();
    ASSERT_NE(bars->current(), nullptr);
    // Asks for bars->current() afresh on each call, so the same lambda serves the second bar.
    auto texts = [&] {
        QStringList out;
        for (QLabel* l : bars->current()->findChildren<QLabel*>()) out << l->text();
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("This works only in the phone app.")));
    EXPECT_EQ(nav()->currentWidget(), page);
    // The English bar has to go first, or it could still be the current one when the Arabic texts
    // are read.
    bars->removeAll();
    settle();

    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    phoneOnly(page);
    settle();
    ASSERT_NE(bars->current(), nullptr);
    EXPECT_TRUE(texts().contains(AppLanguage::translate(Tk::phone_only)));
    // Needed beside the check above: if the translation fell back to English, that check alone
    // would still pass.
    EXPECT_FALSE(texts().contains(QStringLiteral("This works only in the phone app.")));
}

}  // namespace
