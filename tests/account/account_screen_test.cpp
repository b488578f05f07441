#include "account/account_screen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "account/login_screen.h"
#include "account/pin_screens.h"
#include "config/api_config.h"
#include "core/box_store.h"
#include "core/json.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "page_fixture.h"
#include "support/mouse_clicks.h"
#include "support/text_runs.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/tovira_theme.h"
#include "theme/warning_dialog.h"
#include "toolkit/expand_box.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/image_picker.h"
#include "toolkit/link_opener.h"
#include "toolkit/snack_bar.h"

// The account page over the signed-in user 7, with a status and a profile
// answer every test can rely on.
class AccountScreenTest : public PageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
        backend.on("kyc_status", fake::Reply::json({{"success", true}, {"status", "approved"}}));
        backend.on("profile", fake::Reply::json({{"success", true}}));
    }

    AccountScreen* openAccount() {
        auto* page = open<AccountScreen>();
        EXPECT_TRUE(spinUntil([this] { return backend.count("kyc_status") > 0 && backend.count("profile") > 0; }));
        settle();
        return page;
    }
    template <class W = QPushButton>
    W* child(QWidget* in, const QString& name) {
        auto* w = in->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(QWidget* in, const QString& name) {
        auto* b = child<QAbstractButton>(in, name);
        ASSERT_NE(b, nullptr);
        MouseClicks::click(b);
        settle();
    }
    void openSection(AccountScreen* page, const QString& key) {
        if (!page->isSectionOpen(key)) click(page, key + "_header");
    }
    QString snack() const {
        QWidget* bar = nav->snackBars()->current();
        if (!bar) return {};
        for (auto* l : bar->findChildren<QLabel*>())
            if (!l->text().isEmpty()) return l->text();
        return {};
    }
    Box* sessionBox() const { return BoxStore::box(SessionBox::kName); }

    FakeImagePicker picker;
    FakeLinkOpener links;
    Seam pickerSeam{&ImagePicker::setBackendForTesting, &picker};
    Seam linksSeam{&LinkOpener::setBackendForTesting, &links};
    QTemporaryDir files;
};

