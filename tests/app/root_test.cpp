// The app root: the lock after time away, the session end, the required
// update, the desktop frame, the locale and the rebuilds that keep the routes.
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "app_fixture.h"
#include "core/app_language.h"
#include "core/app_update.h"
#include "home/main_shell.h"
#include "modes/views/mode_overlays.h"
#include "root/offline_banner.h"
#include "root/onboarding_screen.h"
#include "root/splash_screen.h"
#include "root/update_screens.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"

namespace {

class RootTest : public AppTest {
protected:
    // Signed in, past the start, on the shell.
    void startOnShell(bool withPin) {
        signIn();
        if (withPin) setPin();
        start();
        if (withPin) {
            auto* lock = waitForTop<AppLockScreen>();
            ASSERT_NE(lock, nullptr);
            typePin(lock, QStringLiteral("1234"));
        }
        ASSERT_NE(waitForTop<MainShell>(), nullptr);
        settle();
    }
    int lockRoutes() const {
        int n = 0;
        if (nav())
            for (const RouteInfo& r : nav()->routes()) n += qobject_cast<AppLockScreen*>(r.widget) != nullptr;
        return n;
    }
};

TEST_F(RootTest, TheLockComesAfterAMinuteAwayOverTheCurrentScreen) {
    startOnShell(true);
    auto* shell = topAs<MainShell>();

    away(59'000);
    EXPECT_EQ(lockRoutes(), 0) << "59 s away";

    away(60'000, AppLifecycleState::Hidden);
    ASSERT_EQ(lockRoutes(), 1) << "60 s away";
    EXPECT_NE(topAs<AppLockScreen>(), nullptr);
    EXPECT_EQ(nav()->currentKind(), RouteKind::FullscreenDialog);
    EXPECT_EQ(nav()->routes().front().widget, shell) << "over the screen that was showing";

    away(120'000);
    EXPECT_EQ(lockRoutes(), 1) << "no second lock while one shows";

    typePin(topAs<AppLockScreen>(), QStringLiteral("1234"));
    spinUntil([&] { return topAs<MainShell>() == shell; });
    settle();
    EXPECT_EQ(topAs<MainShell>(), shell) << "unlocking reveals the shell again";
    EXPECT_EQ(depth(), 1);
}

TEST_F(RootTest, TheFirstMomentAwayCountsAndAClockSetBackDoesNotSkipTheLock) {
    startOnShell(true);
    // Paused, then hidden 50 s later: the minute runs from the pause.
    lifecycle.set(AppLifecycleState::Paused);
    clock.advance(50'000);
    lifecycle.set(AppLifecycleState::Hidden);
    clock.advance(10'000);
    lifecycle.set(AppLifecycleState::Resumed);
    settle();
    EXPECT_EQ(lockRoutes(), 1);
    typePin(topAs<AppLockScreen>(), QStringLiteral("1234"));
    ASSERT_NE(waitForTop<MainShell>(), nullptr);

    lifecycle.set(AppLifecycleState::Paused);
    clock.advance(61'000);
    clock.setWall(clock.wall() - 3'600'000);
    lifecycle.set(AppLifecycleState::Resumed);
    settle();
    EXPECT_EQ(lockRoutes(), 1) << "a minute passed, whatever the wall clock says";
}

TEST_F(RootTest, NoLockWhenSignedOutOrWithoutPinButEveryReturnChecksForUpdates) {
    struct Case {
        const char* name;
        bool signedIn;
    };
    for (const Case& c : {Case{"signed out", false}, Case{"signed in without a PIN", true}}) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            startOnShell(false);
        } else {
            start();
            waitForTop<OnboardingScreen>();
        }
        ASSERT_TRUE(spinUntil([&] { return versionChecks() == 1; })) << "the forced check at start";

        away(5 * 60'000);
        EXPECT_EQ(lockRoutes(), 0);
        answered();
        EXPECT_EQ(versionChecks(), 1) << "the start's check counts for the throttle";

        away(6 * 60'000);
        EXPECT_EQ(lockRoutes(), 0);
        EXPECT_TRUE(spinUntil([&] { return versionChecks() == 2; })) << "ten minutes after the last check";

        lifecycle.set(AppLifecycleState::Inactive);
        lifecycle.set(AppLifecycleState::Resumed);
        clock.advance(11 * 60'000);
        lifecycle.set(AppLifecycleState::Inactive);
        lifecycle.set(AppLifecycleState::Resumed);
        EXPECT_TRUE(spinUntil([&] { return versionChecks() == 3; })) << "a return without time away checks too";

        if (c.signedIn) {
            ASSERT_TRUE(waitFor(Session::logout()).ok());
        }
        stop();
        backend.clearRequests();
    }
}

TEST_F(RootTest, TwoUnauthorisedAnswersGiveOneLogoutAndOneSessionEndedSignIn) {
    startOnShell(false);
    nav()->push(new QLabel(QStringLiteral("a page above the shell")));
    settle();
    backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", false}, {"message", "expired"}}, 401));

    auto first = watch(RemoteShopApi::balance());
    auto second = watch(RemoteShopApi::balance());
    ASSERT_TRUE(spinUntil([&] { return first->has_value() && second->has_value() && topAs<LoginScreen>(); }));
    answered();

    EXPECT_EQ(secrets->removals, 1) << "one logout";
    EXPECT_FALSE(Session::isLoggedIn());
    ASSERT_EQ(depth(), 1) << "the sign-in page is the only route";
    auto* login = topAs<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->sessionEnded());
    EXPECT_EQ(login->errorText(), QStringLiteral("Your sign-in has ended. Please log in again."));
    EXPECT_EQ(app()->findChildren<LoginScreen*>().size(), 1);
}

TEST_F(RootTest, ARequiredUpdateReplacesEverythingIncludingAnOpenSheet) {
    startOnShell(false);
    QPointer<QLabel> sheet = new QLabel(QStringLiteral("sheet"));
    nav()->showSheet(sheet);
    settle();
    ASSERT_EQ(nav()->currentKind(), RouteKind::Sheet);

    backend.on(QStringLiteral("balance"),
               fake::Reply::json({{"success", false}, {"code", "update_required"}}, 426));
    auto answer = watch(RemoteShopApi::balance());
    ASSERT_TRUE(spinUntil([&] { return answer->has_value(); }));
    settle();

    UpdateRequiredScreen* screen = app()->updateRequiredScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(nav(), nullptr) << "no root navigator any more";
    EXPECT_EQ(app()->navigator(), nullptr);
    EXPECT_TRUE(sheet.isNull()) << "the sheet went with the navigator";
    EXPECT_EQ(app()->findChild<MainShell*>(), nullptr);
    EXPECT_EQ(screen->panel()->info().minBuild, 73) << "the fallback release";
    EXPECT_FALSE(
        screen->panel()->findChild<QLabel*>(QStringLiteral("update_latest_version"))->isVisibleTo(screen));

    // Coming back now locks nothing and navigates nowhere.
    away(120'000);
    EXPECT_NE(app()->updateRequiredScreen(), nullptr);
}

TEST_F(RootTest, ARequiredUpdateFromTheStartUpCheckShowsInPlaceOfTheApp) {
    backend.on(QStringLiteral("app_version"), fake::Reply::json({{"success", true},
                                                                 {"latest", "1.2.0"},
                                                                 {"build", 90},
                                                                 {"min_build", 80},
                                                                 {"url", "https://tovira.example/get"}}));
    start();
    ASSERT_TRUE(spinUntil([&] { return app() && app()->updateRequiredScreen(); }));
    EXPECT_EQ(app()->updateRequiredScreen()->panel()->info().latest, QStringLiteral("1.2.0"));
    settle();
    EXPECT_EQ(nav(), nullptr);
}

TEST_F(RootTest, RebuildsKeepTheNavigatorAndItsRoutes) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    Navigator* navigator = nav();
    nav()->push(new QLabel(QStringLiteral("second")));
    settle();
    const std::vector<RouteInfo> before = nav()->routes();
    ASSERT_EQ(before.size(), 2u);

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<bool()> took;
    };
    const std::vector<Change> changes = {
        {"language", [] { waitFor(AppLanguage::setLocale(QStringLiteral("tr"))); },
         [this] { return app()->toolkitLocale() == QLatin1String("tr"); }},
        {"palette", [] { waitFor(ToviraTheme::setPalette(QStringLiteral("ocean"))); },
         [] {
             return QApplication::palette().color(QPalette::Highlight) == ToviraTheme::userPalettes()[1].primary;
         }},
        {"theme mode", [] { waitFor(ToviraTheme::setThemeMode(QStringLiteral("dark"))); },
         [] {
             return QApplication::palette().color(QPalette::Window) == ToviraTheme::page() &&
                    ToviraTheme::isDark();
         }},
        {"pharaoh mode", [] { PharaohMode::enabled().setValue(true); },
         [this] { return app()->overlay(0)->modeOn(); }},
        {"zombie mode",
         [] {
             PharaohMode::enabled().setValue(false);
             ZombieMode::enabled().setValue(true);
         },
         [this] { return app()->overlay(1)->modeOn() && !app()->overlay(0)->modeOn(); }},
        {"gaming mode", [] { GamingMode::enabled().setValue(true); },
         [this] { return app()->overlay(2)->modeOn(); }},
        {"new year mode", [] { NewYear::enabled().setValue(true); },
         [this] { return app()->overlay(3)->modeOn(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        settle();
        EXPECT_TRUE(c.took());
        EXPECT_EQ(nav(), navigator);
        const std::vector<RouteInfo> after = nav()->routes();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].widget, before[i].widget);
    }
}

// A page that listens to nothing: it re-reads its text only when redrawn,
// and notes the direction the app had then.
class NextPage : public View {
public:
    NextPage() : label(new QLabel(this)) { refresh(); }
    void refresh() override {
        ++refreshes;
        direction = QApplication::layoutDirection();
        label->setText(AppLanguage::translate(Tk::ob_next));
    }
    QLabel* label;
    int refreshes = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

TEST_F(RootTest, ALanguageChangeRedrawsEveryViewOnceInTheNewDirection) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    auto* page = new NextPage;
    nav()->push(page);
    settle();
    const int before = page->refreshes;

    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    settle();

    EXPECT_EQ(page->refreshes, before + 1);
    EXPECT_EQ(page->direction, Qt::RightToLeft);
    EXPECT_NE(page->label->text(), QStringLiteral("Next"));
    EXPECT_EQ(page->label->text(), AppLanguage::translate(Tk::ob_next));
}

// The currency service only stores and tells; the root redraws, once.
TEST_F(RootTest, ACurrencyOrRatesChangeRedrawsEveryViewOnce) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    auto* page = new NextPage;
    nav()->push(page);
    settle();
    struct Change {
        const char* name;
        std::function<void()> apply;
        int redraws;
    };
    const auto fetchRates = [this](double eur) {
        backend.onRates(fake::Reply::json({{"rates", {{"EUR", eur}}}}));
        clock.advance(7 * 3'600'000LL);
        waitFor(CurrencyService::refreshRates());
    };
    const std::vector<Change> changes = {
        {"to euros", [] { waitFor(CurrencyService::setCurrency(QStringLiteral("EUR"))); }, 1},
        {"euros again", [] { waitFor(CurrencyService::setCurrency(QStringLiteral("EUR"))); }, 0},
        {"new rates while euros are shown", [&] { fetchRates(0.8); }, 1},
        {"to dinars", [] { waitFor(CurrencyService::setCurrency(QStringLiteral("IQD"))); }, 1},
        {"new rates while dinars are shown", [&] { fetchRates(0.7); }, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const int before = page->refreshes;
        c.apply();
        settle();
        EXPECT_EQ(page->refreshes, before + c.redraws);
    }
}

// Counts the application palettes a widget is handed.
class PaletteCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange) ++count;
        return false;
    }
};

TEST_F(RootTest, ColoursReachTheWidgetsOncePerChangeAndNotForALanguage) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    PaletteCounter counter;
    nav()->installEventFilter(&counter);
    struct Change {
        const char* name;
        std::function<void()> apply;
        int passes;
    };
    const std::vector<Change> changes = {
        {"language", [] { waitFor(AppLanguage::setLocale(QStringLiteral("tr"))); }, 0},
        {"right-to-left language", [] { waitFor(AppLanguage::setLocale(QStringLiteral("ar"))); }, 0},
        {"palette", [] { waitFor(ToviraTheme::setPalette(QStringLiteral("ocean"))); }, 1},
        {"mode swatch: four flags and the palette",
         [] { waitFor(ToviraTheme::setPalette(QStringLiteral("gaming"))); }, 1},
        {"flags and a palette in one turn",
         [] {
             GamingMode::enabled().setValue(false);
             ZombieMode::enabled().setValue(true);
             ToviraTheme::refreshPalette();
         },
         1},
        {"theme mode", [] { waitFor(ToviraTheme::setThemeMode(QStringLiteral("dark"))); }, 1},
        {"the same theme mode again", [] { waitFor(ToviraTheme::setThemeMode(QStringLiteral("dark"))); }, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        counter.count = 0;
        c.apply();
        settle();
        EXPECT_EQ(counter.count, c.passes);
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), ToviraTheme::modePalettes()[1].primary);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ToviraTheme::page());
}

TEST_F(RootTest, KurdishKeepsTheAppsTextsWhileTheToolkitSpeaksArabic) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    const QString qtCopy = QStringLiteral("&Copy");
    struct Case {
        const char* locale;
        const char* toolkit;
        Qt::LayoutDirection direction;
        const char* skip;  // the app's own text
    };
    const Case cases[] = {
        {"ku", "ar", Qt::RightToLeft, "تێپەڕاندن"},
        {"ar", "ar", Qt::RightToLeft, "تخطي"},
        {"tr", "tr", Qt::LeftToRight, nullptr},
        {"en", "en", Qt::LeftToRight, "Skip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QString::fromLatin1(c.locale))).ok());
        settle();
        EXPECT_EQ(app()->toolkitLocale(), QLatin1String(c.toolkit));
        EXPECT_EQ(app()->layoutDirection(), c.direction);
        EXPECT_EQ(QApplication::layoutDirection(), c.direction);
        EXPECT_EQ(QLocale().name().left(2), QLatin1String(c.toolkit));
        auto* skip = topAs<OnboardingScreen>()->findChild<QPushButton*>(QStringLiteral("ob_skip"));
        if (c.skip) {
            EXPECT_EQ(skip->text(), QString::fromUtf8(c.skip));
        }

        // Qt's own texts (text menus, the date picker) from its translations.
        QTranslator expected;
        const QString lang = QString::fromLatin1(c.toolkit);
        const QString shown = QCoreApplication::translate("QLineEdit", "&Copy");
        if (lang == QLatin1String("en")) {
            EXPECT_EQ(shown, qtCopy);
        } else {
            ASSERT_TRUE(expected.load(QStringLiteral("qtbase_") + lang,
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
            EXPECT_EQ(shown, expected.translate("QLineEdit", "&Copy"));
            EXPECT_NE(shown, qtCopy);
        }
    }
}

TEST_F(RootTest, LocaleResolutionTable) {
    struct Case {
        const char* requested;
        const char* resolved;
    };
    const Case cases[] = {
        {"ku", "ar"}, {"ku_IQ", "ar"}, {"KU", "ar"}, {"ar", "ar"}, {"ar_IQ", "ar_IQ"},
        {"tr", "tr"}, {"en", "en"},    {"de", "en"}, {"", "en"},   {"iw", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveToolkitLocale(QString::fromLatin1(c.requested)), QLatin1String(c.resolved))
            << c.requested;
    const Case codes[] = {
        {"iw-IL", "he"}, {"tr.UTF-8", "tr"}, {"ar@latin", "ar"}, {" KU_iq ", "ku"}, {"-x", ""}, {"mo", "ro"},
    };
    for (const Case& c : codes)
        EXPECT_EQ(canonicalLanguageCode(QString::fromLatin1(c.requested)), QLatin1String(c.resolved))
            << c.requested;
}

TEST_F(RootTest, BrightnessFollowsThePlatformOnlyInSystemMode) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    const QColor lightPage = QApplication::palette().color(QPalette::Window);
    brightness.set(Brightness::Dark);
    settle();
    const QColor darkPage = QApplication::palette().color(QPalette::Window);
    EXPECT_NE(darkPage, lightPage) << "system mode takes the platform's dark";

    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(QStringLiteral("light"))).ok());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightPage);
    brightness.set(Brightness::Light);
    brightness.set(Brightness::Dark);
    settle();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightPage)
        << "an explicit mode ignores the platform";
}

