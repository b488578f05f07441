#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "account/account_screen.h"
#include "account/help_screen.h"
#include "account/login_screen.h"
#include "account/security_screen.h"
#include "core/currency_service.h"
#include "home/peek_balance.h"
#include "home/shell_scaffold.h"
#include "home/zel_drawer.h"
#include "home_fixture.h"
#include "modes/app_modes.h"
#include "modes/views/sound_screen.h"
#include "support/mouse_clicks.h"
#include "theme/decorations.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clipboard.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/snack_bar.h"
#include "wallet/deposit_screen.h"
#include "wallet/my_qr_code_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/savings_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/transfer_history_screen.h"
#include "wallet/voucher_screen.h"

// The drawer of the signed-in shell.
class DrawerTest : public HomeTest {
protected:
    void open() {
        shell = startShell();
        ASSERT_NE(shell, nullptr);
        drawer = shell->drawer();
        ASSERT_NE(drawer, nullptr);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void openDrawer() {
        MainShell::openDrawer();
        settle();
    }
    bool drawerOpen() const { return shell->scaffold()->isDrawerOpen(); }
    QAbstractButton* button(const QString& name) const { return drawer->findChild<QAbstractButton*>(name); }
    // Opens the drawer and the group an entry sits in, then clicks the entry.
    void press(const QString& entry) {
        if (!drawerOpen()) openDrawer();
        QAbstractButton* b = button(entry);
        ASSERT_NE(b, nullptr) << qPrintable(entry);
        if (!b->isVisibleTo(drawer)) {
            for (const char* g : {"menu_shop", "menu_wallet", "menu_settings", "menu_help"}) {
                auto* head = button(QStringLiteral("drawer_group_") + QLatin1String(g) + QStringLiteral("_head"));
                if (!drawer->isGroupOpen(QString::fromLatin1(g)) && head->parentWidget()->isAncestorOf(b))
                    click(head);
            }
        }
        ASSERT_TRUE(b->isVisibleTo(drawer)) << qPrintable(entry);
        click(b);
    }
    QString snackText() const {
        QWidget* bar = nav()->snackBars()->current();
        auto* text = bar ? bar->findChild<QLabel*>(QStringLiteral("snack_bar_text")) : nullptr;
        return text ? text->text() : QString();
    }

    FakeClipboard clipboard;
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
    MainShell* shell = nullptr;
    ZelDrawer* drawer = nullptr;
};

TEST_F(DrawerTest, EveryEntryThatGoesSomewhereClosesTheDrawerAndOpensItsPage) {
    ASSERT_NO_FATAL_FAILURE(open());
    using Check = std::function<bool(QWidget*)>;
    auto catalog = [](const char* category, bool best) -> Check {
        return [category, best](QWidget* w) {
            auto* h = qobject_cast<HomeScreen*>(w);
            return h && h->category() == QString::fromLatin1(category) && h->bestOnly() == best;
        };
    };
    auto is = []<class T>(T*) -> Check { return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; }; };
    auto history = [](QWidget* w) {
        auto* h = qobject_cast<TransferHistoryScreen*>(w);
        return h && h->allMoneyHistory();
    };
    const std::pair<const char*, Check> cases[] = {
        {"drawer_tile_all_cards", catalog("all", false)},
        {"drawer_tile_svc_deposit", is(static_cast<DepositScreen*>(nullptr))},
        {"drawer_tile_quick_send", is(static_cast<SendMoneyScreen*>(nullptr))},
        {"drawer_tile_tab_history", history},
        {"drawer_item_all_cards", catalog("all", false)},
        {"drawer_item_svc_internet", catalog("internet", false)},
        {"drawer_item_svc_online", catalog("online", false)},
        {"drawer_item_svc_mobile", catalog("mobile", false)},
        {"drawer_item_svc_esim", catalog("esim", false)},
        {"drawer_item_best_sellers", catalog("all", true)},
        {"drawer_item_svc_send", is(static_cast<SendMoneyScreen*>(nullptr))},
        {"drawer_item_svc_request", is(static_cast<RequestMoneyScreen*>(nullptr))},
        {"drawer_item_svc_saving", is(static_cast<SavingsScreen*>(nullptr))},
        {"drawer_item_svc_redeem", is(static_cast<VoucherScreen*>(nullptr))},
        {"drawer_item_svc_deposit", is(static_cast<DepositScreen*>(nullptr))},
        {"drawer_item_money_history", history},
        {"drawer_item_my_qr_code",
         [](QWidget* w) {
             auto* q = qobject_cast<MyQrCodeScreen*>(w);
             return q && q->userId() == 7;
         }},
        {"drawer_help", is(static_cast<HelpScreen*>(nullptr))},
        {"drawer_security", is(static_cast<SecurityScreen*>(nullptr))},
        {"drawer_sound", is(static_cast<SoundScreen*>(nullptr))},
        {"drawer_item_my_account", is(static_cast<AccountScreen*>(nullptr))},
    };
    for (const auto& [entry, check] : cases) {
        ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(entry)));
        EXPECT_FALSE(drawerOpen()) << entry;
        ASSERT_EQ(depth(), 2) << entry;
        EXPECT_TRUE(check(top())) << entry;
        nav()->pop();
        settle();
    }
}

