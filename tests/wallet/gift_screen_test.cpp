// The gift page against the fake backend, signed in with the PIN off, driven
// by keys and clicks: the cards and their filter, the friend looked up once,
// the words' limit, one gift for a double click, what a failure keeps, and
// the history behind the "My gifts" badge.
#include "wallet/gift_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "account/pin_screens.h"
#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/recent_people.h"
#include "core/text_keys.h"
#include "receipts/recent_people_row.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/success_sheet.h"
#include "toolkit/chip.h"
#include "toolkit/view.h"
#include "wallet/gift_history_screen.h"
#include "wallet/gift_model.h"

namespace {

QString tr(TextKey k) { return AppLanguage::translate(k); }

Json product(qint64 id, const char* name, const char* category, Json stock, bool needsNumber = false) {
    return {{"id", id},
            {"name", name},
            {"price", 10.0},
            {"category", category},
            {"group_tag", ""},
            {"image_url", ""},
            {"available_stock", std::move(stock)},
            {"needs_number", needsNumber}};
}

Json catalogue() {
    Json onRequest = product(4, "Korek 10,000 IQD", "mobile", 0);
    onRequest["on_request"] = true;
    return {{"success", true},
            {"products",
             Json::array({product(1, "Earthlink Internet", "internet", 5), product(2, "PUBG 60 UC", "online", "7"),
                          product(3, "Zain bundle", "mobile", 50, true), onRequest,
                          product(5, "Asiacell 5,000", "mobile", "0"), product(6, "PUBG 325 UC", "online", 2)})}};
}

}  // namespace

class GiftScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json(catalogue()));
        backend.on(QStringLiteral("gift_recipient"),
                   fake::Reply::json({{"success", true}, {"name", "Sara Ali"}, {"avatar", ""}}));
        backend.on(QStringLiteral("gift_card"),
                   fake::Reply::json({{"success", true}, {"gift", {{"to", "Sara Ali"}, {"pending", false}}}}));
        backend.on(QStringLiteral("gift_history"),
                   fake::Reply::json({{"success", true},
                                      {"received", Json::array({{{"created_at", "2026-01-10 09:00:01"}},
                                                                {{"created_at", "2026-01-10 09:00:00"}}})},
                                      {"sent", Json::array()}}));
        openWindow(homePage(), true);
    }
    GiftScreen* open(std::optional<QString> mark = std::nullopt) {
        screen = new GiftScreen(std::move(mark));
        nav->push(screen);
        answered();
        return screen;
    }
    GiftModel* model() const { return screen->model(); }
    QString error() const {
        auto* notice = screen->currentBody() ? screen->currentBody()->findChild<FlowNotice*>() : nullptr;
        return notice && notice->isVisible() ? notice->text() : QString();
    }
    QStringList shownTiles() const {
        QStringList out;
        for (FlowChoice* c : screen->findChildren<FlowChoice*>())
            if (c->objectName().startsWith(QLatin1String("gift_card_")) && c->isVisibleTo(screen))
                out << c->objectName();
        out.sort();
        return out;
    }
    QWidget* tile(qint64 id) const { return screen->findChild<QWidget*>(QStringLiteral("gift_card_%1").arg(id)); }
    QLineEdit* recipient() const { return named<QLineEdit>(screen, "gift_recipient_edit"); }
    QTextEdit* words() const { return named<QTextEdit>(screen, "gift_words"); }
    // On the words step with PUBG 60 UC for Sara, "For you" written.
    void toWords() {
        open();
        click(tile(2)->findChild<PressableScale*>());
        click(screen->nextButton());
        recipient()->setText(QStringLiteral("sara@sendaro.example"));
        click(screen->nextButton());
        ASSERT_TRUE(spinUntil([&] { return model()->step() == GiftModel::WordsStep; }));
        settle();
        type(QStringLiteral("For you"));
    }

    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    Seam linkSeam{&ConnectivityService::setPlatformForTesting, link};
    Reset connectivity{&ConnectivityService::resetForTesting};
    QPointer<GiftScreen> screen;
};

