#include "wallet/payout_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "account/auth_form.h"
#include "account/pin_screens.h"
#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/json.h"
#include "core/saved_bank_accounts.h"
#include "core/text_keys.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/flow_parts.h"
#include "theme/success_sheet.h"
#include "toolkit/biometrics.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/lazy_column.h"
#include "toolkit/snack_bar.h"
#include "toolkit/view.h"
#include "wallet/payout_tiles.h"

namespace {

QString tr(TextKey k) { return AppLanguage::translate(k); }

Json payoutRequest(qint64 id, const char* kind, const char* status, const char* note = "") {
    return {{"id", id},           {"kind", kind},        {"status", status},
            {"admin_note", note}, {"method", "FIB"},     {"holder", "Omar"},
            {"account", "12-34"}, {"amount_iqd", 25000}, {"created_at", "2026-11-02 09:14:00"}};
}

}  // namespace

// The screen against the fake backend, signed in with the PIN off, in an
// active window so the keys reach it.
class PayoutScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(
            waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}, {"phone", "+9647701234567"}})).ok());
        ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        biometrics.supported = false;
        serve(Json::array());
        backend.on(QStringLiteral("payout_request"), fake::Reply::json({{"success", true}, {"balance", 61.4}}));
        openWindow(homePage(), true);
    }
    void TearDown() override {
        screen.clear();
        ScreenFixture::TearDown();
        CurrencyService::setIqdPerUsd(1310);
    }
    void serve(const Json& requests) {
        const auto bank = [](const char* name) { return Json{{"name", name}, {"logo", ""}}; };
        backend.on(QStringLiteral("payout_info"),
                   fake::Reply::json({{"success", true},
                                      {"balance", 80},
                                      {"banks", Json::array({bank("FIB"), bank("FastPay"), bank("Rafidain")})},
                                      {"requests", requests}}));
    }
    PayoutScreen* open(bool toBank) {
        screen = new PayoutScreen(toBank);
        nav->push(screen);
        answered();
        return screen;
    }
    QWidget* find(const QString& name) const { return screen ? screen->findChild<QWidget*>(name) : nullptr; }
    QLineEdit* edit(const char* field) const {
        auto* f = screen->findChild<AuthField*>(QString::fromLatin1(field));
        return f ? f->edit() : nullptr;
    }
    Json lastBody(const char* action) const {
        const auto list = backend.requestsFor(QString::fromLatin1(action));
        return list.isEmpty() ? Json() : list.last().json();
    }
    // The bank flow on its review step, everything typed by the keyboard.
    void toReview() {
        open(true);
        click(find("bank_FIB"));
        click(screen->nextButton());
        ASSERT_EQ(screen->model()->step(), 1);
        EXPECT_EQ(QApplication::focusWidget(), edit("payout_account")) << "focus starts in the first field";
        type("12-34");
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), edit("payout_holder"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("Ali");
        key(Qt::Key_Return);
        ASSERT_EQ(screen->model()->step(), 2);
        type("25000");
        EXPECT_EQ(screen->model()->amountText(), "25,000");
        key(Qt::Key_Return);
        ASSERT_EQ(screen->model()->step(), 3);
    }
    PayoutDialog* dialog() {
        spinUntil([&] { return top<PayoutDialog>() != nullptr; });
        settle();
        return top<PayoutDialog>();
    }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    FakeBiometrics biometrics;
    QPointer<PayoutScreen> screen;
};

// The whole bank road: typed, sent once for a double click, the account
// saved from the question, then a second payout from the saved tile.
TEST_F(PayoutScreenTest, BankPayoutSavesTheAccountAndUsesItAgain) {
    ASSERT_NO_FATAL_FAILURE(toReview());
    MouseClicks::click(screen->nextButton());
    MouseClicks::click(screen->nextButton());
    PayoutDialog* ask = dialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(backend.count("payout_request"), 1);
    EXPECT_EQ(JsonRead::dumpText(lastBody("payout_request")),
              R"({"kind":"bank","amount_iqd":25000,"method":"FIB","account":"12-34","holder":"Ali","note":""})");
    EXPECT_EQ(QApplication::focusWidget(), ask->yesButton());
    key(Qt::Key_Return);
    auto* sheet = waitForTop<QWidget>();
    ASSERT_NE(named(sheet, "done_btn"), nullptr);
    EXPECT_NE(nav->findChild<SuccessSheet*>(), nullptr);
    click(named(sheet, "done_btn"));
    answered();
    EXPECT_EQ(top<PayoutScreen>(), screen.data());
    EXPECT_EQ(screen->model()->step(), 0);
    EXPECT_EQ(edit("payout_account")->text(), "12-34");
    EXPECT_EQ(SavedBankAccounts::all(), (std::vector<BankAccount>{{"FIB", "12-34", "Ali"}}));

    // The saved tile fills the flow and goes to the amount.
    QWidget* tile = find(QStringLiteral("saved_") + BankAccount{"FIB", "12-34", "Ali"}.key());
    ASSERT_NE(tile, nullptr);
    click(tile);
    EXPECT_EQ(screen->model()->step(), 2);
    EXPECT_EQ(QApplication::focusWidget(), screen->findChild<FlowAmountInput*>()->field());
    type("10000");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    answered();
    EXPECT_EQ(backend.count("payout_request"), 2);
    EXPECT_EQ(lastBody("payout_request")["amount_iqd"], 10000);
    EXPECT_EQ(top<PayoutDialog>(), nullptr) << "a saved account is not offered again";
}