TEST_F(DrawerTest, TheScanTheContactsAndAUserWithoutAnIdLeaveTheDrawerOpenAndAFailedLinkSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The snack bars stay while we look, however slow the machine.
    Seam slowTimers{&Clock::setTimerScaleForTesting, 1000.0, 0.01};
    struct Case {
        const char* entry;
        const char* link;
    };
    for (const Case& c : {Case{"drawer_item_contact_call", "tel:+9647700000001"},
                          Case{"drawer_item_contact_whatsapp", "https://wa.me/9647700000001"},
                          Case{"drawer_item_contact_email", "mailto:support@tovira.example"}}) {
        links.opened.clear();
        ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(c.entry)));
        ASSERT_EQ(links.opened.size(), 1) << c.entry;
        EXPECT_EQ(links.opened.front(), QUrl(QString::fromLatin1(c.link))) << c.entry;
        EXPECT_TRUE(drawerOpen()) << c.entry;
    }
    links.accept = false;
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_item_contact_call")));
    EXPECT_TRUE(drawerOpen());
    EXPECT_EQ(nav()->snackBars()->current(), nullptr);
    EXPECT_EQ(depth(), 1);

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_item_scan_qr_code")));
    EXPECT_TRUE(drawerOpen());
    EXPECT_EQ(snackText(), AppLanguage::translate(Tk::phone_only));
    EXPECT_EQ(depth(), 1);

    // Nobody's id stored: the QR entry does nothing at all.
    ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"name", "Lina"}})).ok());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_item_my_qr_code")));
    EXPECT_TRUE(drawerOpen());
    EXPECT_EQ(depth(), 1);

    // The shop link goes to the clipboard; the drawer closes and says so. The
    // note about the scan lies over the last rows until it goes.
    nav()->snackBars()->hideCurrent();
    settle();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_item_copy_shop_link")));
    EXPECT_EQ(clipboard.value, QStringLiteral("https://tovira.example"));
    EXPECT_FALSE(drawerOpen());
    EXPECT_EQ(snackText(), AppLanguage::translate(Tk::link_copied));
}

