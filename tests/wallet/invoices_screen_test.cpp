// The invoices page as the user meets it: the rows from the backend, the
// sheet opened from the keyboard, and the PDF it shares.
#include "wallet/invoices_screen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/screen_fixture.h"
#include "support/seams.h"
#include "toolkit/document_share.h"
#include "wallet/invoice_row.h"
#include "wallet/invoice_sheet.h"
#include "wallet/invoices_model.h"

namespace {

QString tr(TextKey k) { return AppLanguage::translate(k); }

class InvoicesScreenTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture<>::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
        openWindow(homePage(), true);
    }
    InvoicesScreen* open(std::optional<QString> mark) {
        auto* page = new InvoicesScreen(std::move(mark));
        nav->push(page);
        EXPECT_TRUE(spinUntil([&] { return !page->model()->isLoading(); }));
        settle();
        return page;
    }
    static QStringList texts(QWidget* root, const char* name) {
        QStringList out;
        for (QLabel* l : root->findChildren<QLabel*>(name ? QString::fromLatin1(name) : QString()))
            out << l->text();
        return out;
    }
    static Json items() {
        return Json::array({
            {{"id", 12.6},
             {"kind", "purchase"},
             {"status", "done"},
             {"product_name", "Zain 10,000 IQD"},
             {"price", 7.75},
             {"created_at", "2026-01-07 09:05:00"},
             {"decided_at", "2026-01-07 09:05:00"}},
            {{"id", 30},
             {"kind", "bundle"},
             {"status", "refunded"},
             {"product_name", "Asia 10 GB"},
             {"number", "07701234567"},
             {"price", 4},
             {"decided_at", "null"}},
            {{"id", 31},
             {"kind", "gift_sent"},
             {"product_name", "iTunes 10"},
             {"gift_to", "Sara Ali"},
             {"price", 10}},
            {{"id", 32}, {"kind", "purchase"}, {"gift_from", "Omar"}, {"product_name", "Received"}},
        });
    }
};

TEST_F(InvoicesScreenTest, RowsShowTheirNumbersNewMarksAndOnlyTheBundlesState) {
    backend.on(QStringLiteral("list_shop_purchase_history"),
               fake::Reply::json({{"success", true}, {"items", items()}}));
    InvoicesScreen* page = open(QStringLiteral("2026-01-01 00:00:00"));
    const fake::RecordedRequest* req = nullptr;
    for (const auto& r : backend.requests())
        if (r.query(QStringLiteral("action")) == QLatin1String("list_shop_purchase_history")) req = &r;
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->query(QStringLiteral("limit")), QStringLiteral("100"));
    EXPECT_EQ(req->query(QStringLiteral("category")), QString());

    EXPECT_EQ(texts(page, "invoice_name"), (QStringList{"Zain 10,000 IQD", "Asia 10 GB", "iTunes 10"}));
    const QStringList meta = texts(page, "invoice_meta");
    ASSERT_EQ(meta.size(), 3);
    EXPECT_TRUE(meta[0].startsWith(QStringLiteral("#C-13 · "))) << meta[0].toStdString();
    EXPECT_TRUE(meta[1].startsWith(QStringLiteral("#B-30 · "))) << meta[1].toStdString();
    EXPECT_TRUE(meta[2].startsWith(QStringLiteral("#G-31 · "))) << meta[2].toStdString();
    EXPECT_EQ(texts(page, "invoice_new"), QStringList{tr(Tk::badge_new)});
    EXPECT_EQ(texts(page, "invoice_state"), QStringList{tr(Tk::inv_refunded)});
}

TEST_F(InvoicesScreenTest, AFailureWithNothingLoadedSaysWhyInTheEmptyCard) {
    const struct {
        Json answer;
        QString shown;
    } cases[] = {
        {{{"success", false}, {"message", "Server busy"}}, QStringLiteral("Server busy")},
        {{{"success", true}, {"items", Json::array()}}, tr(Tk::inv_none)},
    };
    for (const auto& c : cases) {
        backend.on(QStringLiteral("list_shop_purchase_history"), fake::Reply::json(c.answer));
        InvoicesScreen* page = open(std::nullopt);
        QWidget* empty = named(page, "invoices_empty");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(texts(empty, nullptr).contains(c.shown)) << c.shown.toStdString();
        nav->pop();
        settle();
    }
}

TEST_F(InvoicesScreenTest, EnterOpensTheInvoiceAndShareWritesItsPdfUnderTheMadeNumber) {
    Json list = items();
    // Server text never names the file.
    list[0]["number"] = "../../evil";
    list[0]["invoice_no"] = "X";
    backend.on(QStringLiteral("list_shop_purchase_history"),
               fake::Reply::json({{"success", true}, {"items", list}}));
    QTemporaryDir out;
    QStringList names;
    Seam chooser{&DocumentShare::setChooserForTesting,
                 std::function<QString(const QString&)>([&](const QString& n) {
                     names << n;
                     return out.filePath(n);
                 }),
                 std::function<QString(const QString&)>()};
    InvoicesScreen* page = open(std::nullopt);
    auto* row = page->findChild<InvoiceRow*>();
    ASSERT_NE(row, nullptr);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    settle();
    auto* sheet = nav->findChild<InvoiceSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(named<QLabel>(sheet, "inv_number")->text(), QStringLiteral("#C-13"));
    EXPECT_EQ(named<QLabel>(sheet, "inv_customer")->text(), QStringLiteral("Lina"));
    EXPECT_EQ(named<QLabel>(sheet, "inv_type")->text(), tr(Tk::inv_type_card));
    EXPECT_EQ(named<QLabel>(sheet, "inv_for_number"), nullptr);

    auto* share = named<QPushButton>(sheet, "inv_share");
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->hasFocus());
    QTest::keyClick(share, Qt::Key_Space);
    const QString file = out.filePath(QStringLiteral("tovira-invoice-C-13.pdf"));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(file) && QFileInfo(file).size() > 0; }));
    EXPECT_EQ(names, QStringList{"tovira-invoice-C-13.pdf"});

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    qsizetype at = 0;
    for (const char* want : {"C-13", "Lina", "Item", "Zain 10,000 IQD", "Type", "Card", "Paid with",
                             "Tovira balance", "Status", "Paid"}) {
        const qsizetype found = text.indexOf(QString::fromLatin1(want), at);
        EXPECT_GE(found, 0) << want << " in order in:\n" << text.toStdString();
        if (found >= 0) at = found;
    }
    // Escape closes the sheet and gives the page back.
    QTest::keyClick(nav->currentWidget() ? nav->currentWidget() : nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(spinUntil([&] { return nav->findChild<InvoiceSheet*>() == nullptr; }));
}

}  // namespace