TEST_F(AccountScreenTest, SavingMeasuresThePasswordAsTypedAndSendsItTrimmed) {
    struct Case {
        const char* typed;
        bool sent;
        const char* fieldError;
        const char* password;  // empty: none in the request
    };
    const Case cases[] = {
        {"12345", false, "Password must be at least 6 characters", ""},
        {"", true, "", ""},
        {"  secret  ", true, "", "secret"},
        {"      ", true, "", ""},
    };
    backend.on("update_user_profile",
               fake::Reply::json({{"success", true},
                                  {"user", {{"id", 7}, {"name", "Lina K"}, {"email", "lina@tovira.example"}}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        backend.clearRequests();
        AccountScreen* page = openAccount();
        click(page, "edit_profile");
        ASSERT_TRUE(page->isEditing());
        child<QLineEdit>(page, "full_name")->setText("  Lina K ");
        child<QLineEdit>(page, "new_password")->setText(c.typed);
        click(page, "save_changes");
        if (!c.sent) {
            EXPECT_EQ(child<QLabel>(page, "new_password_error")->text(), c.fieldError);
            EXPECT_TRUE(child<QLabel>(page, "new_password_error")->isVisible());
            EXPECT_EQ(backend.count("update_user_profile"), 0);
        } else {
            ASSERT_TRUE(spinUntil([&] { return child<QLabel>(page, "form_success")->isVisible(); }));
            EXPECT_EQ(child<QLabel>(page, "form_success")->text(), "Profile updated successfully.");
            const Json body = backend.requestsFor("update_user_profile").front().json();
            EXPECT_EQ(body.value("name", ""), "Lina K");
            EXPECT_EQ(body.value("email", ""), "lina@tovira.example");
            if (std::string(c.password).empty()) EXPECT_FALSE(body.contains("password"));
            else EXPECT_EQ(body.value("password", ""), c.password);
            EXPECT_TRUE(child<QLineEdit>(page, "new_password")->text().isEmpty());
            EXPECT_EQ(child<QLabel>(page, "profile_name")->text(), "Lina K");
        }
        nav->pop();
        settle();
    }
}

TEST_F(AccountScreenTest, AFailedSaveKeepsWhatWasTyped) {
    backend.on("update_user_profile", fake::Reply::json({{"success", false}, {"message", "Name taken"}}));
    AccountScreen* page = openAccount();
    click(page, "edit_profile");
    child<QLineEdit>(page, "new_password")->setText("secret1");
    click(page, "save_changes");
    ASSERT_TRUE(spinUntil([&] { return child<QLabel>(page, "form_error")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "form_error")->text(), "Name taken");
    EXPECT_EQ(child<QLineEdit>(page, "new_password")->text(), "secret1");
    EXPECT_TRUE(child(page, "save_changes")->isEnabled());
}

TEST_F(AccountScreenTest, UploadNamesAreCleanAndEndInJpg) {
    const std::pair<QString, QString> cases[] = {
        {"/home/lina/me.png", "me.jpg"},
        {"C:\\pics\\", "avatar.jpg"},
        {"/tmp/\"quo\"ted'\n\x01.jpeg", "quoted.jpg"},
        {"/tmp/noext", "noext.jpg"},
        {"/tmp/\"\".png", "avatar.jpg"},
        {"", "avatar.jpg"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(AccountScreen::uploadNameFor(path), name) << path.toStdString();
}

TEST_F(AccountScreenTest, APickedPictureIsPostedAsTheAvatarPartAndStored) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = files.path() + "/my \"best\" pic.png";
    ASSERT_TRUE(image.save(path, "PNG"));
    picker.path = path;
    backend.on("set_avatar", fake::Reply::json({{"success", true}, {"avatar", "av-9"}}));
    AccountScreen* page = openAccount();
    click(page, "avatar_button");
    // No picture yet: only the gallery row.
    EXPECT_EQ(nav->findChild<QPushButton*>("remove"), nullptr);
    click(nav.get(), "gallery");
    ASSERT_TRUE(spinUntil([&] { return page->avatarKey() == "av-9"; }));
    const QList<fake::MultipartPart> parts = backend.requestsFor("set_avatar").front().parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "avatar");
    EXPECT_EQ(parts[0].fileName, "my best pic.jpg");
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(parts[0].data, "JPG"));
    EXPECT_EQ(sent.size(), QSize(1024, 768));
    EXPECT_EQ(JsonRead::text(*Session::getCurrentUser(), "avatar"), "av-9");
    EXPECT_EQ(snack(), "Picture saved");

    // With a picture the sheet offers its removal; a failure keeps the key.
    backend.on("remove_avatar", fake::Reply::json({{"success", false}}));
    settle();
    click(page, "avatar_button");
    click(nav.get(), "remove");
    ASSERT_TRUE(spinUntil([&] {
        return backend.count("remove_avatar") == 1 && !page->findChild<QWidget*>("avatar_spinner")->isVisible();
    }));
    EXPECT_EQ(page->avatarKey(), "av-9");
}

TEST_F(AccountScreenTest, TheChipFollowsTheStatusAndOnlyTheOpenOnesTap) {
    AccountScreen* page = openAccount();
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"approved", "Verified account", false},
        {"pending", "Verification under review", false},
        {"rejected", "Verification rejected", true},
        {"none", "Not verified", true},
        {"odd", "Not verified", true},
    };
    for (const auto& [status, text, taps] : cases) {
        KycState::set(status);
        QPushButton* chip = child(page, "kyc_chip");
        EXPECT_TRUE(chip->text().startsWith(text)) << status;
        EXPECT_EQ(chip->isEnabled(), taps) << status;
    }
}

TEST_F(AccountScreenTest, AFailedStatusReadShowsTheUnverifiedChip) {
    backend.on("kyc_status", fake::Reply::json({{"error", "boom"}}, 500));
    AccountScreen* page = openAccount();
    ASSERT_TRUE(spinUntil([] { return KycState::status().value() == "none"; }));
    EXPECT_TRUE(child(page, "kyc_chip")->text().startsWith("Not verified"));
}

TEST_F(AccountScreenTest, ThePinCardTurnsOffWithoutAPageAndACancelledCreateLeavesItOff) {
    AccountScreen* page = openAccount();
    openSection(page, "acc_security");
    auto* toggle = child<QAbstractButton>(page, "pin_switch");
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(child(page, "change_pin")->isVisible());
    const int depth = nav->depth();
    MouseClicks::click(toggle);
    settle();
    click(nav.get(), "pin_off_yes");
    ASSERT_TRUE(spinUntil([] { return PinStore::isPinOff(); }));
    EXPECT_EQ(sessionBox()->getText("pin_off_7"), "1");
    EXPECT_EQ(nav->depth(), depth);
    settle();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(child(page, "change_pin")->isVisible());

    MouseClicks::click(toggle);
    ASSERT_TRUE(spinUntil([&] { return qobject_cast<CreatePinScreen*>(nav->currentWidget()) != nullptr; }));
    nav->pop();
    settle();
    EXPECT_TRUE(PinStore::isPinOff());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(AccountScreenTest, LogoutKeepsThePinAndLeavesOnlyTheLoginPage) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    AccountScreen* page = openAccount();
    click(page, "logout");
    ASSERT_TRUE(spinUntil([&] { return nav->depth() == 1 && qobject_cast<LoginScreen*>(nav->currentWidget()); }));
    EXPECT_FALSE(static_cast<LoginScreen*>(nav->currentWidget())->sessionEnded());
    EXPECT_TRUE(sessionBox()->contains("pin_hash_7"));
    EXPECT_FALSE(sessionBox()->contains("auth_token"));
    EXPECT_FALSE(sessionBox()->contains("current_user"));
    EXPECT_FALSE(secrets->entries.contains("auth_token"));
}

TEST_F(AccountScreenTest, DeletionAsksThenLeavesOrTellsWhy) {
    struct Case {
        Json answer;
        bool gone;
        const char* told;
    };
    const Case cases[] = {
        {{{"success", true}}, true, ""},
        {{{"success", false}, {"message", "Balance left"}}, false, "Balance left"},
        {{{"success", false}}, false, "Try again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        backend.on("delete_account", fake::Reply::json(c.answer));
        AccountScreen* page = openAccount();
        click(page, "delete_account");
        click(nav.get(), "dialog_cancel");
        EXPECT_EQ(backend.count("delete_account"), 0);
        click(page, "delete_account");
        click(nav.get(), "dialog_confirm");
        if (c.gone) {
            ASSERT_TRUE(
                spinUntil([&] { return nav->depth() == 1 && qobject_cast<LoginScreen*>(nav->currentWidget()); }));
            EXPECT_FALSE(Session::getCurrentUser());
            return;
        }
        ASSERT_TRUE(spinUntil([&] { return child(page, "delete_account")->isEnabled() && !snack().isEmpty(); }));
        EXPECT_EQ(snack(), c.told);
        EXPECT_TRUE(Session::getCurrentUser());
        nav->snackBars()->removeAll();
        nav->pop();
        settle();
        backend.clearRequests();
    }
}

TEST_F(AccountScreenTest, SectionsStayOpenAcrossALanguageChange) {
    AccountScreen* page = openAccount();
    EXPECT_FALSE(page->isSectionOpen("acc_prefs"));
    openSection(page, "acc_prefs");
    openSection(page, "acc_help");
    // The list opens by a click and by Alt+Down, and a click on a line picks it.
    auto* language = child<QComboBox>(page, "language_choice");
    const auto listShown = [&] { return language->view()->isVisible(); };
    MouseClicks::click(language);
    ASSERT_TRUE(spinUntil(listShown)) << "a click opens the list";
    QTest::keyClick(language->view(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !listShown(); }));
    QTest::keyClick(language, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(spinUntil(listShown)) << "Alt+Down opens the list";
    const auto pick = [&](const char* code) {
        QAbstractItemView* list = language->view();
        const QModelIndex line = list->model()->index(language->findData(QString::fromLatin1(code)), 0);
        MouseClicks::click(list->viewport(), list->visualRect(line).center());
    };
    pick("ku");
    ASSERT_TRUE(spinUntil([] { return AppLanguage::currentLocale() == "ku"; }));
    settle();
    EXPECT_TRUE(AppLanguage::isRtl());
    EXPECT_EQ(language->currentText(), "کوردی");
    EXPECT_EQ(child<QLabel>(page, "page_title")->text(), AppLanguage::translate(Tk::my_account));
    EXPECT_TRUE(page->isSectionOpen("acc_prefs"));
    EXPECT_TRUE(page->isSectionOpen("acc_help"));
    EXPECT_TRUE(language->isVisible());
    EXPECT_FALSE(page->isSectionOpen("acc_tools"));

    // Right to left the list opens and picks as well.
    MouseClicks::click(language);
    ASSERT_TRUE(spinUntil(listShown));
    pick("en");
    ASSERT_TRUE(spinUntil([] { return AppLanguage::currentLocale() == "en"; }));
}

TEST_F(AccountScreenTest, SectionsAndLogoutWearTheirOwnIcons) {
    AccountScreen* page = openAccount();
    const std::pair<const char*, PageIcon> sections[] = {{"acc_prefs", PageIcon::Tune},
                                                         {"acc_security", PageIcon::Shield},
                                                         {"acc_tools", PageIcon::Tiles},
                                                         {"acc_help", PageIcon::SupportAgent}};
    for (const auto& [key, icon] : sections) {
        auto* tile = child(page, QString::fromLatin1(key) + "_header")->findChild<IconTile*>();
        ASSERT_NE(tile, nullptr) << key;
        EXPECT_EQ(tile->icon(), icon) << key;
    }
    const Reset leftToRight{+[] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }};
    for (const bool rtl : {false, true}) {
        QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        page->refresh();
        const qreal dpr = page->devicePixelRatioF();
        QPixmap expected(QSize(20, 20) * dpr);
        expected.setDevicePixelRatio(dpr);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            paintPageIcon(p, PageIcon::Logout, QRectF(0, 0, 20, 20), QColor(0xFFEF4444), rtl);
        }
        const QImage shown = child(page, "logout")->icon().pixmap(QSize(20, 20), dpr).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  expected.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << (rtl ? "pointing out towards the start" : "a door and an arrow out");
    }
}