TEST_F(GiftScreenTest, TheKeyboardChoosesACardFindsTheFriendOnceAndOneGiftGoes) {
    open();
    // A bundle and a card out of stock are not offered; one on request is.
    EXPECT_EQ(shownTiles(), (QStringList{"gift_card_1", "gift_card_2", "gift_card_4", "gift_card_6"}));
    EXPECT_EQ(tile(4)->toolTip(), tr(Tk::gift_code_soon));
    EXPECT_TRUE(focusIs("gift_search"));
    EXPECT_TRUE(screen->config().onRefresh) << "pull to refresh on the first step";

    type(QStringLiteral(" PUBG "));
    EXPECT_EQ(shownTiles(), (QStringList{"gift_card_2", "gift_card_6"}));
    key(Qt::Key_Return);
    EXPECT_EQ(error(), tr(Tk::gift_pick_card));
    // Tab goes through the chips, then the cards shown.
    key(Qt::Key_Tab);
    EXPECT_TRUE(focusIs("gift_chip_all"));
    for (int i = 0; i < 4; ++i) key(Qt::Key_Tab);
    EXPECT_TRUE(focusIs("gift_chip_esim"));
    key(Qt::Key_Space);
    EXPECT_EQ(shownTiles(), QStringList{});
    EXPECT_TRUE(named(screen, "gift_no_match")->isVisibleTo(screen));
    EXPECT_TRUE(named(screen, "gift_search")->isVisibleTo(screen));
    EXPECT_TRUE(named(screen, "my_gifts")->isVisibleTo(screen));
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    key(Qt::Key_Return);  // the Online chip
    EXPECT_EQ(model()->category(), "online");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(tile(2)->isAncestorOf(QApplication::focusWidget())) << "the first card shown";
    key(Qt::Key_Space);
    ASSERT_NE(model()->chosen(), nullptr);
    EXPECT_EQ(model()->chosen()->id, 2);
    EXPECT_EQ(error(), "");
    EXPECT_EQ(screen->nextButton()->text(), tr(Tk::flow_next));
    QTest::keyClick(named(screen, "gift_search"), Qt::Key_Return);
    settle();

    ASSERT_EQ(model()->step(), GiftModel::FriendStep);
    EXPECT_FALSE(screen->config().onRefresh) << "only on the first step";
    EXPECT_TRUE(focusIs("gift_recipient_edit"));
    EXPECT_EQ(named<QLabel>(screen, "gift_chosen_friend_name")->text(), "PUBG 60 UC");
    type(QStringLiteral("sara@sendaro.example"));
    key(Qt::Key_Return);  // looks up
    ASSERT_TRUE(spinUntil([&] { return model()->found().has_value(); }));
    settle();
    EXPECT_EQ(model()->step(), GiftModel::FriendStep);
    EXPECT_EQ(named<QLabel>(screen, "gift_found_name")->text(), "Sara Ali");
    // An edit takes the name away; the same text again asks again.
    key(Qt::Key_Backspace);
    EXPECT_FALSE(model()->found());
    type(QStringLiteral("e"));
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return model()->found().has_value(); }));
    key(Qt::Key_Return);  // goes on, asking nothing
    ASSERT_EQ(model()->step(), GiftModel::WordsStep);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("gift_recipient")), 2);

    EXPECT_TRUE(focusIs("gift_words"));
    type(QStringLiteral("Happy"));
    key(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("birthday! "));
    EXPECT_EQ(words()->toPlainText(), "Happy\nbirthday! ");
    EXPECT_EQ(named<QLabel>(screen, "gift_words_count")->text(), "16/200");
    const std::vector<FlowRow> rows = named<FlowReview>(screen, "gift_review")->shownRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value, "Sara Ali");
    EXPECT_EQ(rows[1].value, "sara@sendaro.example");
    EXPECT_TRUE(rows[1].ltr);
    EXPECT_EQ(rows[2].value, "Happy\nbirthday!");
    const QString price = CurrencyService::format(10.0);
    EXPECT_EQ(rows[3].value, price);
    EXPECT_EQ(screen->nextButton()->text(),
              tr(Tk::gift_send) + QStringLiteral(" · ") + QChar(0x2066) + price + QChar(0x2069));

    // A double click on the send button: one gift.
    QWidget* send = screen->nextButton();
    MouseClicks::doubleClick(send, send->rect().center());
    MouseClicks::click(send, send->rect().center());
    ASSERT_TRUE(spinUntil([&] { return top<SuccessSheet>() != nullptr; }));
    answered();
    const auto gifts = backend.requestsFor(QStringLiteral("gift_card"));
    ASSERT_EQ(gifts.size(), 1);
    EXPECT_EQ(gifts[0].json(),
              Json({{"product_id", 2}, {"recipient", "sara@sendaro.example"}, {"message", "Happy\nbirthday!"}}));
    EXPECT_EQ(backend.count(QStringLiteral("gift_recipient")), 2);
    QStringList texts;
    for (QLabel* l : top<SuccessSheet>()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(tr(Tk::gift_sent_title))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Sara Ali " + tr(Tk::gift_sent_sub) + "\nPUBG 60 UC"))
        << texts.join('|').toStdString();

    // Behind the sheet the flow starts again, the friend first among the recent.
    EXPECT_EQ(model()->step(), GiftModel::CardStep);
    EXPECT_EQ(recipient()->text(), "");
    EXPECT_EQ(words()->toPlainText(), "");
    EXPECT_EQ(model()->chosen(), nullptr);
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 2) << "the stock moved";
    EXPECT_EQ(RecentPeople::all().value(0), (RecentPerson{"sara@sendaro.example", "Sara Ali"}));
    auto* row = named<RecentPeopleRow>(screen, "gift_recent");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->people().value(0).contact, "sara@sendaro.example");
    click(named(top<SuccessSheet>(), "done_btn"));
    ASSERT_TRUE(spinUntil([&] { return top<GiftScreen>() == screen.data(); }));
}