TEST_F(RootTest, DesktopFrameIsEdgeToEdgeUpTo520AndAColumnBeyond) {
    struct Case {
        int width;
        QRect column;
    };
    const Case cases[] = {
        {400, QRect(0, 0, 400, 600)},
        {520, QRect(0, 0, 520, 600)},
        {521, QRect(20, 0, 480, 600)},
        {1000, QRect(260, 0, 480, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* child = new QWidget;
        child->setAutoFillBackground(true);
        QPalette p = child->palette();
        p.setColor(QPalette::Window, Qt::white);
        child->setPalette(p);
        DesktopFrame frame(child);
        frame.resize(c.width, 600);
        frame.show();
        settle();
        EXPECT_EQ(child->geometry(), c.column);
        const QImage shot = frame.grab().toImage();
        if (c.width > DesktopFrame::kMaxEdgeToEdge) {
            if (c.width >= 1000) {
                EXPECT_EQ(shot.pixelColor(10, 300).rgb(), QColor(0xE7, 0xE3, 0xF4).rgb()) << "the backdrop";
                const QColor nearEdge = shot.pixelColor(c.column.left() - 3, 300);
                EXPECT_LT(nearEdge.lightness(), QColor(0xE7, 0xE3, 0xF4).lightness()) << "the column's shadow";
            }
            EXPECT_EQ(shot.pixelColor(c.column.center()).rgb(), QColor(Qt::white).rgb());
        } else {
            EXPECT_EQ(shot.pixelColor(2, 300).rgb(), QColor(Qt::white).rgb()) << "the child to the edge";
        }
    }
    // The app itself lays out in the column.
    start(QSize(521, 700));
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    EXPECT_EQ(nav()->width(), 480);
    EXPECT_EQ(nav()->mapTo(app(), QPoint(0, 0)), QPoint(20, 0));
}

// The bands beside the column follow the theme: dark in the dark theme, and
// back to light with it, on the window as it is drawn.
TEST_F(RootTest, TheBandsBesideTheColumnTakeTheThemesBackground) {
    start(QSize(1000, 700));
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    const auto band = [&] { return app()->grab().toImage().pixelColor(10, 350); };
    EXPECT_EQ(band().rgb(), QColor(0xE7, 0xE3, 0xF4).rgb());
    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(QStringLiteral("dark"))).ok());
    settle();
    const QColor dark = band();
    EXPECT_LT(dark.lightness(), 60) << dark.name().toStdString();
    EXPECT_LE(dark.lightness(), ToviraTheme::page().lightness()) << "no lighter than the page";
    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode(QStringLiteral("light"))).ok());
    settle();
    EXPECT_EQ(band().rgb(), QColor(0xE7, 0xE3, 0xF4).rgb());
}