TEST_F(AccountScreenTest, AsATabItShowsNoBackArrowWhateverOpensOverIt) {
    backend.on("profile", fake::Reply::json({{"success", true}}));
    auto* tab = new AccountScreen;
    auto* shell = new QWidget;
    (new QVBoxLayout(shell))->addWidget(tab);
    nav->pushAndRemoveAll(shell);
    settle();
    auto* back = child<QWidget>(tab, "page_back");
    EXPECT_FALSE(back->isVisibleTo(tab));
    nav->showSheet(new QLabel("sheet"));
    settle();
    EXPECT_FALSE(back->isVisibleTo(tab)) << "a sheet over the tab is no page beneath it";
    nav->showDialog(new QLabel("dialog"));
    settle();
    EXPECT_FALSE(back->isVisibleTo(tab));
    nav->pop();
    nav->pop();
    settle();

    AccountScreen* pushed = openAccount();
    EXPECT_TRUE(child<QWidget>(pushed, "page_back")->isVisibleTo(pushed)) << "pushed, it goes back";
}

TEST_F(AccountScreenTest, SectionIconsStandOutOnTheirTilesInTheDarkNewYearLook) {
    const Reset modes{&AppModes::resetForTesting};
    const Reset theme{&ToviraTheme::resetForTesting};
    NewYear::enabled().setValue(true);
    ToviraTheme::refreshPalette();
    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode("dark")).ok());
    AccountScreen* page = openAccount();
    page->refresh();
    for (const char* key : {"acc_prefs", "acc_security", "acc_tools", "acc_help"}) {
        auto* tile = child(page, QString::fromLatin1(key) + "_header")->findChild<IconTile*>();
        ASSERT_NE(tile, nullptr);
        // The tile's tint lies over the card.
        const QColor tint = tile->fillColor();
        const QColor under = ToviraTheme::lerp(ToviraTheme::surface(), QColor(tint.rgb()), tint.alphaF());
        EXPECT_GE(ToviraTheme::contrast(tile->iconColor(), under), 3.0) << key;
    }
    NewYear::enabled().setValue(false);
}

