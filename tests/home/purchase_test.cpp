#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "home/bundle_order.h"
#include "home/catalog_view.h"
#include "home/delivered_codes.h"
#include "home/product_details.h"
#include "home/purchase_delivery.h"
#include "home_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/card_request_sheet.h"
#include "theme/esim_panel.h"
#include "theme/flow_parts.h"
#include "theme/purchase_sheet_error.h"
#include "theme/success_sheet.h"
#include "toolkit/clipboard.h"
#include "toolkit/document_share.h"
#include "toolkit/snack_bar.h"

namespace {

Json card7() {
    return {{"id", 7},
            {"name", "Steam 20"},
            {"category", "online"},
            {"group_tag", "steam"},
            {"price", 21.5},
            {"available_stock", 3},
            {"description", "For the Steam store."}};
}

Json bundle9() {
    return {{"id", 9},      {"name", "Korek 15 GB"}, {"category", "mobile"}, {"group_tag", "korek"},
            {"price", 9.5}, {"available_stock", 0},  {"needs_number", true}};
}

QString tr(TextKey k) { return AppLanguage::translate(k); }

}  // namespace

// The catalog tab of a signed-in user with an approved identity check and
// the PIN off, with one code card and one bundle on sale.
class PurchaseTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        backend.on(QStringLiteral("list_shop_cards"),
                   fake::Reply::json({{"success", true}, {"products", Json::array({card7(), bundle9()})}}));
    }
    CatalogView* openTab(bool pinOff = true) {
        CatalogView* view = openCatalogTab();
        shell = MainShell::current();
        if (pinOff && !waitFor(PinStore::turnPinOff()).ok()) return nullptr;
        return view;
    }
    ProductDetailsSheet* openDetails(CatalogView* view, const Json& product) {
        if (!view) return nullptr;
        view->showProductDetails(product);
        return waitForTop<ProductDetailsSheet>();
    }
    static QString errorOf(ProductDetailsSheet* sheet) {
        auto* box = sheet->findChild<PurchaseSheetError*>(QStringLiteral("purchase_error"));
        return box && !box->isHidden() ? box->text() : QString();
    }
    MainShell* shell = nullptr;
    FakeClipboard clipboard;
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
};

