/*
 * Checks the purchase history in three layers: how server times are shown, how JSON records become
 * entries and receipts, and how the whole screen behaves in a running shell over a fake backend. A
 * screen test first sets the answer with serve(), because open() pushes the page and waits for its
 * first load. It then reads the built cards by object name and counts requests with loads(). Tests
 * of the poll turn on manual timers before open() and move time with pass(); a new serve() in
 * between decides what the next load brings.
 */
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/app_language.h"
#include "home/catalog_view.h"
#include "home/delivered_codes.h"
#include "home/history_entry_card.h"
#include "home/history_screen.h"
#include "home_fixture.h"
#include "support/text_runs.h"
#include "theme/card_request_sheet.h"
#include "theme/decorations.h"
#include "theme/esim_panel.h"
#include "theme/pos_print_button.h"
#include "toolkit/lazy_column.h"
#include "toolkit/text_direction.h"

namespace {

// A card request still without a code, so it does not print until a test adds secret_code. The id
// is text and the price a number, while codeCard has its price as text; entries have to read both
// forms.
Json pendingRequest(int id = 31) {
    return {{"id", std::to_string(id)},
            {"kind", "card_request"},
            {"status", "pending"},
            {"product_name", "PlayStation 25 USD"},
            {"price", 26},
            {"category", "online"},
            {"created_at", "2026-03-05 18:07:00"}};
}

// The number makes title, serial and code distinct: 3 gives "Zain 3", "SN3" and "4821-3". There is
// no id, so cards in a list are told apart by these texts.
Json codeCard(int n) {
    return {{"kind", "purchase"},
            {"product_name", "Zain " + std::to_string(n)},
            {"price", "7.75"},
            {"card_number", "SN" + std::to_string(n)},
            {"secret_code", "4821-" + std::to_string(n)},
            {"created_at", "2026-01-07 09:05:00"}};
}

Json answerOf(const Json& items) { return {{"success", true}, {"items", items}}; }

}  // namespace

// Server times are UTC; the screen shows them in local time with English
// month names.
class PurchaseDateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Baghdad is three hours ahead of UTC all year, so the expected texts hold in March and
        // July alike and on any machine. tzset() makes the C library read the new zone.
        setenv("TZ", "Asia/Baghdad", 1);
        tzset();
    }
};