TEST_F(AccountScreenTest, TheNewPasswordHintIsNeverCut) {
    nav->resize(360, 700);  // the narrowest window
    AccountScreen* page = openAccount();
    click(page, "edit_profile");
    auto* field = child<QLineEdit>(page, "new_password");
    auto* under = child<QLabel>(page, "new_password_hint");
    for (const char* language : {"en", "tr"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        settle();
        const QString hint = AppLanguage::translate(Tk::new_password_hint);
        if (under->isVisibleTo(page)) {
            EXPECT_EQ(under->text(), hint) << "in full under the field";
            EXPECT_TRUE(field->placeholderText().isEmpty());
        } else {
            EXPECT_EQ(field->placeholderText(), hint);
            EXPECT_LE(field->fontMetrics().horizontalAdvance(hint) + 40, field->width()) << "it fits inside";
        }
    }
    EXPECT_TRUE(under->isVisibleTo(page)) << "the Turkish hint is longer than the narrow field";
    nav->resize(440, 700);
}

TEST_F(AccountScreenTest, ContactRowsMirrorInRightToLeftWhileTheirNumbersReadLeftToRight) {
    const Reset leftToRight{+[] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }};
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        AccountScreen* page = openAccount();
        openSection(page, "acc_help");
        for (const char* name : {"contact_mail", "contact_phone_1", "terms_title"}) {
            auto* row = child(page, QString::fromLatin1(name));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight) << name;
            const QList<TextRuns::Run> runs = TextRuns::of(row);
            ASSERT_FALSE(runs.isEmpty()) << name;
            const qreal centre = (runs.front().left + runs.back().right) / 2;
            EXPECT_EQ(centre > row->width() / 2.0, rtl) << name << ": the text sits at the reading start";
        }
        const QList<TextRuns::Run> phone = TextRuns::of(child(page, "contact_phone_1"));
        QString drawn;
        for (const TextRuns::Run& r : phone) drawn += r.text;
        EXPECT_TRUE(drawn.contains(ApiConfig::supportPhone1Display())) << drawn.toStdString();
        nav->pop();
        settle();
    }
}