TEST_F(PurchaseTest, ADoubleClickBuysOnceAndTheDeliveredCodeShowsUntilClosedHome) {
    Json items =
        Json::array({{{"name", "Steam 20"}, {"card_number", " SN-1 "}, {"secret_code", "AAAA-BBBB"}},
                     {{"name", "Travel eSIM"}, {"category", "esim"}, {"secret_code", " lpa:1$x.example$Q"}},
                     "not a card"});
    // Slow enough that the back action below comes while it is on its way.
    backend.on(QStringLiteral("purchase_shop_cards"),
               fake::Reply::json({{"success", true}, {"items", items}, {"total", 20}}).delayed(1500));
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detail_stock"))->text(), tr(Tk::card_available));
    // The title and values are heavy, not left in the application's font.
    for (const char* name : {"details_title", "detail_name", "detail_stock"})
        EXPECT_GE(sheet->findChild<QLabel*>(QLatin1String(name))->font().weight(), QFont::ExtraBold) << name;
    FlowButton* buy = sheet->mainButton();
    EXPECT_EQ(buy->text(), tr(Tk::buy));
    ASSERT_TRUE(buy->isEnabled());
    const int catalogLoads = backend.count(QStringLiteral("list_shop_cards"));

    MouseClicks::click(buy);
    MouseClicks::click(buy);
    MouseClicks::doubleClick(buy);
    EXPECT_TRUE(sheet->busy());
    EXPECT_FALSE(buy->isEnabled());
    // Not dismissable while the paid request is out.
    EXPECT_FALSE(nav()->handleBack());
    EXPECT_EQ(top(), sheet);

    auto* delivery = waitForTop<PurchaseDeliverySheet>(8000);
    ASSERT_NE(delivery, nullptr);
    const auto sent = backend.requestsFor(QStringLiteral("purchase_shop_cards"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().method, "POST");
    EXPECT_EQ(sent.front().header("Authorization"), "Bearer tok-7");
    EXPECT_EQ(sent.front().body, R"({"items":[7],"preorder":"1"})");

    // Two cards: the entry that is no map is skipped; the purchase's category
    // fills in where the entry has none.
    const auto cards = delivery->findChildren<ToviraDeliveredCodeCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(JsonRead::text(cards[0]->card(), "category"), "online");
    EXPECT_EQ(JsonRead::text(cards[1]->card(), "category"), "esim");
    auto* secret = cards[0]->findChild<ToviraCopyableCodeField*>(QStringLiteral("delivered_secret_code"));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->value(), "AAAA-BBBB");
    EXPECT_EQ(cards[0]->findChild<ToviraCopyableCodeField*>(QStringLiteral("delivered_card_number"))->value(),
              "SN-1");
    EXPECT_EQ(cards[0]->findChild<EsimPanel*>(), nullptr);
    EXPECT_EQ(cards[1]->findChild<ToviraCopyableCodeField*>(QStringLiteral("delivered_card_number")), nullptr);
    EXPECT_NE(cards[1]->findChild<EsimPanel*>(), nullptr);
    EXPECT_EQ(delivery->totalText(), CurrencyService::format(20));
    EXPECT_NE(delivery->findChild<QWidget*>(QStringLiteral("delivery_print")), nullptr);
    EXPECT_NE(delivery->findChild<QWidget*>(QStringLiteral("delivery_pdf")), nullptr);

    // Copying says so, every time. Timers at their real length here, so the
    // snack bar is still up when a slow (sanitized, loaded) run reads it.
    {
        Seam realTimers{&Clock::setTimerScaleForTesting, 1.0, 0.01};
        for (int i = 0; i < 2; ++i) {
            clipboard.value.clear();
            click(secret->copyButton());
            EXPECT_EQ(clipboard.value, "AAAA-BBBB");
            QWidget* bar = nav()->snackBars()->current();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("snack_bar_text"))->text(),
                      tr(Tk::secret_code) + " " + tr(Tk::copied_suffix));
            nav()->snackBars()->removeAll();
        }
    }
    // The receipt PDF goes where the user chose, named by the time.
    QTemporaryDir dir;
    QString suggested;
    Seam chooser{&DocumentShare::setChooserForTesting, [&](const QString& name) {
                     suggested = name;
                     return dir.filePath(QStringLiteral("receipt.pdf"));
                 }};
    click(delivery->findChild<QPushButton*>(QStringLiteral("delivery_pdf")));
    QFile pdf(dir.filePath(QStringLiteral("receipt.pdf")));
    ASSERT_TRUE(spinUntil([&] { return pdf.exists() && pdf.size() > 0; }));
    EXPECT_TRUE(suggested.startsWith(QLatin1String("tovira-receipt-"))) << suggested.toStdString();
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(top(), delivery);

    // The success reloaded the catalog.
    EXPECT_GT(backend.count(QStringLiteral("list_shop_cards")), catalogLoads);

    ASSERT_TRUE(nav()->handleBack());
    ASSERT_TRUE(spinUntil([&] { return topAs<MainShell>() != nullptr && shell->tab() == 0; }));
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), 1);
}