TEST_F(GiftScreenTest, OfflineOrARefusedPinSendsNothingAndAFailureKeepsWhatWasTyped) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    const struct {
        const char* name;
        bool online;
        bool pinAsked;
        const char* refusal;  // null: the PIN page is closed
        int sent;
        QString notice;
    } cases[] = {
        {"offline", false, false, nullptr, 0, tr(Tk::no_internet_connection_detail)},
        {"PIN page closed", true, true, nullptr, 0, QString()},
        {"refused", true, true, "<b>Insufficient</b> balance.", 1, QStringLiteral("<b>Insufficient</b> balance.")},
    };
    for (const auto& c : cases) {
        link->up = c.online;
        ConnectivityService::resetForTesting();
        backend.clearRequests();
        if (c.refusal)
            backend.once(QStringLiteral("gift_card"),
                         fake::Reply::json({{"success", false}, {"message", c.refusal}}));
        ASSERT_NO_FATAL_FAILURE(toWords());
        click(screen->nextButton());
        if (c.pinAsked) {
            ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; })) << c.name;
            settle();
            if (c.refusal) {
                for (const char* d : {"1", "2", "3", "4"}) QTest::keyClicks(QApplication::focusWidget(), d);
            } else {
                key(Qt::Key_Escape);
            }
        }
        ASSERT_TRUE(spinUntil([&] { return top<GiftScreen>() == screen.data() && !model()->isBusy(); })) << c.name;
        answered();
        EXPECT_EQ(backend.count(QStringLiteral("gift_card")), c.sent) << c.name;
        EXPECT_EQ(error(), c.notice) << c.name;
        EXPECT_EQ(model()->step(), GiftModel::WordsStep) << c.name;
        EXPECT_EQ(recipient()->text(), "sara@sendaro.example") << c.name;
        EXPECT_EQ(words()->toPlainText(), "For you") << c.name;
        ASSERT_NE(model()->chosen(), nullptr) << c.name;
        EXPECT_EQ(model()->chosen()->id, 2) << c.name;
        // Only a refusal reloads the cards, with the first load that makes two.
        EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), c.sent ? 2 : 1) << c.name;
        nav->pop();
        settle();
    }
}

TEST_F(GiftScreenTest, TheBadgeCountsNewGiftsUntilTheHistoryOpens) {
    open(QStringLiteral("2026-01-10 09:00:00"));
    auto* badge = named<CountBadge>(screen, "my_gifts_badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count(), 1) << "the one a second after the mark; not the one at it";
    EXPECT_EQ(named<FlowHistoryButton>(screen, "flow_history")->count(), 1);
    click(named(screen, "my_gifts"));
    auto* history = waitForTop<GiftHistoryScreen>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->seenMark(), QStringLiteral("2026-01-10 09:00:00"));
    EXPECT_FALSE(history->startOnSent());
    EXPECT_EQ(badge->count(), 0);
    answered();
    key(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return top<GiftScreen>() == screen.data(); }));
    answered();
    EXPECT_EQ(badge->count(), 0) << "nothing reloads on return";
    EXPECT_EQ(backend.count(QStringLiteral("gift_history")), 2) << "the page's count and the history's list";
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 1);
}