TEST_F(RootTest, OfflineBannerSlidesInWhileOfflineAndTakesNoInput) {
    start();
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    OfflineBanner* banner = app()->offlineBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->child(), nav());
    EXPECT_EQ(banner->shownFraction(), 0.0);
    EXPECT_FALSE(banner->bar()->isVisible());

    // The platform says so too, or the service's periodic check (200 ms at the
    // tests' timer scale) could put it back online before the test looks.
    connectivity->up = false;
    ConnectivityService::isOnline().setValue(false);
    settle();
    EXPECT_EQ(banner->shownFraction(), 1.0);
    EXPECT_TRUE(banner->bar()->isVisible());
    EXPECT_EQ(banner->bar()->geometry().top(), 0);
    EXPECT_EQ(banner->bar()->width(), banner->width());
    EXPECT_TRUE(banner->bar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(banner->bar()->findChild<QLabel*>(QStringLiteral("offline_text"))->text(),
              QStringLiteral("No internet connection"));
    QWidget* under = banner->childAt(banner->width() / 2, 5);
    EXPECT_TRUE(under && under != banner->bar() && !banner->bar()->isAncestorOf(under))
        << "clicks reach the page below";

    connectivity->up = true;
    ConnectivityService::isOnline().setValue(true);
    settle();
    EXPECT_EQ(banner->shownFraction(), 0.0);
    EXPECT_FALSE(banner->bar()->isVisible());
}