TEST_F(PurchaseTest, RefusalsStayInTheSheetAndGatesSendNothing) {
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    const QString pause = tr(Tk::bundle_wait_pause);
    const struct {
        Json answer;
        QString shown;
    } cases[] = {
        {{{"success", false}, {"bundle_wait", "pause"}, {"retry_after", 61}, {"message", "x"}},
         QString(pause).replace("{m}", "2")},
        {{{"success", false}, {"bundle_wait", "pause"}, {"message", "x"}}, QString(pause).replace("{m}", "1")},
        {{{"success", false}, {"message", "Insufficient balance."}}, "Insufficient balance."},
        {{{"success", false}}, tr(Tk::purchase_failed)},
        {{{"success", "true"}, {"message", " "}}, tr(Tk::purchase_failed)},
    };
    int sent = 0;
    for (const auto& c : cases) {
        backend.once(QStringLiteral("purchase_shop_cards"), fake::Reply::json(c.answer));
        click(sheet->mainButton());
        ASSERT_TRUE(spinUntil([&] { return !sheet->busy(); })) << c.answer.dump();
        EXPECT_EQ(errorOf(sheet), c.shown) << c.answer.dump();
        EXPECT_EQ(top(), sheet);
        EXPECT_TRUE(sheet->mainButton()->isEnabled());
        EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), ++sent);
    }

    // Without an approved identity check: the snack bar offers the wizard,
    // the error box goes, nothing is sent.
    KycState::set(QStringLiteral("pending"));
    click(sheet->mainButton());
    EXPECT_FALSE(sheet->busy());
    EXPECT_EQ(errorOf(sheet), QString());
    EXPECT_NE(nav()->snackBars()->current(), nullptr);
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), sent);

    // A product without a usable id never reaches the backend.
    KycState::set(QStringLiteral("approved"));
    nav()->pop();
    Json bad = card7();
    bad["id"] = "7.5";
    sheet = openDetails(view, bad);
    ASSERT_NE(sheet, nullptr);
    click(sheet->mainButton());
    EXPECT_EQ(errorOf(sheet), tr(Tk::invalid_product_id));
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), sent);
}

TEST_F(PurchaseTest, TheSecondClickOfADoubleClickSendsNothingEvenAfterAFastRefusal) {
    backend.on(QStringLiteral("purchase_shop_cards"),
               fake::Reply::json({{"success", false}, {"message", "Insufficient balance."}}));
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    MouseClicks::firstClick(sheet->mainButton());
    // The refusal is in before the second click comes, 35 ms after the first.
    ASSERT_TRUE(spinUntil([&] { return !sheet->busy() && !errorOf(sheet).isEmpty(); }));
    MouseClicks::clickAgain(35);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), 1);
    MouseClicks::click(sheet->mainButton(), QApplication::doubleClickInterval() + 50);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), 2) << "a click of its own is a press";
}

TEST_F(PurchaseTest, ACodeThatComesLaterOpensTheCardRequestSheet) {
    backend.on(QStringLiteral("purchase_shop_cards"),
               fake::Reply::json({{"success", true},
                                  {"items", Json::array()},
                                  {"requested", Json::array({{{"request_id", "41"}, {"name", "PS 25"}}})}}));
    backend.on(QStringLiteral("card_request_status"),
               fake::Reply::json({{"success", true}, {"request", {{"status", "pending"}}}}));
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    click(sheet->mainButton());
    ASSERT_NE(waitForTop<CardRequestSheet>(), nullptr);
    EXPECT_EQ(nav()->findChildren<PurchaseDeliverySheet*>().size(), 0);
    nav()->pop();
    ASSERT_TRUE(spinUntil([&] { return topAs<MainShell>() != nullptr && shell->tab() == 0; }));
}

TEST_F(PurchaseTest, AnAnswerWithoutCardsShowsTheNameAndNoPrinting) {
    backend.on(QStringLiteral("purchase_shop_cards"),
               fake::Reply::json({{"success", true}, {"cards_until_next_gift", "2"}}));
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    click(sheet->mainButton());
    auto* delivery = waitForTop<PurchaseDeliverySheet>();
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->findChild<QLabel*>(QStringLiteral("delivery_product"))->text(), "Steam 20");
    EXPECT_EQ(delivery->findChild<QWidget*>(QStringLiteral("delivery_print")), nullptr);
    EXPECT_EQ(delivery->findChild<QWidget*>(QStringLiteral("delivery_pdf")), nullptr);
    EXPECT_NE(delivery->findChild<QWidget*>(QStringLiteral("delivery_gift_progress")), nullptr);
}

TEST_F(PurchaseTest, AnOutOfStockCardCannotBeBought) {
    CatalogView* view = openTab();
    Json sold = card7();
    sold["available_stock"] = 0;
    ProductDetailsSheet* sheet = openDetails(view, sold);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detail_stock"))->text(), tr(Tk::out_of_stock));
    EXPECT_FALSE(sheet->mainButton()->isEnabled());
}

