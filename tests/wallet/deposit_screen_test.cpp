#include "wallet/deposit_screen.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/text_keys.h"
#include "support/fake_link.h"
#include "support/file_dialog.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "theme/flow_parts.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/view.h"
#include "wallet/deposit_model.h"

namespace {

Json method(const char* name) { return {{"name", name}, {"account", std::string("IQ-") + name}, {"logo", ""}}; }

}  // namespace

// The deposit screen over the fake backend, with the user signed in.
class DepositScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        backend.on("wallet_limits", fake::Reply::json({{"success", false}}));
    }
    DepositScreen* openScreen(Json info, bool active = false) {
        backend.on("deposit_info", fake::Reply::json(std::move(info)));
        openWindow(homePage(), active);
        auto* screen = new DepositScreen;
        nav->push(screen);
        answered();
        return screen;
    }
    template <class W = QWidget>
    W* child(const QString& name) const {
        auto* w = nav->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    Seam link{&ConnectivityService::setPlatformForTesting, std::make_shared<FakeLink>()};
    Reset connectivity{&ConnectivityService::resetForTesting};
    QTemporaryDir files;
};

TEST_F(DepositScreenTest, ADepositWithAPictureFromTheRealDialogIsPostedOnceAsAMultipartForm) {
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = files.path() + "/transfer.png";
    ASSERT_TRUE(photo.save(path, "PNG"));
    DepositScreen* screen = openScreen({{"success", true}, {"methods", Json::array({method("FIB")})}});
    ASSERT_EQ(screen->model()->selectedName(), "FIB");
    FlowButton* next = screen->nextButton();
    MouseClicks::click(next);
    child<QLineEdit>("deposit_amount")->setText("13100");
    MouseClicks::click(next);
    ASSERT_EQ(screen->model()->step(), 2);
    MouseClicks::click(child<QPushButton>("from_gallery"));
    ASSERT_TRUE(answerFileDialog(path));
    ASSERT_TRUE(spinUntil([&] { return screen->model()->receipt().has_value(); }));
    child<QLineEdit>("reference")->setText(" TX-1 ");
    MouseClicks::click(next);
    ASSERT_EQ(screen->model()->step(), 3);

    backend.on("deposit_request", fake::Reply::json({{"success", true}}));
    MouseClicks::click(next);
    MouseClicks::click(next);
    answered();
    ASSERT_EQ(backend.count("deposit_request"), 1);
    std::map<QByteArray, fake::MultipartPart> parts;
    for (const fake::MultipartPart& p : backend.requestsFor("deposit_request").front().parts()) parts[p.name] = p;
    EXPECT_EQ(parts["amount_iqd"].data, "13100");
    EXPECT_EQ(parts["method"].data, "FIB");
    EXPECT_EQ(parts["reference"].data, "TX-1");
    ASSERT_TRUE(parts.count("receipt"));
    EXPECT_EQ(parts["receipt"].fileName, "transfer.jpg");
    EXPECT_TRUE(parts["receipt"].data.startsWith("\xFF\xD8"));
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(parts["receipt"].data, "JPG"));
    EXPECT_EQ(sent.size(), QSize(1800, 1200));
    // Back on the first step, emptied, with the success sheet over it.
    EXPECT_EQ(screen->model()->step(), 0);
    EXPECT_TRUE(child<QLineEdit>("deposit_amount")->text().isEmpty());
    EXPECT_NE(nav->findChild<QPushButton*>("done_btn"), nullptr);
    EXPECT_EQ(backend.count("deposit_info"), 2);
}

// The dialog named its pictures "Images" on a Turkish page; and a pick whose
// dialog did not show held every later press of Gallery: a press now shows
// the dialog that waits, and it answers once.
TEST_F(DepositScreenTest, TheFileDialogSpeaksTheAppsLanguageAndAPressMeanwhileShowsItAgain) {
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("tr"))).ok());
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = files.path() + "/transfer.png";
    ASSERT_TRUE(photo.save(path, "PNG"));
    DepositScreen* screen = openScreen({{"success", true}, {"methods", Json::array({method("FIB")})}});
    MouseClicks::click(screen->nextButton());
    child<QLineEdit>("deposit_amount")->setText("13100");
    MouseClicks::click(screen->nextButton());
    ASSERT_EQ(screen->model()->step(), 2);
    auto* gallery = child<QPushButton>("from_gallery");
    MouseClicks::click(gallery);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = nav->findChild<QFileDialog*>()) && dialog->isVisible(); }));
    EXPECT_TRUE(dialog->nameFilters().value(0).startsWith(QStringLiteral("Resimler (")))
        << dialog->nameFilters().value(0).toStdString();
    dialog->hide();
    MouseClicks::click(gallery);
    EXPECT_TRUE(dialog->isVisible()) << "the waiting dialog shows again";
    EXPECT_EQ(nav->findChildren<QFileDialog*>().size(), 1);
    ASSERT_TRUE(answerFileDialog(path));
    ASSERT_TRUE(spinUntil([&] { return screen->model()->receipt().has_value(); }));
    // Answered, the next press opens a dialog of its own again.
    settle();
    EXPECT_EQ(nav->findChildren<QFileDialog*>().size(), 0);
}