// Mid-entrance the column's picture shows its logo and texts over the page's
// gradient, with no box of the column's own colour around them.
TEST_F(RootTest, TheSplashsEntranceDrawsTheColumnOverTheGradientWithoutABox) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false, true};
    SplashScreen splash;
    splash.resize(440, 700);
    splash.show();
    ASSERT_TRUE(spinUntil([&] { return splash.entranceBegun(); }));
    clock.advance(400);
    FrameTicker::tickForTesting();
    ASSERT_GT(splash.fade(), 0.3);
    ASSERT_LT(splash.fade(), 1.0);
    const QImage drawn = splash.grab().toImage();
    QImage page(drawn.size(), drawn.format());
    page.setDevicePixelRatio(drawn.devicePixelRatio());
    {
        QPainter p(&page);
        p.fillRect(splash.rect(), ToviraTheme::brandGradient(QRectF(splash.rect())));
    }
    // The column's corners lie beside its centred logo and above its texts.
    const QRect column = splash.column()->geometry();
    const QPoint corners[] = {column.topLeft() + QPoint(2, 2), column.topRight() + QPoint(-2, 2)};
    for (const QPoint& at : corners) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_EQ(QColor(drawn.pixel(at)), QColor(page.pixel(at)));
    }
    const auto* name = splash.column()->findChild<QLabel*>(QStringLiteral("splash_name"));
    ASSERT_NE(name, nullptr);
    const QRect nameArea(name->mapTo(&splash, QPoint(0, 0)), name->size());
    EXPECT_NE(drawn.copy(nameArea), page.copy(nameArea)) << "the name is drawn";
    waitFor(Clock::sleep(2 * 450));
}