TEST_F(GiftScreenTest, AFailedLoadSaysWhyInTheEmptyStateAndOffersNoNext) {
    backend.once(QStringLiteral("list_shop_cards"),
                 fake::Reply::json({{"success", false}, {"message", "Shop closed"}}));
    open();
    auto* empty = named<EmptyState>(screen, "gift_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisibleTo(screen));
    QStringList texts;
    for (QLabel* l : empty->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Shop closed")) << texts.join('|').toStdString();
    EXPECT_EQ(error(), "") << "said once, in the empty state";
    EXPECT_FALSE(screen->nextButton()->hasAction());
    EXPECT_FALSE(named(screen, "my_gifts")->isVisibleTo(screen));

    // A pull brings the cards.
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(spinUntil([&] { return !model()->cards().empty(); }));
    settle();
    EXPECT_FALSE(empty->isVisibleTo(screen));
    EXPECT_TRUE(screen->nextButton()->hasAction());
    EXPECT_EQ(shownTiles().size(), 4);
    answered();
}

TEST_F(GiftScreenTest, TheWordsStopAtTwoHundredCharactersHoweverTheyCome) {
    ASSERT_NO_FATAL_FAILURE(toWords());
    words()->selectAll();
    type(QString(199, u'a'));
    EXPECT_EQ(named<QLabel>(screen, "gift_words_count")->text(), "199/200");
    type(QStringLiteral("bc"));
    EXPECT_EQ(words()->toPlainText(), QString(199, u'a') + 'b');
    EXPECT_EQ(named<QLabel>(screen, "gift_words_count")->text(), "200/200");
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(words()->toPlainText().size(), 200) << "no new line past the limit";

    // A paste fills what is left and no more.
    words()->selectAll();
    type(QString(195, u'x'));
    QApplication::clipboard()->setText(QStringLiteral("123456789"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(words()->toPlainText(), QString(195, u'x') + "12345");
    EXPECT_EQ(model()->words(), words()->toPlainText());

    // Arabic words in a right-to-left page start at the right.
    screen->setLayoutDirection(Qt::RightToLeft);
    words()->clear();
    words()->insertPlainText(QString::fromUtf8("عيد ميلاد سعيد"));
    settle();
    EXPECT_GT(words()->cursorRect().x(), words()->width() / 2);
}

// The search's label rests in the empty field as its hint and floats up over
// the text while the field has the focus or some text; it follows the language.
TEST_F(GiftScreenTest, TheSearchLabelFloatsOverTheText) {
    Reset language{&AppLanguage::resetForTesting};
    open();
    auto* search = named<QLineEdit>(screen, "gift_search");
    auto* label = named<QLabel>(screen, "gift_search_label");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(search->hasFocus());
    const auto floatsAbove = [&] {
        return label->isVisible() && search->placeholderText().isEmpty() &&
               label->geometry().bottom() <= search->height() / 2 + search->textMargins().top() &&
               search->textMargins().top() > 0;
    };
    EXPECT_TRUE(floatsAbove());
    EXPECT_EQ(label->text(), tr(Tk::gift_search));
    const int height = search->height();
    // Beside the search icon, not over it.
    auto* icon = search->findChild<QToolButton*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(label->geometry().left(), icon->geometry().right());

    key(Qt::Key_Tab);  // the focus leaves the empty field
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(search->placeholderText(), tr(Tk::gift_search));
    EXPECT_EQ(search->textMargins().top(), search->textMargins().bottom());  // the hint centred
    settle();
    EXPECT_EQ(search->height(), height) << "resting, the field keeps its height";

    search->setText(QStringLiteral("pubg"));
    EXPECT_TRUE(floatsAbove()) << "typed text keeps it up without the focus";
    search->clear();
    EXPECT_FALSE(label->isVisible());

    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ar"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(search->placeholderText(), tr(Tk::gift_search));
    EXPECT_NE(search->placeholderText(), QStringLiteral("Search cards"));
    search->setText(QStringLiteral("pubg"));
    EXPECT_EQ(label->text(), tr(Tk::gift_search));
    // Right to left the label starts at the right, beside the icon there.
    nav->setLayoutDirection(Qt::RightToLeft);
    settle();
    EXPECT_GT(icon->geometry().left(), search->width() / 2);
    EXPECT_LT(label->geometry().right(), icon->geometry().left());
    EXPECT_GT(label->geometry().left(), search->width() / 2);
}

// The history button keeps the shared name and the tooltip "flow_history",
// in the current language, on both pages that carry it here.
TEST_F(GiftScreenTest, TheHistoryButtonIsTheFlowHistoryButtonInEveryLanguage) {
    Reset language{&AppLanguage::resetForTesting};
    open();
    auto* history = named<FlowHistoryButton>(screen, "flow_history");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->toolTip(), QStringLiteral("History"));
    ASSERT_TRUE(waitFor(AppLanguage::setLocale(QStringLiteral("ku"))).ok());
    Toolkit::redrawAll();
    settle();
    EXPECT_EQ(history->toolTip(), tr(Tk::flow_history));
    EXPECT_NE(history->toolTip(), QStringLiteral("History"));
    EXPECT_EQ(history->accessibleName(), history->toolTip());
}