TEST_F(PurchaseTest, WithAPinTheGateAsksForItBeforeSending) {
    backend.on(QStringLiteral("purchase_shop_cards"),
               fake::Reply::json({{"success", true}, {"items", Json::array({{{"secret_code", "C"}}})}}));
    CatalogView* view = openTab(false);
    setPin();
    ProductDetailsSheet* sheet = openDetails(view, card7());
    ASSERT_NE(sheet, nullptr);
    click(sheet->mainButton());
    ASSERT_TRUE(spinUntil([&] { return top() != sheet; }));
    settle();
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), 0);
    typePin(top(), QStringLiteral("1234"));
    ASSERT_NE(waitForTop<PurchaseDeliverySheet>(), nullptr);
    EXPECT_EQ(backend.count(QStringLiteral("purchase_shop_cards")), 1);
}

TEST_F(PurchaseTest, ABundleNeedsThreeLettersOrDigitsAndEndsInItsSuccessSheet) {
    backend.on(
        QStringLiteral("order_bundle"),
        fake::Reply::json({{"success", true}, {"order", {{"number", "07701234567"}, {"status", "pending"}}}}));
    CatalogView* view = openTab();
    ProductDetailsSheet* sheet = openDetails(view, bundle9());
    ASSERT_NE(sheet, nullptr);
    // A bundle ignores the stock; it has a phone field with the contacts button.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("detail_stock")), nullptr);
    EXPECT_EQ(sheet->mainButton()->text(), tr(Tk::bundle_order_button));
    QLineEdit* field = sheet->numberField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->inputMethodHints(), Qt::ImhDialableCharactersOnly);
    EXPECT_NE(sheet->findChild<QPushButton*>(QStringLiteral("bundle_contacts")), nullptr);

    field->setText(QStringLiteral(" ab "));
    EXPECT_FALSE(sheet->mainButton()->isEnabled());
    field->setText(QStringLiteral("a-b"));
    ASSERT_TRUE(sheet->mainButton()->isEnabled());
    click(sheet->mainButton());
    EXPECT_EQ(errorOf(sheet), tr(Tk::bundle_number_invalid));
    EXPECT_EQ(backend.count(QStringLiteral("order_bundle")), 0);
    // An edit clears the error.
    field->setText(QStringLiteral("  \u0663\u0664\u0665 "));
    EXPECT_EQ(errorOf(sheet), QString());
    click(sheet->mainButton());

    auto* success = waitForTop<SuccessSheet>();
    ASSERT_NE(success, nullptr);
    const auto sent = backend.requestsFor(QStringLiteral("order_bundle"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().json(), (Json{{"product_id", 9}, {"number", "\u0663\u0664\u0665"}}));
    EXPECT_EQ(success->findChild<QLabel*>(QStringLiteral("success_amount"))->text(),
              QChar(0x2066) + CurrencyService::format(9.5) + QChar(0x2069));
    EXPECT_TRUE(success->findChild<QLabel*>(QStringLiteral("success_subtitle"))->text().contains("07701234567"));
    click(success->findChild<QPushButton*>(QStringLiteral("done_btn")));
    ASSERT_TRUE(spinUntil([&] { return topAs<MainShell>() != nullptr && shell->tab() == 0; }));
}

TEST_F(PurchaseTest, ABundleWaitingToBeLoadedRefusesTheNextWithItsOwnText) {
    backend.on(QStringLiteral("order_bundle"),
               fake::Reply::json({{"success", false}, {"bundle_wait", "pending"}, {"message", "ignored"}}));
    CatalogView* view = openTab();
    Json online = bundle9();
    online["category"] = "online";
    online["number_label"] = " Player ID ";
    ProductDetailsSheet* sheet = openDetails(view, online);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("bundle_number_label"))->text(), "Player ID");
    EXPECT_EQ(sheet->numberField()->inputMethodHints(), Qt::ImhNone);
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("bundle_contacts")), nullptr);
    sheet->numberField()->setText(QStringLiteral("PLAYER-42"));
    click(sheet->mainButton());
    ASSERT_TRUE(spinUntil([&] { return !sheet->busy(); }));
    EXPECT_EQ(errorOf(sheet), tr(Tk::bundle_wait_pending));

    // Opening the sheet again starts empty and without an error.
    nav()->pop();
    sheet = openDetails(view, online);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->number(), QString());
    EXPECT_EQ(errorOf(sheet), QString());
}