TEST_F(DepositScreenTest, ACooldownShowsItsTimeHoldsNextAndStopsWithTheScreen) {
    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Json deposits = Json::array({{{"status", "pending"}, {"method", "FIB"}, {"amount_iqd", 5000}},
                                 {{"status", "rejected"}, {"method", "FIB"}, {"admin_note", "Blurred"}}});
    DepositScreen* screen = openScreen({{"success", true},
                                        {"methods", Json::array({method("FIB"), method("Zain")})},
                                        {"deposits", deposits},
                                        {"cooldown_seconds", 125}});
    auto* card = child("deposit_cooldown");
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(screen->nextButton()->hasAction());
    EXPECT_EQ(screen->model()->cooldownText(), "02:05");
    clock.advance(1000);
    OneShotTimer::fireDueForTesting();
    EXPECT_EQ(screen->model()->cooldownText(), "02:04");

    // The history: the badge counts the pending one; the sheet lists both.
    auto* history = child<FlowHistoryButton>("deposit_history");
    EXPECT_EQ(history->count(), 1);
    MouseClicks::click(history);
    settle();
    EXPECT_NE(nav->findChild<QWidget*>("deposit_1"), nullptr);
    nav->pop();
    settle();

    nav->pop();
    settle();
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
}

// The waiting card says the last deposit was turned down only when the
// newest one was, by its time whatever the order, else by the list's first.
TEST_F(DepositScreenTest, TheCooldownSaysTurnedDownOnlyAfterARejectedNewestDeposit) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    const auto deposit = [](const char* status, const char* at) {
        Json d = {{"status", status}, {"method", "FIB"}, {"amount_iqd", 5000}};
        if (*at) d["created_at"] = at;
        return d;
    };
    const struct {
        const char* name;
        Json deposits;
        bool says;
    } cases[] = {
        {"just sent",
         Json::array({deposit("pending", "2026-01-08 10:00:00"), deposit("rejected", "2026-01-07 10:00:00")}),
         false},
        {"sent, listed last",
         Json::array({deposit("rejected", "2026-01-05 10:00:00"), deposit("pending", "2026-01-06 10:00:00")}),
         false},
        {"turned down",
         Json::array({deposit("rejected", "2026-01-08 10:00:00"), deposit("approved", "2026-01-07 10:00:00")}),
         true},
        {"undated, first turned down", Json::array({deposit("rejected", ""), deposit("pending", "")}), true},
        {"none", Json::array(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen({{"success", true},
                    {"methods", Json::array({method("FIB")})},
                    {"deposits", c.deposits},
                    {"cooldown_seconds", 125}});
        ASSERT_TRUE(child("deposit_cooldown")->isVisible());
        EXPECT_EQ(child("deposit_cooldown_body")->isVisible(), c.says);
        nav->pop();
        settle();
    }
}

TEST_F(DepositScreenTest, TheKeyboardWalksTheSteps) {
    DepositScreen* screen =
        openScreen({{"success", true}, {"methods", Json::array({method("FIB"), method("Zain")})}}, true);
    // Focus starts on the first tile; Space picks it, Enter goes on.
    ASSERT_EQ(QApplication::focusWidget(), child("bank_FIB"));
    key(Qt::Key_Return);
    EXPECT_EQ(screen->model()->step(), 0);
    EXPECT_EQ(QApplication::focusWidget(), child("bank_FIB"));
    key(Qt::Key_Space);
    EXPECT_EQ(screen->model()->selectedName(), "FIB");
    key(Qt::Key_Return);
    ASSERT_EQ(screen->model()->step(), 1);
    EXPECT_EQ(QApplication::focusWidget(), child("deposit_amount"));
    QTest::keyClicks(QApplication::focusWidget(), "2500");
    key(Qt::Key_Enter);
    ASSERT_EQ(screen->model()->step(), 2);
    EXPECT_EQ(QApplication::focusWidget(), child("from_gallery"));
    key(Qt::Key_Escape);
    EXPECT_EQ(screen->model()->step(), 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(screen->model()->step(), 0);
    key(Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return nav->findChild<DepositScreen*>() == nullptr; }));
}