TEST_F(AccountScreenTest, ContactRowsOpenMailAndPhoneLinks) {
    AccountScreen* page = openAccount();
    openSection(page, "acc_help");
    click(page, "contact_mail");
    click(page, "contact_phone_1");
    links.accept = false;
    click(page, "contact_phone_2");
    ASSERT_EQ(links.opened.size(), 3);
    EXPECT_EQ(links.opened[0].scheme(), "mailto");
    EXPECT_EQ(links.opened[1].toString(), "tel:+9647700000001");
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(AccountScreenTest, TheEditAreaOpensAndClosesOverItsTimeAnchoredAtTheTop) {
    AccountScreen* page = openAccount();
    ExpandBox* area = page->editArea();
    ASSERT_NE(area, nullptr);
    QWidget* form = child<QWidget>(page, "edit_form");
    EXPECT_EQ(area->height(), 0);
    EXPECT_FALSE(form->isVisible());
    // A size change climbs one parent per event-loop turn up to the scroll area.
    const auto frame = [this](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
        for (int i = 0; i < 4; ++i) settle();
    };

    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    click(page, "edit_profile");
    frame(130);
    const int full = form->heightForWidth(area->width());
    ASSERT_GT(full, 100);
    // Halfway through its 260 ms the ease-out curve is well past half.
    EXPECT_NEAR(area->progress(), Motion::easeOutCubic(0.5), 0.02);
    EXPECT_GT(area->height(), full * 3 / 4);
    EXPECT_LT(area->height(), full);
    EXPECT_EQ(form->geometry(), QRect(0, 0, area->width(), full));
    EXPECT_TRUE(form->isVisible());
    frame(130);
    EXPECT_EQ(area->height(), full);

    click(page, "edit_profile");
    frame(130);
    EXPECT_TRUE(form->isVisible());
    EXPECT_LT(area->height(), full);
    frame(130);
    EXPECT_EQ(area->height(), 0);
    EXPECT_FALSE(form->isVisible());  // and out of the Tab order

    // Under the "disable animations" preference it opens at once.
    Seam animations2{&AnimationPreference::setDisabledForTesting, true};
    click(page, "edit_profile");
    frame(0);
    EXPECT_EQ(area->height(), full);
}

TEST_F(AccountScreenTest, TheDeletionDialogWarnsAndOnlyItsButtonsCloseIt) {
    AccountScreen* page = openAccount();
    click(page, "delete_account");
    auto* dialog = qobject_cast<WarningDialog*>(nav->currentWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "delete_account_dialog");
    EXPECT_FALSE(child<QLabel>(dialog, "dialog_icon")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(dialog, "dialog_title")->text(), AppLanguage::translate(Tk::delete_account_title));
    // The safe choice holds the focus; the two sit at the two edges.
    EXPECT_TRUE(dialog->cancelButton()->hasFocus());
    EXPECT_LT(dialog->cancelButton()->geometry().right() + 40, dialog->confirmButton()->geometry().left());
    EXPECT_EQ(dialog->confirmButton()->palette().color(QPalette::ButtonText), WarningDialog::red());
    const QPoint above(220, 20);  // the scrim, far above the panel
    QWidget* scrim = nav->childAt(above);
    ASSERT_NE(scrim, nullptr);
    MouseClicks::click(scrim, scrim->mapFrom(nav.get(), above));
    settle();
    EXPECT_EQ(nav->currentWidget(), dialog);
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(nav->currentWidget(), page);
    EXPECT_EQ(backend.count("delete_account"), 0);
}
