// The activity row, the receipt sheet's lines, its text copy and its PDF
// share, shown on a navigator.
#include "receipts/activity_row.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "receipts/activity_receipt.h"
#include "receipts_fixture.h"
#include "support/mouse_clicks.h"
#include "support/text_runs.h"
#include "theme/tovira_theme.h"
#include "toolkit/clipboard.h"
#include "toolkit/document_share.h"
#include "toolkit/haptics.h"

namespace {

using namespace ActivityText;

const QString kMinus = QString(QChar(0x2212));

QString tr(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }

// The entries are written as the server sends them and read as the pages
// read them.
StatusLook statusLook(const Json& e) { return ActivityText::statusLook(readActivityEntry(e)); }
ReceiptGroups activityReceiptLines(const Json& e) { return ::activityReceiptLines(readActivityEntry(e)); }

class ActivityRowTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        waitFor(CurrencyService::setCurrency(QStringLiteral("USD")));
        nav = std::make_unique<Navigator>();
        nav->resize(440, 760);
        nav->show();
    }
    void TearDown() override {
        nav.reset();
        settle();
        StoreFixture::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    ActivityReceipt* openSheet(const Json& e) {
        auto* row = new ActivityRow(readActivityEntry(e));
        nav->push(row);
        settle();
        QTest::keyClick(row, Qt::Key_Return);
        settle();
        return nav->findChild<ActivityReceipt*>();
    }
    QString snack() const {
        QWidget* bar = nav->snackBars()->current();
        auto* label = bar ? bar->findChild<QLabel*>("snack_bar_text") : nullptr;
        return label ? label->text() : QString();
    }

    FakeClipboard clipboard;
    FakeHaptics haptics;
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    std::unique_ptr<Navigator> nav;
};

// A money-sent entry with every group filled.
Json sentEntry() {
    return {{"kind", "sent"},
            {"status", "done"},
            {"title", "Omar Ali"},
            {"name", "Omar Ali"},
            {"phone", "07701234567"},
            {"amount", 10},
            {"amount_iqd", 0},
            {"fee", 0},
            {"total", 10},
            {"ref", 42},
            {"note", "Lunch"},
            {"at", "not a date"}};
}

TEST_F(ActivityRowTest, RowsShowStatusSubtitleAmountAndSecondLine) {
    struct Case {
        Json e;
        const char* pill;  // nullptr: no capsule
        QString subtitle;
        bool minus;
        bool struck;
    };
    const QString dot = QStringLiteral(" \u00B7 ");
    const Case cases[] = {
        {{{"kind", "payout"}, {"status", "pending"}, {"title", "Ali"}, {"amount", 5}},
         "po_pending",
         "",
         true,
         false},
        {{{"kind", "payout"}, {"status", "rejected"}, {"title", "Ali"}, {"amount", 5}},
         "rcpt_status_rejected",
         "",
         false,
         true},
        {{{"kind", "topup"}, {"amount", 5}}, nullptr, "", false, false},
        {{{"kind", "purchase"}, {"title", "Game card"}, {"category", "online"}, {"amount", 5}},
         nullptr,
         tr("act_purchase") + dot + tr("svc_online"),
         true,
         false},
        {{{"kind", "bundle"}, {"title", "5 GB"}, {"reference", "0770"}, {"category", "internet"}, {"amount", 5}},
         nullptr,
         tr("act_bundle") + dot + "0770",
         true,
         false},
        {{{"kind", "received"}, {"title", "Sara"}, {"note", "Thanks"}, {"amount", 5}},
         nullptr,
         "Thanks",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e.dump());
        ActivityRow row(readActivityEntry(c.e));
        if (c.pill) {
            ASSERT_NE(row.pill(), nullptr);
            EXPECT_EQ(row.pill()->text(), tr(c.pill));
            EXPECT_EQ(row.pill()->colour(), statusLook(c.e).colour);
        } else {
            EXPECT_EQ(row.pill(), nullptr);
        }
        EXPECT_EQ(row.subtitle(), c.subtitle);
        EXPECT_EQ(row.amountText().startsWith(kMinus), c.minus);
        EXPECT_EQ(row.amountStruck(), c.struck);
    }
    const ActivityRow rejected(readActivityEntry(cases[1].e));
    EXPECT_EQ(rejected.amountColour(), ToviraTheme::muted());

    Json withFee = sentEntry();
    withFee["fee"] = 0.5;
    EXPECT_EQ(ActivityRow(readActivityEntry(withFee)).secondLine(),
              tr("fee_label") + " " + CurrencyService::format(0.5));
    EXPECT_EQ(ActivityRow(readActivityEntry(withFee)).secondLineColour(), QColor(0xF97316));
    Json timed = sentEntry();
    timed["at"] = "2026-03-15 11:05:00";
    EXPECT_EQ(ActivityRow(readActivityEntry(timed), true).secondLine().size(), 5);
}