TEST_F(PurchaseDateTest, ReadsServerTimesAsUtcAndShowsThemInLocalTime) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Each readable time moves three hours: 18:07 becomes 9:07 PM, 21:04 passes midnight to 12:04
    // AM of the next day, and 22:00 on December 31 becomes 1:00 AM of the new year. Seconds, a
    // fraction and a closing Z are optional and not shown. Text that does not read, such as
    // February 30, comes back unchanged rather than being shifted to a real date.
    const Case cases[] = {
        {"2026-03-05 18:07:00", "Mar 5, 2026 \u00B7 9:07 PM"},
        {"2026-03-05T18:07:00", "Mar 5, 2026 \u00B7 9:07 PM"},
        {"2026-03-05T18:07:00Z", "Mar 5, 2026 \u00B7 9:07 PM"},
        {"2026-03-05 18:07", "Mar 5, 2026 \u00B7 9:07 PM"},
        {"2026-03-05 18:07:00.250", "Mar 5, 2026 \u00B7 9:07 PM"},
        {"2026-03-05 21:04:00", "Mar 6, 2026 \u00B7 12:04 AM"},  // local midnight
        {"2026-03-05 09:30:00", "Mar 5, 2026 \u00B7 12:30 PM"},  // local noon
        {"2026-12-31 22:00:00", "Jan 1, 2027 \u00B7 1:00 AM"},   // across the year
        {"2026-07-14 07:09:00", "Jul 14, 2026 \u00B7 10:09 AM"},
        {"2026-03-05T18:07:00+03:00", "2026-03-05T18:07:00+03:00"},  // an offset does not read
        {"2026-03-05", "2026-03-05"},                                // nor a date alone
        {"2026-02-30 10:00:00", "2026-02-30 10:00:00"},
        {"yesterday", "yesterday"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryEntryCard::formatPurchaseDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The month names stay English in Arabic.
    AppLanguage::localeNotifier().setValue(QStringLiteral("ar"));
    EXPECT_EQ(HistoryEntryCard::formatPurchaseDate(QStringLiteral("2026-03-05 18:07:00")),
              QStringLiteral("Mar 5, 2026 \u00B7 9:07 PM"));
    // The locale is shared by the whole process, so it goes back to English for the tests that run
    // after this one.
    AppLanguage::localeNotifier().setValue(QStringLiteral("en"));
}

// Which entries print, and what their receipt carries.
TEST(PurchaseEntryTest, PrintableEntriesAndTheirReceipts) {
    // Heading, status and giftTotal are compared only for printable entries, so the other rows
    // leave them empty.
    struct Case {
        const char* name;
        Json item;
        bool printable;
        const char* heading;
        const char* status;
        bool giftTotal;
    };
    // The base record has neither a status nor a secret_code; each row adds just what it is about.
    const Json bundle = {{"kind", "bundle"}, {"number", "07701234567"}, {"product_name", "Korek 15 GB"}};
    // Takes the record by value, so a change made for one row does not reach the base record or
    // another row.
    auto with = [](Json j, const char* key, Json v) {
        j[key] = std::move(v);
        return j;
    };
    // A card prints when it has a code, and a code of spaces counts as none. A bundle prints by
    // its number instead: an empty number stops it even with a code "X", and so does a refund. A
    // sent gift does not print despite its code, while a received one does and hides its price. A
    // card request prints once it has a code, refunded or not; its status changes only the
    // wording, with "review" giving "CODE ON ITS WAY".
    const std::vector<Case> cases{
        {"code card", codeCard(1), true, "Digital Card Receipt", "", false},
        {"code card without a code", with(codeCard(1), "secret_code", "  "), false, "", "", false},
        {"bundle waiting", with(bundle, "status", "pending"), true, "Bundle Receipt", "WAITING TO BE LOADED",
         false},
        {"bundle loaded", with(bundle, "status", "done"), true, "Bundle Receipt", "LOADED", false},
        {"bundle without status", bundle, true, "Bundle Receipt", "", false},
        {"bundle refunded", with(bundle, "status", "refunded"), false, "", "", false},
        {"bundle without number", with(with(bundle, "number", ""), "secret_code", "X"), false, "", "", false},
        {"sent gift with a code", with(with(codeCard(2), "kind", "gift_sent"), "gift_to", "Sara"), false, "", "",
         false},
        {"received gift", with(codeCard(3), "gift_from", "Omar"), true, "Gift Card", "", true},
        {"request delivered", with(with(pendingRequest(), "status", "done"), "secret_code", "C-1"), true,
         "Digital Card Receipt", "DELIVERED", false},
        {"request refunded with code", with(with(pendingRequest(), "status", "refunded"), "secret_code", "C-1"),
         true, "Digital Card Receipt", "REFUNDED", false},
        {"request in another state", with(with(pendingRequest(), "status", "review"), "secret_code", "C-1"), true,
         "Digital Card Receipt", "CODE ON ITS WAY", false},
        {"request without code", pendingRequest(), false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseEntry e = PurchaseEntry::from(c.item);
        // A mismatch ends the test here, since the receipt checks below assume that the entry
        // prints.
        ASSERT_EQ(e.isPrintable(), c.printable);
        if (!c.printable) continue;
        EXPECT_EQ(e.receiptHeading(), QString::fromUtf8(c.heading));
        const Json card = e.receiptCard();
        // The fallback "?" tells a missing status from an empty one: a plain code card must still
        // carry the key, with empty text.
        EXPECT_EQ(card.value("status", "?"), c.status);
        EXPECT_EQ(e.receiptTotal(), c.giftTotal ? QStringLiteral("GIFT") : CurrencyService::format(e.price));
        // A bundle has no code to hand over, so its phone number takes the place of secret_code,
        // under the label "NUMBER", and there is no serial.
        if (e.isBundle()) {
            EXPECT_EQ(card.value("label", ""), "NUMBER");
            EXPECT_EQ(card.value("secret_code", ""), "07701234567");
            EXPECT_FALSE(card.contains("card_number"));
        } else {
            EXPECT_EQ(card.value("secret_code", ""), JsonRead::utf8(e.secretCode));
            // The key is there even when the record had no serial, as with the card requests
            // above.
            EXPECT_TRUE(card.contains("card_number"));
        }
    }
}

TEST(PurchaseEntryTest, ReadsLeniently) {
    // Numbers given as text are read, and admin_note fills the note when the record has no note of
    // its own. Without a product_name the title falls back to the translated name of a digital
    // card.
    const PurchaseEntry a = PurchaseEntry::from({{"id", "12"},
                                                 {"price", "3.5"},
                                                 {"admin_note", " checked "},
                                                 {"gift_to", "  Sara "},
                                                 {"status", " done"}});
    EXPECT_EQ(a.id, 12);
    EXPECT_DOUBLE_EQ(a.price, 3.5);
    EXPECT_EQ(a.note, QStringLiteral("checked"));
    EXPECT_EQ(a.giftTo, QStringLiteral("Sara"));
    EXPECT_EQ(a.status, QStringLiteral(" done"));  // not trimmed
    EXPECT_EQ(a.title, AppLanguage::translate(Tk::digital_card));
    // Unreadable numbers become 0 instead of failing the record, and the record's own note wins
    // over admin_note.
    const PurchaseEntry b =
        PurchaseEntry::from({{"id", 12.0}, {"price", "n/a"}, {"note", "own"}, {"admin_note", "admin"}});
    EXPECT_EQ(b.id, 0);  // "12.0" is not a whole number
    EXPECT_EQ(b.price, 0);
    EXPECT_EQ(b.note, QStringLiteral("own"));
}

// The history over the fake backend, for the signed-in user of HomeTest.
class HistoryTest : public HomeTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() only returns from that function; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        backend.on(QStringLiteral("list_shop_cards"),
                   fake::Reply::json({{"success", true}, {"products", Json::array()}}));
    }
    // Sets the standing answer for history requests until the next serve(). A reply given with
    // once() is used for a single request, after which this one applies again.
    void serve(const Json& items) {
        backend.on(QStringLiteral("list_shop_purchase_history"), fake::Reply::json(answerOf(items)));
    }
    // Counts the requests the backend has received, so the first load, each poll and each reload
    // add one, whether or not their answer has arrived.
    int loads() const { return backend.count(QStringLiteral("list_shop_purchase_history")); }

    // Returns null when the shell, the page or its first answer does not come, so callers assert
    // the result before using it. The answer has to be served beforehand, as pushing the page
    // already loads.
    HistoryScreen* open(const QString& category = QStringLiteral("mobile")) {
        if (!startShell()) return nullptr;
        nav()->push(new HistoryScreen(category));
        auto* page = waitForTop<HistoryScreen>();
        if (!page || !spinUntil([&] { return !page->loading(); })) return nullptr;
        settle();
        return page;
    }
    // The cards built so far, top to bottom.
    static QList<HistoryEntryCard*> cards(HistoryScreen* page) {
        QList<HistoryEntryCard*> out;
        for (HistoryEntryCard* c : page->findChildren<HistoryEntryCard*>())
            if (c->isVisibleTo(page)) out.push_back(c);
        // findChildren() follows the object tree, not the layout, so the cards are ordered by
        // their height on the page. Index 0 is then the topmost card.
        std::sort(out.begin(), out.end(), [page](QWidget* a, QWidget* b) {
            return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
        });
        return out;
    }
    // Every card, the list scrolled through so that each is built.
    QList<HistoryEntryCard*> everyCard(HistoryScreen* page) {
        auto* list = named<LazyColumn>(page, "history_list");
        auto* bar = named<QScrollArea>(page, "history_scroll")->verticalScrollBar();
        const int at = bar->value();
        // Cards are built only near the view, so the list moves down in steps of 200 pixels, with
        // a pause for building after each. The loop ends when all are built or the bar reaches its
        // end, so a list that never completes cannot hang the test.
        while (list && list->builtCount() < list->count() && bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + 200);
            settle();
        }
        // Puts the view back where it was, so the caller's scroll position is not disturbed.
        bar->setValue(at);
        settle();
        return cards(page);
    }
    // False both for a widget that does not exist and for one that is hidden, so a negative check
    // accepts either.
    static bool shows(QWidget* page, const char* name) {
        QWidget* w = named(page, name);
        return w && w->isVisibleTo(page);
    }
    static QString textOf(QWidget* root, const char* name) {
        auto* l = named<QLabel>(root, name);
        // A missing label gives a marker text, which differs from an empty label and makes the
        // comparison fail without a null pointer being used.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Fires the timers that are due after `ms` and lets their requests go.
    void pass(qint64 ms) {
        // The timers compare with this clock, so it has to move before they are fired.
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
        settle();
    }
};