TEST_F(DrawerTest, AGroupStaysAsItWasLeftAcrossOpeningsUnderItsTranslatedTitleAndANewLanguageClosesIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    openDrawer();
    EXPECT_FALSE(drawer->isGroupOpen(QStringLiteral("menu_shop")));
    EXPECT_EQ(ZelDrawer::storageKey(QStringLiteral("menu_shop")), QStringLiteral("drawer_Shop"));
    click(button(QStringLiteral("drawer_group_menu_shop_head")));
    EXPECT_TRUE(drawer->isGroupOpen(QStringLiteral("menu_shop")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_FALSE(drawerOpen());
    openDrawer();
    EXPECT_TRUE(drawer->isGroupOpen(QStringLiteral("menu_shop")));
    EXPECT_FALSE(drawer->isGroupOpen(QStringLiteral("menu_wallet")));

    waitFor(AppLanguage::setLocale(QStringLiteral("ar")));
    settle();
    EXPECT_EQ(ZelDrawer::storageKey(QStringLiteral("menu_shop")),
              QStringLiteral("drawer_") + AppLanguage::translate(Tk::menu_shop));
    EXPECT_FALSE(drawer->isGroupOpen(QStringLiteral("menu_shop")));
    // And back: the English key still holds its state.
    waitFor(AppLanguage::setLocale(QStringLiteral("en")));
    settle();
    EXPECT_TRUE(drawer->isGroupOpen(QStringLiteral("menu_shop")));
}

TEST_F(DrawerTest, TheSoundCardAndTheSettingsValuesAreReadEachTimeTheDrawerOpens) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        bool sound;
        const char* tune;
        const char* locale;
        const char* line;
        const char* language;
    };
    const Case cases[] = {
        {false, "bells", "en", "Off", "English"},
        {true, "bells", "en", "On · Winter bells", "English"},
        {true, "harp", "ku", nullptr, "کوردی"},
    };
    for (const Case& c : cases) {
        waitFor(AppSound::setOn(c.sound));
        waitFor(AppSound::select(QString::fromLatin1(c.tune)));
        waitFor(AppLanguage::setLocale(QString::fromLatin1(c.locale)));
        openDrawer();
        auto* sub = drawer->findChild<QLabel*>(QStringLiteral("drawer_sound_sub"));
        ASSERT_NE(sub, nullptr);
        const QString expected =
            c.line ? QString::fromUtf8(c.line)
                   : AppLanguage::translate(Tk::sound_drawer_on)
                         .replace(QStringLiteral("{name}"), AppLanguage::translate(QStringLiteral("sound_harp")));
        EXPECT_EQ(sub->toolTip(), expected) << c.tune << c.locale;
        EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("drawer_item_language_value"))->text(),
                  QString::fromUtf8(c.language));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
    waitFor(CurrencyService::setCurrency(QStringLiteral("TRY")));
    waitFor(ToviraTheme::setThemeMode(QStringLiteral("dark")));
    openDrawer();
    EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("drawer_item_currency_value"))->text(),
              QStringLiteral("TRY"));
    EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("drawer_item_theme_label_value"))->text(),
              AppLanguage::translate(Tk::theme_dark));
    EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("drawer_footer"))->text(),
              QStringLiteral("Tovira · ") + AppLanguage::translate(Tk::app_version) + QStringLiteral(" 1.0.71"));
}

TEST_F(DrawerTest, AfterLogoutTheSignInPageIsAloneAndBackCannotReturnToTheShell) {
    ASSERT_NO_FATAL_FAILURE(open());
    nav()->push(new DepositScreen);  // a page under it all, gone as well
    settle();
    nav()->popUntilFirst();
    settle();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_logout")));
    ASSERT_NE(waitForTop<LoginScreen>(), nullptr);
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(Session::isLoggedIn());
    EXPECT_FALSE(topAs<LoginScreen>()->sessionEnded());
    QTest::keyClick(nav(), Qt::Key_Escape);
    settle();
    EXPECT_NE(topAs<LoginScreen>(), nullptr);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(MainShell::current(), nullptr);
    EXPECT_EQ(secrets->removals, 1);
}

TEST_F(DrawerTest, TheKeysOpenTheDrawerKeepTabInsideItAndEscapeOrAClickOutsideClosesIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell, Qt::Key_F10);
    settle();
    ASSERT_TRUE(drawerOpen());
    EXPECT_EQ(QApplication::focusWidget(), drawer->peekBalance());
    // Round and round, never out of the drawer.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(drawer->isAncestorOf(QApplication::focusWidget())) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(drawerOpen());
    EXPECT_EQ(depth(), 1);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell, Qt::Key_Menu);
    settle();
    ASSERT_TRUE(drawerOpen());
    // The peek starts hidden on every opening.
    click(drawer->peekBalance());
    EXPECT_TRUE(drawer->peekBalance()->isShown());
    QWidget* scrim = shell->scaffold()->findChild<QWidget*>(QStringLiteral("drawer_scrim"));
    MouseClicks::click(scrim, QPoint(scrim->width() - 10, scrim->height() / 2));
    settle();
    EXPECT_FALSE(drawerOpen());
    openDrawer();
    EXPECT_FALSE(drawer->peekBalance()->isShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();

    // Not from a page over the shell.
    nav()->push(new DepositScreen);
    settle();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top(), Qt::Key_F10);
    settle();
    EXPECT_FALSE(drawerOpen());
}