// On a short window the amount step's error lies under the fold (on the
// desktop's 440 x 700 already, with its fonts): a refused Next brings it into
// sight, and so does the same refusal again after a scroll away.
TEST_F(DepositScreenTest, ARefusedStepScrollsItsErrorIntoSight) {
    // The limits as the backend gives them: the range and the warning under
    // the field take their room.
    backend.on(
        "wallet_limits",
        fake::Reply::json(
            {{"success", true},
             {"limits",
              {{"deposit",
                {{"min_iqd", 1000}, {"max_iqd", 10000000}, {"fee_percent", 1.5}, {"fee_fixed_iqd", 250}}}}}}));
    DepositScreen* screen = openScreen({{"success", true}, {"methods", Json::array({method("FIB")})}}, true);
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    ASSERT_EQ(screen->model()->step(), 1);
    nav->resize(440, 560);
    settle();
    auto* scroll = child<QScrollArea>("flow_step_1");
    auto* notice = scroll->findChild<FlowNotice*>();
    ASSERT_NE(notice, nullptr);
    const auto inSight = [&] {
        if (notice->isHidden()) return false;
        const QRect r(notice->mapTo(scroll->viewport(), QPoint(0, 0)), notice->size());
        return scroll->viewport()->rect().contains(r);
    };
    QTest::keyClicks(QApplication::focusWidget(), "500");
    key(Qt::Key_Enter);
    ASSERT_EQ(screen->model()->step(), 1);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(spinUntil(inSight));
    scroll->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(inSight()) << "the error lies under the fold";
    key(Qt::Key_Enter);
    EXPECT_TRUE(spinUntil(inSight));
}

// The transaction number keeps its label over the field, typed in or not.
TEST_F(DepositScreenTest, TheReferenceFieldIsLabelled) {
    openScreen({{"success", true}, {"methods", Json::array({method("FIB")})}});
    auto* field = child<QLineEdit>("reference");
    auto* label = child<QLabel>("reference_field_label");
    EXPECT_EQ(label->text(), AppLanguage::translate(Tk::reference_optional));
    EXPECT_EQ(label->buddy(), field);
    EXPECT_TRUE(field->placeholderText().isEmpty());
    field->setText("TX-1");
    EXPECT_EQ(label->text(), AppLanguage::translate(Tk::reference_optional));
    EXPECT_EQ(field->actions().size(), 1);  // its icon

    Reset language{&AppLanguage::resetForTesting};
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(label->text(), AppLanguage::translate(Tk::reference_optional));
    EXPECT_NE(label->text(), QStringLiteral("Reference (optional)"));
}

// Choosing a method changes both tiles' looks over 200 ms, on the animation
// clock: the fill, probed inside the border, runs from the surface to the
// method's tint (still on its way at 190 ms) and back.
TEST_F(DepositScreenTest, AChosenTileChangesItsLookOver200Ms) {
    DepositScreen* screen =
        openScreen({{"success", true}, {"methods", Json::array({method("FIB"), method("Zain")})}});
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    auto* fib = child("bank_FIB");
    auto* zain = child("bank_Zain");
    const auto fill = [](QWidget* tile) {
        return tile->grab().toImage().pixelColor(tile->width() / 2, 5 * int(tile->devicePixelRatioF()));
    };
    const auto run = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 10) {
            clock.advance(10);
            FrameTicker::tickForTesting();
        }
    };
    const QColor plain = fill(fib);
    EXPECT_EQ(fill(zain), plain);
    // The pointer leaves each tile it clicks, so hover is no part of the look.
    const auto away = [&] { MouseClicks::moveAt(fib->window()->windowHandle(), QPointF(2, 2)); };

    click(fib);
    away();
    ASSERT_EQ(screen->model()->selectedName(), "FIB");
    run(100);
    const QColor halfway = fill(fib);
    run(90);
    const QColor almost = fill(fib);
    run(20);
    const QColor chosen = fill(fib);
    EXPECT_NE(chosen, plain);
    EXPECT_NE(halfway, plain);
    EXPECT_NE(halfway, chosen);
    EXPECT_NE(almost, chosen);
    run(100);
    EXPECT_EQ(fill(fib), chosen);

    // The other way for the tile left.
    click(zain);
    away();
    EXPECT_EQ(fill(fib), chosen);
    run(100);
    EXPECT_NE(fill(fib), chosen);
    EXPECT_NE(fill(fib), plain);
    run(110);
    EXPECT_EQ(fill(fib), plain);
    EXPECT_NE(fill(zain), plain);
}