TEST_F(HistoryTest, TheCatalogsHistoryButtonOpensTheScreenWithItsCategory) {
    serve(Json::array({codeCard(1)}));
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    // The catalog sits in the second tab, which has to be shown before its button can be clicked.
    shell->selectTab(1);
    settle();
    auto* catalog = shell->tabPage(1)->findChild<CatalogView*>();
    ASSERT_NE(catalog, nullptr);
    click(named(catalog, "catalog_history"));
    auto* page = waitForTop<HistoryScreen>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category(), QStringLiteral("all"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    const auto sent = backend.requestsFor(QStringLiteral("list_shop_purchase_history"));
    // Opening the page sends one request only; limit, category and the user's token are then read
    // from that same request.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().query(QStringLiteral("limit")), QStringLiteral("50"));
    EXPECT_EQ(sent.front().query(QStringLiteral("category")), QStringLiteral("all"));
    EXPECT_EQ(sent.front().header("Authorization"), QByteArray("Bearer tok-7"));
    EXPECT_EQ(cards(page).size(), 1);
    EXPECT_TRUE(shows(page, "history_back"));
}

// The server's note reads in its own direction in the Arabic history: from
// the start edge to its own full stop, never ".Loaded onto the number".
TEST_F(HistoryTest, AnEnglishNoteInTheArabicHistoryReadsToItsFullStop) {
    serve(Json::array({{{"kind", "bundle"},
                        {"status", "done"},
                        {"number", "07701234567"},
                        {"product_name", "Korek 15 GB"},
                        {"price", 9.5},
                        {"note", "Loaded onto the number."}}}));
    // The language is set before the page opens, so its widgets are built for Arabic from the
    // start.
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    auto* note = named<QLabel>(cards(page).value(0), "history_note");
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->layoutDirection(), Qt::RightToLeft);
    const QList<TextRuns::Run> runs = TextRuns::of(note);
    // The search text includes the full stop, so the last word and its stop must lie in one run.
    // In a plain right-to-left line the stop would be drawn at the far left, apart from the word.
    const auto sentence =
        std::find_if(runs.begin(), runs.end(), [](const TextRuns::Run& r) { return r.text.contains("number."); });
    ASSERT_NE(sentence, runs.end());
    // The run has to end within 4 pixels of the label's right edge, which leaves room for rounding
    // and the shape of the last glyph.
    EXPECT_GT(sentence->right, note->width() - 4) << "at the right, the start edge of the page";
}