TEST_F(PayoutScreenTest, OfflineOrARefusedPinSendsNothing) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    const struct {
        const char* name;
        bool online;
        std::optional<TextKey> notice;
    } cases[] = {
        {"offline", false, Tk::no_internet_connection_detail},
        {"PIN page closed", true, std::nullopt},
    };
    for (const auto& c : cases) {
        link->up = c.online;
        ConnectivityService::resetForTesting();
        ASSERT_NO_FATAL_FAILURE(toReview());
        click(screen->nextButton());
        if (c.online) {
            ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; })) << c.name;
            settle();
            key(Qt::Key_Escape);
        }
        answered();
        EXPECT_EQ(backend.count("payout_request"), 0) << c.name;
        EXPECT_EQ(top<PayoutScreen>(), screen.data()) << c.name;
        EXPECT_FALSE(screen->model()->isBusy()) << c.name;
        EXPECT_EQ(screen->model()->notice(), c.notice ? std::optional(tr(*c.notice)) : std::nullopt) << c.name;
        nav->pop();
        settle();
    }
}

TEST_F(PayoutScreenTest, CashStartsWithTheUsersPhoneAndSendsThePlace) {
    open(false);
    EXPECT_EQ(edit("payout_account")->text(), "07701234567");
    EXPECT_EQ(edit("payout_holder")->text(), "Lina");
    EXPECT_EQ(QApplication::focusWidget(), edit("payout_account"));
    key(Qt::Key_Return);
    type("50000");
    key(Qt::Key_Return);
    auto rows = screen->findChild<FlowReview*>()->shownRows();
    ASSERT_EQ(rows.size(), 3u) << "no place row while the place is empty";
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    ASSERT_EQ(screen->model()->step(), 0);
    edit("payout_place")->setText("Erbil");
    click(screen->nextButton());
    click(screen->nextButton());
    click(screen->nextButton());
    answered();
    EXPECT_EQ(
        JsonRead::dumpText(lastBody("payout_request")),
        R"({"kind":"cash","amount_iqd":50000,"method":"","account":"07701234567","holder":"Lina","note":"Erbil"})");
    EXPECT_DOUBLE_EQ(screen->model()->balance(), 80);  // the reload's
}