TEST_F(DrawerTest, TheDrawerSlidesInFromTheStartEdgeTheRightOneInArabic) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto frame = [this](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
        settle();
    };
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    ShellScaffold* frameBox = shell->scaffold();
    openDrawer();
    frame(0);
    EXPECT_EQ(drawer->width(), ZelDrawer::kWidth);
    EXPECT_LT(drawer->geometry().left(), 0);
    frame(ShellScaffold::kSlideMs);
    EXPECT_EQ(drawer->geometry().left(), 0);
    frameBox->closeDrawer();
    frame(ShellScaffold::kSlideMs / 2);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_LT(drawer->geometry().left(), 0);
    frame(ShellScaffold::kSlideMs);
    EXPECT_FALSE(drawer->isVisible());

    Seam animations2{&AnimationPreference::setDisabledForTesting, true};
    waitFor(AppLanguage::setLocale(QStringLiteral("ar")));
    settle();
    openDrawer();
    EXPECT_EQ(drawer->geometry().right(), frameBox->width() - 1);
}

TEST_F(DrawerTest, ThePeekShowsTheStoredBalanceForFiveSecondsAndASecondTapHidesItAtOnce) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}, {"balance", "12.5"}})).ok());
    openDrawer();
    PeekBalance* peek = drawer->peekBalance();
    EXPECT_EQ(peek->shownText(), QStringLiteral("••••••"));
    click(peek);
    EXPECT_EQ(peek->shownText(), CurrencyService::format(12.5));
    clock.advance(PeekBalance::kShowMs - 1);
    OneShotTimer::fireDueForTesting();
    EXPECT_TRUE(peek->isShown());
    clock.advance(1);
    OneShotTimer::fireDueForTesting();
    EXPECT_FALSE(peek->isShown());
    // A second tap hides it at once and takes its timer along: shown again
    // a moment later, it stays its own five seconds.
    click(peek);
    clock.advance(1000);
    click(peek);
    EXPECT_FALSE(peek->isShown());
    clock.advance(1000);
    click(peek);
    clock.advance(PeekBalance::kShowMs - 2000);
    OneShotTimer::fireDueForTesting();
    EXPECT_TRUE(peek->isShown());
    clock.advance(2000);
    OneShotTimer::fireDueForTesting();
    EXPECT_FALSE(peek->isShown());
}

TEST_F(DrawerTest, IconsInThePrimaryStandOutOnTheirTintInTheDarkNewYearLook) {
    const Reset modes{&AppModes::resetForTesting};
    const Reset theme{&ToviraTheme::resetForTesting};
    ASSERT_NO_FATAL_FAILURE(open());
    NewYear::enabled().setValue(true);
    ToviraTheme::refreshPalette();
    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode("dark")).ok());
    openDrawer();
    // The strongest pixel of the icon box against the tint beside it; the
    // navy on its own dark tint read at about 1.6:1.
    auto standOut = [](QWidget* w, const QRect& square) {
        const QImage image = w->grab().toImage();
        const QColor tint = image.pixelColor(square.center().x(), square.top() + 4);
        const QRect icon =
            square.adjusted(square.width() / 4, square.height() / 4, -square.width() / 4, -square.height() / 4);
        double best = 1.0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x)
                best = std::max(best, ToviraTheme::contrast(image.pixelColor(x, y), tint));
        return best;
    };
    auto* shortcut = button(QStringLiteral("drawer_tile_all_cards"));
    ASSERT_NE(shortcut, nullptr);
    QWidget* square = nullptr;
    for (auto* w : shortcut->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->width() == 44 && w->height() == 44) square = w;
    ASSERT_NE(square, nullptr);
    EXPECT_GE(standOut(square, square->rect()), 2.9);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    auto* online = shell->findChild<QAbstractButton*>(QStringLiteral("svc_online"));
    ASSERT_NE(online, nullptr);
    const QRect tile((online->width() - 54) / 2, 10, 54, 54);
    EXPECT_GE(standOut(online, tile), 2.9);
}