// An English note in the Arabic app reads to its own full stop, from the
// start edge, in the row and on the receipt sheet; never ".Loaded onto the
// number".
TEST_F(ActivityRowTest, TheServersWordsReadInTheirOwnDirectionInAnArabicApp) {
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, "ar")).ok());
    nav->setLayoutDirection(Qt::RightToLeft);
    const QString note = "Loaded onto the number.";
    const Json e{{"kind", "received"}, {"title", "Sara"}, {"note", JsonRead::utf8(note)}, {"amount", 5}};
    const auto sentence = [](const QList<TextRuns::Run>& runs) {
        return std::find_if(runs.begin(), runs.end(),
                            [](const TextRuns::Run& r) { return r.text.contains("number."); });
    };

    ActivityReceipt* sheet = openSheet(e);
    ASSERT_NE(sheet, nullptr);
    auto* row = nav->findChild<ActivityRow*>();
    ASSERT_EQ(row->subtitle(), note);
    const QList<TextRuns::Run> rowRuns = TextRuns::of(row);
    const auto inRow = sentence(rowRuns);
    ASSERT_NE(inRow, rowRuns.end());
    // Beside the badge, at the right: the start of the text column.
    EXPECT_GT(inRow->right, row->width() - 80);

    QLabel* value = nullptr;
    for (auto* l : sheet->findChildren<QLabel*>("receipt_value"))
        if (l->text() == note) value = l;
    ASSERT_NE(value, nullptr);
    const QList<TextRuns::Run> valueRuns = TextRuns::of(value);
    EXPECT_NE(sentence(valueRuns), valueRuns.end());
}

TEST_F(ActivityRowTest, ReceiptLinesFollowTheKind) {
    auto labels = [](const QList<ReceiptLine>& group) {
        QStringList out;
        for (const ReceiptLine& l : group) out << (l.label.isEmpty() ? "=" + l.value : l.label);
        return out;
    };
    const ReceiptGroups voucher = activityReceiptLines({{"kind", "voucher"}, {"amount", 1}, {"total", 1}});
    EXPECT_TRUE(labels(voucher[0]).contains(tr("det_code")));
    EXPECT_TRUE(labels(voucher[1]).contains(tr("fee_label")));  // "no_fee" for a voucher

    const ReceiptGroups gift =
        activityReceiptLines({{"kind", "milestone_gift"}, {"title", "100"}, {"offer", true}, {"amount", 2}});
    const QStringList giftLabels = labels(gift[0]);
    const auto at = giftLabels.indexOf(tr("rcpt_cards_bought"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(giftLabels.value(at + 1), "=" + tr("gift_offer"));
    EXPECT_EQ(gift[0][at + 1].colour, QColor(0xF59E0B));
    // No total: no change, whatever the sign.
    EXPECT_EQ(gift[1].last().label, tr("rcpt_balance_effect"));
    EXPECT_EQ(gift[1].last().value, tr("rcpt_no_change"));

    const ReceiptGroups bundle = activityReceiptLines({{"kind", "bundle"}, {"reference", "0770"}, {"ref", 0}});
    const auto number = labels(bundle[0]).indexOf(tr("rcpt_number"));
    ASSERT_GE(number, 0);
    EXPECT_TRUE(bundle[0][number].copyable);
    EXPECT_FALSE(labels(bundle[2]).contains(tr("det_ref")));
}

TEST_F(ActivityRowTest, CopyGivesTheExactText) {
    ActivityReceipt* sheet = openSheet(sentEntry());
    ASSERT_NE(sheet, nullptr);
    MouseClicks::click(sheet->copyButton());
    const QString rule(16, QChar(0x2014));
    const QString want =
        QStringList{
            "Tovira \u2014 Transaction receipt",
            kMinus + "$10.00",
            rule,
            "Type: Money sent",
            "Status: Done",
            "To: Omar Ali",
            "Phone: 07701234567",
            rule,
            "Amount sent: $10.00",
            "Fee: " + tr("no_fee"),
            "Taken from balance: " + kMinus + "$10.00",
            rule,
            "Note: Lunch",
            "Time: not a date",
            "Receipt no.: TR-000042",
            rule,
            "tovira.example",
        }
            .join('\n');
    EXPECT_EQ(clipboard.value, want);
    EXPECT_EQ(haptics.count(HapticKind::SelectionClick), 1);
    EXPECT_EQ(snack(), tr("rcpt_copied"));
}

TEST_F(ActivityRowTest, ShareNamesTheFileAfterTheNumberOrAC) {
    QTemporaryDir out;
    QStringList names;
    Seam chooser{&DocumentShare::setChooserForTesting, [&](const QString& name) {
                     names << name;
                     return out.filePath(name);
                 }};
    Json noNumber = sentEntry();
    noNumber.erase("ref");
    for (const Json& e : {sentEntry(), noNumber}) {
        ActivityReceipt* sheet = openSheet(e);
        ASSERT_NE(sheet, nullptr);
        waitFor(sheet->sharePdf());
        EXPECT_TRUE(nav->findChild<ActivityReceipt*>());  // still open
        nav->pop();
        settle();
    }
    EXPECT_EQ(names, (QStringList{"tovira-receipt-TR-000042.pdf", "tovira-receipt-AC.pdf"}));
    EXPECT_TRUE(QFile::exists(out.filePath("tovira-receipt-AC.pdf")));
    EXPECT_EQ(snack(), "");
}

TEST_F(ActivityRowTest, AFailedShareShowsTheErrorOnlyWhileTheSheetIsOpen) {
    QTemporaryDir out;
    bool closeFirst = false;
    Seam chooser{&DocumentShare::setChooserForTesting, [&](const QString& name) {
                     if (closeFirst) nav->pop();
                     return out.filePath("missing/" + name);
                 }};
    ActivityReceipt* sheet = openSheet(sentEntry());
    ASSERT_NE(sheet, nullptr);
    waitFor(sheet->sharePdf());
    EXPECT_EQ(snack(), tr("transfer_history_load_failed"));
    nav->snackBars()->removeAll();
    nav->pop();
    settle();

    closeFirst = true;
    sheet = openSheet(sentEntry());
    ASSERT_NE(sheet, nullptr);
    waitFor(sheet->sharePdf());
    settle();
    EXPECT_EQ(snack(), "");
}

}  // namespace