TEST_F(RootTest, TheSplashFillsItsPageWithOneBrandGradientAtEveryPixelRatio) {
    // The page is filled in bands; they must join as one fill would.
    for (const double dpr : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(dpr);
        SplashScreen splash;
        splash.resize(440, 700);
        splash.column()->hide();
        const QSize pixels = (QSizeF(splash.size()) * dpr).toSize();
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(dpr);
        drawn.fill(Qt::transparent);
        splash.render(&drawn);
        QImage one(pixels, QImage::Format_ARGB32_Premultiplied);
        one.setDevicePixelRatio(dpr);
        one.fill(Qt::transparent);
        {
            QPainter p(&one);
            p.fillRect(splash.rect(), ToviraTheme::brandGradient(QRectF(splash.rect())));
        }
        EXPECT_EQ(drawn, one);
    }
    // Each splash's wait before its next page ends here, with nothing to do.
    waitFor(Clock::sleep(2 * 450));
}

}  // namespace

// The splash fills its gradient itself, as the raster engine would: every
// pixel the same, for each palette, page size, part repainted, offset in the
// window and kind of store.
TEST(SplashFillTest, FillsTheSamePixelsAsTheRasterEngine) {
    struct Case {
        QSize page;
        QPoint offset;
        std::vector<QRect> parts;  // empty: the whole page
    };
    const Case cases[] = {
        {{440, 700}, {0, 0}, {}},
        {{440, 700}, {0, 0}, {QRect(120, 250, 200, 180)}},
        {{440, 700}, {0, 0}, {QRect(0, 0, 440, 30), QRect(0, 30, 25, 400), QRect(300, 500, 140, 200)}},
        {{700, 440}, {13, 7}, {}},
        {{1280, 1024}, {0, 0}, {}},
        {{37, 900}, {5, 0}, {}},
        {{3000, 20}, {0, 3}, {QRect(1500, 0, 1500, 20)}},
        {{1, 1}, {0, 0}, {}},
    };
    QList<ToviraPalette> palettes = ToviraTheme::userPalettes();
    palettes += ToviraTheme::modePalettes();
    ASSERT_FALSE(palettes.isEmpty());
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const Case& c : cases)
            for (const ToviraPalette& palette : palettes) {
                SCOPED_TRACE(testing::Message() << palette.id.toStdString() << " " << c.page.width() << "x"
                                                << c.page.height() << " format " << int(format));
                const QRect page(QPoint(), c.page);
                const QLinearGradient g = ToviraTheme::brandGradient(QRectF(page), palette);
                QRegion region;
                for (const QRect& r : c.parts) region += r;
                if (c.parts.empty()) region = page;
                const QSize store = c.page + QSize(c.offset.x(), c.offset.y());
                QImage byEngine(store, format), byFill(store, format);
                byEngine.fill(Qt::black);
                byFill.fill(Qt::black);
                {
                    QPainter p(&byEngine);
                    p.translate(c.offset);
                    p.setClipRegion(region);
                    const QRect area = region.boundingRect();
                    for (int y = area.top(); y <= area.bottom(); y += 64)
                        p.fillRect(QRect(area.left(), y, area.width(), std::min(64, area.bottom() + 1 - y)), g);
                }
                {
                    QPainter p(&byFill);
                    p.translate(c.offset);
                    p.setClipRegion(region);
                    ASSERT_TRUE(SplashFill::fill(p, g, region));
                }
                ASSERT_EQ(byFill, byEngine);
            }
    // Where it cannot promise the same pixels it leaves the fill to the engine.
    QImage scaled(QSize(80, 80), QImage::Format_RGB32);
    scaled.setDevicePixelRatio(2);
    QPainter p(&scaled);
    EXPECT_FALSE(SplashFill::fill(p, ToviraTheme::brandGradient(QRectF(0, 0, 40, 40)), QRegion(0, 0, 40, 40)));
}