// A voucher redeemed on the page the drawer opened moved the balance on the
// server while the home card kept the old one: the card and the drawer's own
// balance follow the shared balance, whether the answer carries it or not.
TEST_F(DrawerTest, ARedeemFromTheDrawerMovesTheHomeCardAndTheDrawersBalance) {
    struct Case {
        const char* name;
        Json redeem;
        double balance;
    };
    const Case cases[] = {
        {"carried",
         {{"success", true}, {"amount_iqd", 13100}, {"amount", 10}, {"fee", 0.25}, {"balance", 22.25}},
         22.25},
        {"read again", {{"success", true}, {"amount_iqd", 13100}, {"amount", 10}, {"fee", 0.25}}, 30.0},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    HomeScreen* home = dashboardOf(shell);
    ASSERT_TRUE(spinUntil([&] { return home->balance() == 12.5; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on(QStringLiteral("redeem_voucher"), fake::Reply::json(c.redeem));
        backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 30.0}}));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("drawer_item_svc_redeem")));
        ASSERT_TRUE(qobject_cast<VoucherScreen*>(top()));
        auto* field = top()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("TOVIRA-10"));
        click(named(top(), "voucher_redeem"));
        ASSERT_TRUE(spinUntil([&] { return home->balance() == c.balance; }));
        nav()->popUntilFirst();
        settle();
        auto* count = named<CountUp>(home, "balance_count");
        ASSERT_NE(count, nullptr);
        click(named(home, "balance_toggle"));
        EXPECT_TRUE(count->text().contains(CurrencyService::format(c.balance))) << qPrintable(count->text());
        openDrawer();
        auto* peek = drawer->findChild<PeekBalance*>();
        ASSERT_NE(peek, nullptr);
        click(peek);
        EXPECT_EQ(peek->shownText(), CurrencyService::format(c.balance));
        peek->hideNow();
        shell->scaffold()->closeDrawer();
        settle();
        backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 12.5}}));
    }
}

// In Kurdish "هەموو کارتەکان" is wider than its tile: the drawer's labels
// wrap and keep every word, never cut with an ellipsis.
TEST_F(DrawerTest, LabelsKeepAllTheirWordsInEveryLanguage) {
    ASSERT_NO_FATAL_FAILURE(open());
    Seam motionOff{&AnimationPreference::setDisabledForTesting, true, true};
    for (const char* code : {"ku", "ar", "tr", "en"}) {
        SCOPED_TRACE(code);
        waitFor(AppLanguage::setLocale(QString::fromLatin1(code)));
        settle();
        openDrawer();
        for (const char* g : {"menu_shop", "menu_wallet", "menu_settings", "menu_help"})
            if (!drawer->isGroupOpen(QString::fromLatin1(g)))
                click(button(QStringLiteral("drawer_group_") + QLatin1String(g) + QStringLiteral("_head")));
        settle();
        int seen = 0;
        for (QLabel* label : drawer->findChildren<QLabel*>()) {
            const QString name = label->objectName();
            if (!label->isVisibleTo(drawer) || label->text().isEmpty() ||
                !(name.endsWith(QLatin1String("_label")) || name.endsWith(QLatin1String("_title")) ||
                  name.endsWith(QLatin1String("_sub"))))
                continue;
            ++seen;
            EXPECT_FALSE(label->text().contains(QChar(0x2026))) << name.toStdString();
            const QRect needs = label->fontMetrics().boundingRect(
                QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap, label->text());
            EXPECT_LE(needs.width(), label->contentsRect().width()) << name.toStdString();
            EXPECT_LE(needs.height(), label->contentsRect().height()) << name.toStdString();
        }
        EXPECT_GT(seen, 10);
        if (auto* tile = drawer->findChild<QLabel*>(QStringLiteral("drawer_tile_all_cards_label")))
            EXPECT_EQ(tile->text(), AppLanguage::translate(Tk::all_cards));
        else ADD_FAILURE() << "no all-cards tile";
        shell->scaffold()->closeDrawer();
        settle();
    }
}