TEST_F(HistoryTest, EachKindOfEntryShowsItsParts) {
    // One record for each kind of card, then a plain text that is no record. The cards keep this
    // order, so the indexes below match the positions here.
    const Json items = Json::array({
        pendingRequest(),
        {{"kind", "bundle"},
         {"status", "refunded"},
         {"number", "07701234567"},
         {"product_name", "Korek 15 GB"},
         {"price", 9.5},
         {"note", "Number not found"}},
        {{"kind", "bundle"}, {"status", "pending"}, {"product_name", "Asiacell 5 GB"}, {"price", 4}},
        {{"kind", "gift_sent"},
         {"gift_to", "Sara"},
         {"secret_code", "G-2"},
         {"price", 5},
         {"gift_message", "Enjoy"}},
        {{"kind", "purchase"}, {"gift_from", "Omar"}, {"secret_code", "LPA:1$smdp.example$ACT-1"}, {"price", 12}},
        {{"kind", "card_request"}, {"status", "review"}, {"product_name", "Steam"}},
        "not a map",
    });
    serve(items);
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    const auto list = everyCard(page);
    // Seven items give six cards, since the text at the end is skipped. The assertion also guards
    // the fixed indexes that follow.
    ASSERT_EQ(list.size(), 6);
    EXPECT_TRUE(page->pending());

    // A refunded bundle: the red pill with its note and the number, no print.
    HistoryEntryCard* refunded = list[1];
    EXPECT_EQ(textOf(refunded, "history_status"),
              AppLanguage::translate(QStringLiteral("bundle_status_refunded")));
    EXPECT_EQ(HistoryEntryCard::statusColor(refunded->entry().status), QColor(0xEF4444));
    EXPECT_EQ(textOf(refunded, "history_note"), QStringLiteral("Number not found"));
    auto* number = named<ToviraCopyableCodeField>(refunded, "history_number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->label(), AppLanguage::translate(Tk::bundle_number_default));
    EXPECT_EQ(refunded->printButton(), nullptr);
    // A bundle without a number: neither the field nor the print button;
    // its empty status reads as pending.
    EXPECT_EQ(named(list[2], "history_number"), nullptr);
    EXPECT_EQ(list[2]->printButton(), nullptr);
    EXPECT_EQ(textOf(list[2], "history_status"), AppLanguage::translate(QStringLiteral("bundle_status_pending")));
    // A sent gift: its price and "gift_to" line, no print even with a code.
    EXPECT_EQ(textOf(list[3], "history_price"), CurrencyService::format(5));
    // The isolate marks keep the direction of the name apart from that of the translated words
    // before it.
    EXPECT_EQ(textOf(list[3], "history_gift_line"),
              AppLanguage::translate(Tk::gift_to) + " " + TextDirection::isolate("Sara"));
    EXPECT_EQ(textOf(list[3], "history_gift_message"), QStringLiteral("\u00ABEnjoy\u00BB"));
    EXPECT_EQ(list[3]->printButton(), nullptr);
    // A received gift: the badge instead of a price, the eSIM panel, print.
    EXPECT_EQ(named(list[4], "history_price"), nullptr);
    // Only the end of the badge is compared, so something may stand before the translated word.
    EXPECT_TRUE(textOf(list[4], "history_gift_badge").endsWith(AppLanguage::translate(Tk::gift_badge)));
    EXPECT_EQ(textOf(list[4], "history_gift_line"),
              AppLanguage::translate(Tk::gift_from) + " " + TextDirection::isolate("Omar"));
    // The code has the form LPA:1$server$code of an eSIM activation code, and that is why this
    // gift gets the panel.
    EXPECT_NE(list[4]->findChild<EsimPanel*>(), nullptr);
    EXPECT_NE(list[4]->printButton(), nullptr);
    // A request in a state of its own: the key with that state, in amber.
    EXPECT_EQ(textOf(list[5], "history_status"), AppLanguage::translate(QStringLiteral("creq_status_review")));
    EXPECT_EQ(HistoryEntryCard::statusColor(QStringLiteral("review")), QColor(0xB45309));
    // Only the pending request reacts to a tap.
    EXPECT_EQ(page->findChildren<PressableScale*>(QStringLiteral("history_request_tap")).size(), 1);
    // The expected text comes from the same formatter, so this check holds in whatever time zone
    // the test runs.
    EXPECT_EQ(textOf(list[0], "history_date"),
              HistoryEntryCard::formatPurchaseDate(QStringLiteral("2026-03-05 18:07:00")));
}

TEST_F(HistoryTest, ThePollRunsOnlyWhileARequestIsPendingAndKeepsTheListInPlace) {
    // Has to stand before open(): the first answer already arms the poll, and that timer must wait
    // for the test's clock instead of real time.
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Json items = Json::array({pendingRequest()});
    // Twelve more cards make the list taller than the view, so there is a scroll position to keep.
    for (int i = 0; i < 12; ++i) items.push_back(codeCard(i));
    serve(items);
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(loads(), 1);
    EXPECT_TRUE(page->polling());
    auto* bar = named<QScrollArea>(page, "history_scroll")->verticalScrollBar();
    // The range grows only after the cards are laid out, and a value set before that would be cut
    // to the smaller maximum.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 300; }));
    bar->setValue(300);
    // A QPointer turns null when its widget is deleted, which later tells a card that was kept
    // from one that was built anew.
    const QPointer<HistoryEntryCard> first = cards(page).front();

    // Nothing before ten seconds.
    pass(9'999);
    EXPECT_EQ(loads(), 1);
    // The reload keeps the list and the scroll position while it runs.
    backend.once(QStringLiteral("list_shop_purchase_history"), fake::Reply::json(answerOf(items)).delayed(300));
    // With the 9,999 ms already passed this makes exactly ten seconds. The answer is held back for
    // 300 ms so that the page can be examined in the middle of the load.
    pass(1);
    // The request is counted while its answer is still on the way, so the checks below see the
    // page during the poll.
    ASSERT_TRUE(spinUntil([&] { return loads() == 2; }));
    EXPECT_FALSE(page->loading());
    EXPECT_TRUE(shows(page, "history_list"));
    EXPECT_FALSE(shows(page, "history_loading"));
    EXPECT_EQ(bar->value(), 300);
    // The same answer leaves the cards as they were.
    ASSERT_TRUE(spinUntil([&] { return page->polling(); }));
    answered();
    // Had the card been rebuilt, the pointer would be null here and the comparison would fail.
    EXPECT_EQ(cards(page).front(), first.data());
    EXPECT_EQ(bar->value(), 300);

    // The request is delivered: its card changes in place, the others stay,
    // and the poll stops.
    const QPointer<HistoryEntryCard> second = cards(page)[1];
    // Only the first record changes; its id and the twelve other records stay as they were, so a
    // single card has a reason to be replaced.
    items[0]["status"] = "done";
    items[0]["secret_code"] = "PS-1";
    serve(items);
    pass(10'000);
    ASSERT_TRUE(spinUntil([&] { return loads() == 3 && !page->pending(); }));
    answered();
    EXPECT_EQ(bar->value(), 300);
    EXPECT_FALSE(page->polling());
    EXPECT_EQ(cards(page).front()->entry().secretCode, QStringLiteral("PS-1"));
    // The request's old card is gone and a new one stands at its place, while the next card is
    // still the same widget.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(cards(page)[1], second.data());
    // Three more intervals without a pending request must not send a fourth load.
    pass(30'000);
    answered();
    EXPECT_EQ(loads(), 3);
}

TEST_F(HistoryTest, TheListKeepsTheFirstFiftyOfALongAnswerAndBuildsTheirCardsAsTheyComeIntoView) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Json items = Json::array();
    // Far more records than the page asks for, which shows that the limit is also kept on this
    // side when the server ignores it.
    for (int i = 0; i < 5000; ++i) items.push_back(codeCard(i));
    // A pending request past the fiftieth entry is not the page's.
    items[60] = pendingRequest(61);
    serve(items);
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    // Positions 0 to 49 are kept in the server's order, from "Zain 0" to "Zain 49". The request at
    // position 60 is cut off before pending() is worked out; otherwise the page would poll for an
    // entry it does not show.
    ASSERT_EQ(page->entries().size(), HistoryScreen::kLimit);
    EXPECT_EQ(page->entries().front().title, QStringLiteral("Zain 0"));
    EXPECT_EQ(page->entries().back().title, QStringLiteral("Zain 49"));
    EXPECT_FALSE(page->pending());
    EXPECT_FALSE(page->polling());
    auto* list = named<LazyColumn>(page, "history_list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 50);
    // The exact number depends on card and view height, so the bound is loose but far below fifty.
    EXPECT_LT(list->builtCount(), 15) << "only the cards near the view are built";
    const auto all = everyCard(page);
    ASSERT_EQ(all.size(), 50);
    // Walks the sorted cards to show that scrolling built each entry once and in its own place.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(all[i]->entry().title, QStringLiteral("Zain %1").arg(i));
    EXPECT_EQ(
        backend.requestsFor(QStringLiteral("list_shop_purchase_history")).front().query(QStringLiteral("limit")),
        QStringLiteral("50"));
}

TEST_F(HistoryTest, ThePollStopsWhenThePageCloses) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    serve(Json::array({pendingRequest()}));
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->polling());
    nav()->pop();
    // Gives the popped page time to go away before the clock moves.
    settle();
    // The poll would be due at this moment if the page were still open, so a count of 1 shows that
    // closing it ended the timer.
    pass(10'000);
    answered();
    EXPECT_EQ(loads(), 1);
}

TEST_F(HistoryTest, APendingRequestOpensItsSheetAndReloadsWhenItCloses) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    serve(Json::array({pendingRequest(31), codeCard(1)}));
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    // Other entries do not react to taps.
    click(cards(page)[1]);
    EXPECT_EQ(top(), page);
    click(named(page, "history_request_tap"));
    auto* sheet = waitForTop<CardRequestSheet>();
    ASSERT_NE(sheet, nullptr);
    // Opening the sheet alone loads nothing.
    EXPECT_EQ(loads(), 1);
    nav()->pop();
    // The timers are manual and the clock has not moved, so this second load can only come from
    // the sheet closing, not from the poll.
    ASSERT_TRUE(spinUntil([&] { return loads() == 2; }));
    EXPECT_EQ(top(), page);
}

TEST_F(HistoryTest, AFailedAnswerShowsTheEmptyViewAndTheRateComesIn) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    // The refused answer still carries a pending request. Were its items read, the page would show
    // a card and start polling; the checks below expect neither.
    backend.on(
        QStringLiteral("list_shop_purchase_history"),
        fake::Reply::json({{"success", false}, {"message", "busy"}, {"items", Json::array({pendingRequest()})}}));
    // The rate is sent as text and has to be read as the number 1475.
    backend.on(QStringLiteral("get_exchange_rate"),
               fake::Reply::json({{"success", true}, {"usd_to_iqd", "1475"}}));
    HistoryScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shows(page, "history_empty"));
    EXPECT_FALSE(shows(page, "history_list"));
    EXPECT_FALSE(page->pending());
    EXPECT_FALSE(page->polling());
    // The rate has a request of its own, separate from the history, so it may arrive after the
    // page has stopped loading.
    ASSERT_TRUE(spinUntil([] { return CurrencyService::iqdPerUsd() == 1475; }));

    // A pull loads again, with the spinner until the answer.
    serve(Json::array({codeCard(1)}));
    // The delay keeps the answer away for 200 ms, long enough to see the spinner.
    backend.once(QStringLiteral("list_shop_purchase_history"),
                 fake::Reply::json(answerOf(Json::array({codeCard(1)}))).delayed(200));
    // Unlike the poll, which leaves the list on show, this reload switches the page to loading at
    // once.
    page->reload();
    EXPECT_TRUE(page->loading());
    EXPECT_TRUE(shows(page, "history_loading"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // The card appears although the load before it was refused, so a failed answer does not keep
    // the page empty.
    EXPECT_EQ(cards(page).size(), 1);
}