TEST(PurchaseRules, TheLocalFormOfAnIraqiNumber) {
    EXPECT_EQ(ProductDetailsSheet::localLine("+9647701234567"), "07701234567");
    EXPECT_EQ(ProductDetailsSheet::localLine("+96477012345678"), "+96477012345678");
    EXPECT_EQ(ProductDetailsSheet::localLine("07701234567"), "07701234567");
}

TEST(PurchaseRules, LettersAndDigitsOfAnyScriptCount) {
    const struct {
        const char* number;
        int count;
    } cases[] = {{"a-b", 2},
                 {"ab1", 3},
                 {"\u0663\u0664\u0665", 3},
                 {"+12", 2},
                 {"\u0645\u062D\u0645\u062F", 4},
                 {"1 2 3", 3},
                 {"\U0001D7D9\U0001D7DA", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(BundleOrder::lettersAndDigits(QString::fromUtf8(c.number)), c.count) << c.number;
}

TEST(PurchaseRules, TheBundleReceiptCarriesTheOrdersStatus) {
    const struct {
        Json answer;
        const char* number;
        const char* status;
    } cases[] = {
        {{{"success", true}}, "0770 typed", "WAITING TO BE LOADED"},
        {{{"order", {{"number", "0770"}, {"status", "done"}}}}, "0770", "LOADED"},
        {{{"order", {{"status", "refunded"}}}}, "0770 typed", "REFUNDED"},
        {{{"order", {{"status", ""}}}}, "0770 typed", ""},
        {{{"order", {{"status", "queued"}}}}, "0770 typed", "WAITING TO BE LOADED"},
    };
    for (const auto& c : cases) {
        const Json card = BundleOrder::receiptCard("Korek", "0770 typed", c.answer);
        EXPECT_EQ(card,
                  (Json{{"name", "Korek"}, {"label", "NUMBER"}, {"secret_code", c.number}, {"status", c.status}}))
            << c.answer.dump();
    }
}

TEST(PurchaseRules, MilestoneAmountsRoundHalvesAwayAndGroupThousands) {
    EXPECT_EQ(PurchaseDeliverySheet::formatMilestoneAmount(10000), "10,000");
    EXPECT_EQ(PurchaseDeliverySheet::formatMilestoneAmount(2499.5), "2,500");
    EXPECT_EQ(PurchaseDeliverySheet::formatMilestoneAmount(999.4), "999");
    EXPECT_EQ(PurchaseDeliverySheet::formatMilestoneAmount(1234567), "1,234,567");
}

TEST(PurchaseRules, TheGiftLinePrefersTheEarnedGift) {
    ShopGiftInfo::resetForTesting();
    PurchaseDelivery d;
    d.every = 10;
    d.giftAmount = 5000;
    EXPECT_EQ(d.giftLine(), PurchaseDelivery::GiftLine::None);
    d.cardsUntilGift = 3;
    EXPECT_EQ(d.giftLine(), PurchaseDelivery::GiftLine::Progress);
    EXPECT_EQ(d.giftText(),
              QString(tr(Tk::cards_until_gift_message)).replace("{n}", "3").replace("{amount}", "5,000"));
    // No amount in the answer: the last known gift's.
    d.giftAmount = 0;
    EXPECT_EQ(d.giftText(), QString(tr(Tk::cards_until_gift_message))
                                .replace("{n}", "3")
                                .replace("{amount}", shopGiftNumber(ShopGiftInfo::last().giftIqd())));
    d.milestoneGift = 10000;
    EXPECT_EQ(d.giftLine(), PurchaseDelivery::GiftLine::Milestone);
    EXPECT_EQ(d.giftText(),
              QString(tr(Tk::milestone_gift_message)).replace("{amount}", "10,000").replace("{cards}", "10"));
}
