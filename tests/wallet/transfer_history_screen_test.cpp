#include "wallet/transfer_history_screen.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "receipts/activity_row.h"
#include "support/screen_fixture.h"
#include "theme/decorations.h"
#include "theme/tovira_theme.h"
#include "toolkit/chip.h"

namespace {

Json entry(const char* kind, double total, const char* title) {
    return {{"kind", kind},  {"status", "done"},           {"total", total}, {"amount", total}, {"title", title},
            {"name", title}, {"at", "2026-01-06 18:40:00"}};
}

const Json kItems = {
    {"success", true},
    {"items",
     {entry("received", 40, "Sara Ali"), entry("sent", 15, "Omar Khaled"), entry("purchase", 7.75, "Zain card")}}};

}  // namespace

// The page against the fake backend, signed in.
class TransferHistoryScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        backend.on(QStringLiteral("wallet_activity"), fake::Reply::json(kItems));
        openWindow(homePage(), true);
    }
    TransferHistoryScreen* open(bool allKinds) {
        screen = new TransferHistoryScreen(allKinds);
        nav->push(screen);
        settle();
        answered();
        return screen;
    }
    int rows() const {
        int n = 0;
        for (ActivityRow* r : screen->findChildren<ActivityRow*>())
            if (r->isVisibleTo(screen)) ++n;
        return n;
    }
    int chips() const { return int(screen->findChildren<Chip*>().size()); }

    QPointer<TransferHistoryScreen> screen;
};

TEST_F(TransferHistoryScreenTest, EachFormAsksForItsKindsAndShowsItsChips) {
    struct Case {
        bool allKinds;
        const char* kinds;
        const char* full;
        int chips;
    };
    for (const Case& c : {Case{true, "", "1", 5}, Case{false, "transfers", "", 3}}) {
        SCOPED_TRACE(c.allKinds);
        backend.clearRequests();
        open(c.allKinds);
        ASSERT_EQ(backend.count(u"wallet_activity"_qs), 1);
        const fake::RecordedRequest r = backend.requestsFor(u"wallet_activity"_qs).first();
        EXPECT_EQ(r.query(u"limit"_qs), QStringLiteral("100"));
        EXPECT_EQ(r.query(u"kinds"_qs), QString::fromLatin1(c.kinds));
        EXPECT_EQ(r.query(u"full"_qs), QString::fromLatin1(c.full));
        EXPECT_EQ(chips(), c.chips);
        EXPECT_EQ(rows(), 3);
        nav->popUntilFirst();
        settle();
    }
}

// Every chip carries its own icon before its label, drawn in the label's
// colour, and white on the fill of the chosen chip.
TEST_F(TransferHistoryScreenTest, TheChipsCarryTheirIcons) {
    open(true);
    const QStringList keys{"all", "in", "out", "cards", "pending"};
    // The chip painted alone; its icon's box at the start edge.
    const auto iconOf = [](Chip* chip) {
        QImage img(chip->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        chip->render(&img, {}, {}, QWidget::DrawChildren);
        return img.copy(QRect(12, chip->height() / 2 - 9, 18, 18));
    };
    const auto inkIn = [](const QImage& box, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QColor c = box.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                    std::abs(c.blue() - colour.blue()) < 40 && c.alpha() > 200)
                    ++n;
            }
        return n;
    };
    QList<QImage> drawn;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        auto* chip = screen->findChild<Chip*>(QStringLiteral("history_chip_") + key);
        ASSERT_NE(chip, nullptr);
        ASSERT_FALSE(chip->icon().isNull());
        const QImage icon = iconOf(chip);
        const bool chosen = key == QLatin1String("all");
        EXPECT_EQ(chip->isChecked(), chosen);
        EXPECT_GT(inkIn(icon, chosen ? QColor(Qt::white) : ToviraTheme::ink()), 4);
        for (const QImage& other : drawn) EXPECT_NE(icon, other) << "each its own";
        drawn << icon;
    }
    click(named<QWidget>(screen, "history_chip_pending"));
    auto* pending = screen->findChild<Chip*>(QStringLiteral("history_chip_pending"));
    ASSERT_TRUE(pending->isChecked());
    EXPECT_GT(inkIn(iconOf(pending), Qt::white), 4);
    EXPECT_EQ(inkIn(iconOf(pending), ToviraTheme::ink()), 0);
}

TEST_F(TransferHistoryScreenTest, ChipsAndTheSearchFilterTheRowsAndClosingTheSearchBringsThemBack) {
    open(true);
    click(named<QWidget>(screen, "history_chip_out"));
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(named<Chip>(screen, "history_chip_out")->isChecked());
    EXPECT_FALSE(named<Chip>(screen, "history_chip_all")->isChecked());
    // Tapping the selected chip keeps it.
    click(named<QWidget>(screen, "history_chip_out"));
    EXPECT_TRUE(named<Chip>(screen, "history_chip_out")->isChecked());

    // The search opens with the focus in its field.
    click(named<QWidget>(screen, "history_search_button"));
    auto* search = named<QLineEdit>(screen, "history_search");
    EXPECT_EQ(QApplication::focusWidget(), search);
    QTest::keyClicks(search, QStringLiteral("omar"));
    settle();
    EXPECT_EQ(rows(), 1);
    // Its clear button, shown while it holds text, empties it.
    QToolButton* clear = nullptr;
    for (auto* b : search->findChildren<QToolButton*>())
        if (b->isVisible()) clear = b;
    ASSERT_NE(clear, nullptr);
    click(clear);
    settle();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(rows(), 2);
    QTest::keyClicks(search, QStringLiteral("omar"));
    settle();
    EXPECT_EQ(rows(), 1);
    click(named<QWidget>(screen, "history_search_button"));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(rows(), 2);
    // The totals never follow the chips.
    EXPECT_TRUE(named<QWidget>(screen, "transfer_summary")->isVisible());
    EXPECT_EQ(backend.count(u"wallet_activity"_qs), 1);
}

TEST_F(TransferHistoryScreenTest, AFailedLoadShowsItsMessageAndARefreshLoadsAgain) {
    backend.on(QStringLiteral("wallet_activity"),
               fake::Reply::json({{"success", false}, {"message", "Not now."}}));
    open(false);
    auto* failed = named<QWidget>(screen, "history_failed");
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(named<QWidget>(screen, "history_chips")->isVisible());
    EXPECT_EQ(rows(), 0);

    backend.on(QStringLiteral("wallet_activity"),
               fake::Reply::json({{"success", true}, {"items", Json::array()}}));
    screen->setFocus();
    key(Qt::Key_F5);
    answered();
    EXPECT_EQ(backend.count(u"wallet_activity"_qs), 2);
    EXPECT_FALSE(failed->isVisible());
    // No items: no totals, the chips and the form's empty text.
    EXPECT_FALSE(named<QWidget>(screen, "transfer_summary")->isVisible());
    EXPECT_TRUE(named<QWidget>(screen, "history_chips")->isVisible());
    EXPECT_TRUE(named<QWidget>(screen, "history_empty")->isVisible());
}