// A long history builds its tiles as the sheet scrolls; a late one cancels too.
TEST_F(PayoutScreenTest, ALongHistoryBuildsItsTilesAsTheSheetScrolls) {
    Json requests = Json::array();
    for (int i = 1; i <= 80; ++i) requests.push_back(payoutRequest(i, "bank", i == 80 ? "pending" : "paid"));
    serve(requests);
    open(true);
    click(find("flow_history"));
    auto* sheet = nav->findChild<FlowHistorySheet*>();
    ASSERT_NE(sheet, nullptr);
    auto* tiles = sheet->findChild<LazyColumn*>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->count(), 80);
    EXPECT_LT(tiles->builtCount(), 30);
    auto* bar = sheet->findChild<QScrollArea*>()->verticalScrollBar();
    for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) {
        bar->setValue(bar->maximum());
        settle();
    }
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("payout_request_80")), nullptr);
    EXPECT_LT(tiles->builtCount(), 80) << "the middle of the list was never in view";
    backend.on(QStringLiteral("payout_cancel"), fake::Reply::json({{"success", true}}));
    click(sheet->findChild<QPushButton*>("payout_cancel_80"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(nav->findChild<FlowHistorySheet*>(), nullptr);
}

// The history lists the flow's own kind with each status's look; only a
// pending request offers cancel, which closes the sheet and asks first.
TEST_F(PayoutScreenTest, HistoryShowsStatusesAndCancelsPendingOnly) {
    serve(Json::array({payoutRequest(1, "bank", "pending"), payoutRequest(2, "bank", "paid", "Done"),
                       payoutRequest(3, "bank", "rejected", "Wrong name"), payoutRequest(4, "bank", "cancelled"),
                       payoutRequest(5, "bank", "odd"), payoutRequest(6, "cash", "pending")}));
    open(true);
    auto* history = qobject_cast<FlowHistoryButton*>(find("flow_history"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->count(), 1);
    click(history);
    auto* sheet = nav->findChild<FlowHistorySheet*>();
    ASSERT_NE(sheet, nullptr);
    const struct {
        qint64 id;
        TextKey label;
        bool cancel;
    } tiles[] = {
        {1, Tk::po_pending, true},    {2, Tk::po_paid, false},    {3, Tk::po_rejected, false},
        {4, Tk::po_cancelled, false}, {5, Tk::po_pending, false},
    };
    for (const auto& t : tiles) {
        QWidget* tile = sheet->findChild<QWidget*>(QStringLiteral("payout_request_%1").arg(t.id));
        ASSERT_NE(tile, nullptr) << t.id;
        EXPECT_EQ(named<QLabel>(tile, "payout_status_text")->text(), tr(t.label)) << t.id;
        EXPECT_EQ(tile->findChild<QPushButton*>(QStringLiteral("payout_cancel_%1").arg(t.id)) != nullptr, t.cancel)
            << t.id;
    }
    EXPECT_EQ(sheet->findChild<QWidget*>("payout_request_6"), nullptr) << "another kind";
    EXPECT_EQ(named<QLabel>(sheet->findChild<QWidget*>("payout_request_3"), "payout_note")->text(), "Wrong name");

    backend.on(QStringLiteral("payout_cancel"), fake::Reply::json({{"success", true}}));
    click(sheet->findChild<QPushButton*>("payout_cancel_1"));
    PayoutDialog* ask = dialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(nav->findChild<FlowHistorySheet*>(), nullptr) << "the sheet closed before the question";
    click(ask->noButton());
    answered();
    EXPECT_EQ(backend.count("payout_cancel"), 0);
    const int loads = backend.count("payout_info");
    screen->model()->cancel(screen->model()->requests()[0]);
    click(dialog()->yesButton());
    answered();
    ASSERT_EQ(backend.count("payout_cancel"), 1);
    EXPECT_EQ(lastBody("payout_cancel"), (Json{{"id", 1}}));
    EXPECT_EQ(backend.count("payout_info"), loads + 1);
    auto* snack = SnackBarHost::of(screen) ? SnackBarHost::of(screen)->current() : nullptr;
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->findChild<QLabel*>() && snack->findChild<QLabel*>()->text() == tr(Tk::po_cancel_done));
}

// The default list when the server sends none; "Other" asks for a name of
// two characters at least.
TEST_F(PayoutScreenTest, DefaultBanksAndOther) {
    backend.on(QStringLiteral("payout_info"), fake::Reply::json({{"success", false}, {"message", "Busy"}}));
    open(true);
    for (const char* name : {"bank_FIB", "bank_FastPay", "bank_ZainCash", "bank_AsiaHawala", "bank_Qi Card",
                             "bank_Nass Wallet", "bank___other__"})
        EXPECT_NE(find(name), nullptr) << name;
    EXPECT_EQ(screen->model()->notice(), "Busy");
    EXPECT_FALSE(find("payout_other_bank")->isVisible());
    click(find("bank___other__"));
    ASSERT_TRUE(find("payout_other_bank")->isVisible());
    edit("payout_other_bank")->setText("Q");
    click(screen->nextButton());
    EXPECT_EQ(screen->model()->notice(), tr(Tk::po_err_bank));
    edit("payout_other_bank")->setText("QNB");
    click(screen->nextButton());
    EXPECT_EQ(screen->model()->step(), 1);
    EXPECT_TRUE(find("payout_method")->isVisible());
}

// The cross asks through the real question; Escape keeps the account.
TEST_F(PayoutScreenTest, RemovingASavedAccountAsksFirst) {
    const BankAccount account{"Rafidain", "5555 66", "Ali"};
    waitFor(SavedBankAccounts::save(account));
    open(true);
    const QString remove = QStringLiteral("saved_remove_") + account.key();
    click(find(remove));
    ASSERT_NE(dialog(), nullptr);
    key(Qt::Key_Escape);
    answered();
    EXPECT_EQ(top<PayoutScreen>(), screen.data());
    EXPECT_EQ(SavedBankAccounts::all().size(), 1u);
    click(find(remove));
    click(dialog()->yesButton());
    answered();
    EXPECT_TRUE(SavedBankAccounts::all().empty());
    EXPECT_EQ(find(QStringLiteral("saved_") + account.key()), nullptr);
    EXPECT_FALSE(find("payout_saved")->isVisible());
}

// A bank the server no longer offers is dimmed on the page and in the
// remove question's compact tile alike; an offered one is not.
TEST_F(PayoutScreenTest, TheRemoveQuestionDimsABankNoLongerOffered) {
    const BankAccount gone{"Old Bank", "5555 66", "Ali"};
    const BankAccount offered{"Rafidain", "7777 88", "Ali"};
    waitFor(SavedBankAccounts::save(gone));
    waitFor(SavedBankAccounts::save(offered));
    open(true);
    const auto bankColour = [](QWidget* root) {
        auto* label = root ? root->findChild<QLabel*>(QStringLiteral("saved_bank")) : nullptr;
        EXPECT_NE(label, nullptr);
        return label ? label->palette().color(QPalette::WindowText) : QColor();
    };
    const QColor muted = bankColour(find(QStringLiteral("saved_") + gone.key()));
    const QColor ink = bankColour(find(QStringLiteral("saved_") + offered.key()));
    ASSERT_NE(muted, ink);
    for (const BankAccount& a : {gone, offered}) {
        SCOPED_TRACE(a.bank.toStdString());
        click(find(QStringLiteral("saved_remove_") + a.key()));
        PayoutDialog* question = dialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(bankColour(question), a.bank == gone.bank ? muted : ink);
        click(question->noButton());
        answered();
    }
    EXPECT_EQ(SavedBankAccounts::all().size(), 2u);
}

// A bank cell changes between its looks over 200 ms on the animation clock:
// probed inside its border, the fill is on its way at 100 and 190 ms and
// settled by 210; the cell left goes back the same way.
TEST_F(PayoutScreenTest, ABankCellChangesItsLookOver200Ms) {
    open(true);
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    QWidget* fib = find("bank_cell_FIB");
    QWidget* fastPay = find("bank_cell_FastPay");
    ASSERT_NE(fib, nullptr);
    ASSERT_NE(fastPay, nullptr);
    const auto fill = [](QWidget* cell) {
        return cell->grab().toImage().pixelColor(cell->width() / 2, 5 * int(cell->devicePixelRatioF()));
    };
    const auto run = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 10) {
            clock.advance(10);
            FrameTicker::tickForTesting();
        }
    };
    const QColor plain = fill(fib);
    EXPECT_EQ(fill(fastPay), plain);
    screen->model()->chooseBank("FIB");
    settle();
    run(100);
    const QColor halfway = fill(fib);
    run(90);
    const QColor almost = fill(fib);
    run(20);
    const QColor selected = fill(fib);
    EXPECT_NE(selected, plain);
    EXPECT_NE(halfway, plain);
    EXPECT_NE(halfway, selected);
    EXPECT_NE(almost, selected);
    run(100);
    EXPECT_EQ(fill(fib), selected);

    screen->model()->chooseBank("FastPay");
    settle();
    run(100);
    EXPECT_NE(fill(fib), selected);
    EXPECT_NE(fill(fib), plain);
    EXPECT_NE(fill(fastPay), plain);
    run(110);
    EXPECT_EQ(fill(fib), plain);
    EXPECT_EQ(fill(fastPay), selected);
}

// The history button keeps the shared name and the tooltip "flow_history",
// which follows a language change.
TEST_F(PayoutScreenTest, TheHistoryButtonFollowsTheLanguage) {
    Reset language{&AppLanguage::resetForTesting};
    for (bool toBank : {true, false}) {
        SCOPED_TRACE(toBank);
        open(toBank);
        auto* history = qobject_cast<FlowHistoryButton*>(find("flow_history"));
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->toolTip(), QStringLiteral("History"));
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("tr"))).ok());
        Toolkit::redrawAll();
        settle();
        EXPECT_EQ(history->toolTip(), tr(Tk::flow_history));
        EXPECT_NE(history->toolTip(), QStringLiteral("History"));
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("en"))).ok());
        Toolkit::redrawAll();
        nav->pop();
        settle();
    }
}
