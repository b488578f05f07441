// The wallet's long lists: each keeps at most what it asked for and builds
// its rows as they come into view.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDate>
#include <QLabel>
#include <QScrollBar>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/wallet_activity.h"
#include "support/screen_fixture.h"
#include "toolkit/lazy_column.h"
#include "toolkit/text_direction.h"
#include "wallet/gift_history_model.h"
#include "wallet/gift_history_screen.h"
#include "wallet/invoice_answers.h"
#include "wallet/invoice_row.h"
#include "wallet/invoices_model.h"
#include "wallet/invoices_screen.h"
#include "wallet/transfer_history_model.h"
#include "wallet/transfer_history_screen.h"

namespace {

Json answerOf(const char* key, const Json& items) { return {{"success", true}, {key, items}}; }

}  // namespace

TEST(LongListAnswers, OnlyTheEntriesAskedForAreKeptAndTheTotalsCountThemAll) {
    Json moves = Json::array();
    for (int i = 0; i < 150; ++i) moves.push_back({{"kind", "received"}, {"status", "done"}, {"total", 1}});
    moves.push_back("not a map");
    const WalletActivityAnswer history = readWalletActivity(answerOf("items", moves), 100);
    EXPECT_EQ(history.entries.size(), 100u);
    EXPECT_DOUBLE_EQ(history.moneyIn, 150) << "the totals are over the whole answer";

    // Of the first hundred items, the received gifts are not invoiced.
    Json bought = Json::array();
    for (int i = 0; i < 150; ++i) {
        Json p = {{"id", i}, {"kind", "purchase"}, {"product_name", "Card " + std::to_string(i)}};
        if (i % 10 == 0) p["gift_from"] = "Omar";
        bought.push_back(p);
    }
    const InvoicesAnswer invoices = readInvoices(answerOf("items", bought), 100);
    ASSERT_EQ(invoices.items.size(), 90u);
    EXPECT_EQ(invoices.items.back().productName, QStringLiteral("Card 99"));
}

class LongListsTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture<>::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        openWindow(homePage(), true);
    }
    template <class Page>
    Page* open(Page* page) {
        nav->push(page);
        settle();
        answered();
        return page;
    }
    // Scrolls the column's view to its end, a screen at a time.
    void scrollThrough(LazyColumn* column) {
        QAbstractScrollArea* area = nullptr;
        for (QWidget* w = column->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(w);
        ASSERT_NE(area, nullptr);
        QScrollBar* bar = area->verticalScrollBar();
        for (int i = 0; i < 400 && bar->value() < bar->maximum(); ++i) {
            bar->setValue(bar->value() + area->viewport()->height());
            settle();
        }
    }
};

TEST_F(LongListsTest, TheMoneyHistoryKeepsAHundredEntriesAndBuildsItsDaysAsTheyShow) {
    Json items = Json::array();
    const QDate first(2025, 1, 1);
    for (int i = 0; i < 300; ++i)
        items.push_back({{"kind", "received"},
                         {"status", "done"},
                         {"total", 1},
                         {"title", "Sara"},
                         {"at", first.addDays(-i).toString(Qt::ISODate).toStdString() + " 10:00:00"}});
    backend.on(QStringLiteral("wallet_activity"), fake::Reply::json(answerOf("items", items)));
    auto* page = open(new TransferHistoryScreen(true));
    ASSERT_EQ(page->model()->answer()->entries.size(), 100u);
    auto* days = named<LazyColumn>(page, "history_groups");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->count(), 100);
    EXPECT_LT(days->builtCount(), 20);
    scrollThrough(days);
    EXPECT_GT(days->builtCount(), 80);
    auto* last = named<QLabel>(page, "history_day_99");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), first.addDays(-99).toString(Qt::ISODate));
    EXPECT_NE(named(page, "history_row_99"), nullptr);
}

TEST_F(LongListsTest, TheGiftHistoryBuildsItsCardsAsTheyShowWithTheirWords) {
    Json received = Json::array();
    for (int i = 0; i < 60; ++i)
        received.push_back({{"product_name", "Card " + std::to_string(i)}, {"name", "Sara"}, {"status", "done"}});
    backend.on(QStringLiteral("gift_history"),
               fake::Reply::json({{"success", true}, {"received", received}, {"sent", Json::array()}}));
    auto* page = open(new GiftHistoryScreen(std::nullopt, false));
    auto* list = named<LazyColumn>(page, "gift_history_list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 60);
    EXPECT_LT(list->builtCount(), 20);
    scrollThrough(list);
    ASSERT_EQ(list->builtCount(), 60);
    // A card built late says what the first ones say, and follows a new language.
    QWidget* late = list->rowAt(59);
    EXPECT_EQ(named<QLabel>(late, "gift_product")->text(), QStringLiteral("Card 59"));
    EXPECT_EQ(named<QLabel>(late, "gift_who")->text(),
              AppLanguage::translate(Tk::gift_from) + " " + TextDirection::isolate("Sara"));
    EXPECT_EQ(named<QLabel>(late, "gift_status_text")->text(), AppLanguage::translate(Tk::gift_state_done));
    waitFor(AppLanguage::setLocale(QStringLiteral("ar")));
    page->refresh();
    EXPECT_EQ(named<QLabel>(late, "gift_who")->text(),
              AppLanguage::translate(Tk::gift_from) + " " + TextDirection::isolate("Sara"));
    waitFor(AppLanguage::setLocale(QStringLiteral("en")));
}

TEST_F(LongListsTest, TheInvoicesKeepAHundredAndBuildTheirRowsAsTheyShow) {
    Json items = Json::array();
    for (int i = 0; i < 300; ++i)
        items.push_back({{"id", i + 1}, {"kind", "purchase"}, {"product_name", "Card " + std::to_string(i)}});
    backend.on(QStringLiteral("list_shop_purchase_history"), fake::Reply::json(answerOf("items", items)));
    auto* page = open(new InvoicesScreen(std::nullopt));
    ASSERT_EQ(page->model()->items().size(), 100u);
    auto* rows = page->findChild<LazyColumn*>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->count(), 100);
    EXPECT_LT(rows->builtCount(), 30);
    scrollThrough(rows);
    EXPECT_EQ(rows->builtCount(), 100);
    EXPECT_EQ(page->findChildren<InvoiceRow*>().size(), 100);
}
