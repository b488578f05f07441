// The invoices: how a purchase record reads as an invoice, which are new,
// the load, and the PDF that goes out, read back.
#include "wallet/invoices_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "receipts/receipt_service.h"
#include "support/print_to.h"
#include "support/store_fixture.h"
#include "toolkit/completion.h"
#include "wallet/invoice_row.h"
#include "wallet/invoice_sheet.h"

namespace {

Invoice read(const Json& item) {
    const InvoicesAnswer a = readInvoices(Json{{"success", true}, {"items", Json::array({item})}});
    EXPECT_EQ(a.items.size(), 1u);
    return a.items.empty() ? Invoice{} : a.items.front();
}

TEST(InvoiceRead, TheNumberIsTheKindsLetterAndTheRoundedId) {
    const struct {
        Json item;
        const char* number;
    } cases[] = {
        {{{"kind", "purchase"}, {"id", 12.6}}, "C-13"},
        {{{"kind", "card_request"}, {"id", "41"}}, "C-41"},
        {{{"kind", "purchase"}, {"id", "abc"}}, "C-0"},
        {{{"kind", "purchase"}}, "C-0"},
        {{{"kind", "bundle"}, {"id", 12.5}}, "B-13"},
        {{{"kind", "gift_sent"}, {"id", 7}}, "G-7"},
        {{{"id", 3}}, "C-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.item).invoiceNumber(), QString::fromLatin1(c.number)) << c.item;
}

TEST(InvoiceRead, OnlyABundleIsEverRefundedOrShowsItsState) {
    const struct {
        const char* kind;
        const char* status;
        bool refunded;
        const char* statusKey;
        bool showsState;
        const char* pdfStatus;
    } cases[] = {
        {"bundle", "refunded", true, "inv_refunded", true, "Refunded"},
        {"bundle", "pending", false, "inv_waiting", true, "Paid, waiting to load"},
        {"bundle", "done", false, "inv_paid", false, "Paid"},
        {"card_request", "refunded", false, "inv_paid", false, "Paid"},
        {"purchase", "refunded", false, "inv_paid", false, "Paid"},
        {"gift_sent", "refunded", false, "inv_paid", false, "Paid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.status);
        const Invoice i = read({{"kind", c.kind}, {"status", c.status}, {"id", 1}});
        EXPECT_EQ(i.refunded(), c.refunded);
        EXPECT_STREQ(i.statusKey(), c.statusKey);
        EXPECT_EQ(InvoiceRow::showsState(i), c.showsState);
        EXPECT_EQ(InvoiceSheet::pdfRows(i).last(),
                  qMakePair(QStringLiteral("Status"), QString::fromLatin1(c.pdfStatus)));
    }
}

TEST(InvoiceRead, OnlyASettledTimeAfterTheMarkIsNew) {
    const QString mark = QStringLiteral("2026-01-10 09:00:00");
    const struct {
        const char* name;
        Json item;
        QString mark;
        bool isNew;
    } cases[] = {
        {"a second later", {{"decided_at", "2026-01-10 09:00:01"}}, mark, true},
        {"the same second", {{"decided_at", "2026-01-10 09:00:00"}}, mark, false},
        {"earlier", {{"decided_at", "2026-01-09 23:59:59"}}, mark, false},
        {"empty", {{"decided_at", ""}}, mark, false},
        {"the text null", {{"decided_at", "null"}}, mark, false},
        {"a JSON null", {{"decided_at", nullptr}}, mark, false},
        {"absent", Json::object(), mark, false},
        {"created later but settled before",
         {{"created_at", "2026-02-01 00:00:00"}, {"decided_at", "2026-01-01 00:00:00"}},
         mark,
         false},
        {"no mark", {{"decided_at", "2026-01-10 09:00:01"}}, QString(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.item).isNewSince(c.mark), c.isNew) << c.name;
}

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

class FakeInvoices : public InvoicesSource {
public:
    explicit FakeInvoices(std::vector<Answer>* calls) : m_calls(calls) {}
    // The canned answer goes through the reader, as the real source's does.
    QCoro::Task<InvoicesAnswer> purchaseHistory() override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_calls->push_back(answer);
        const ApiResult raw = co_await Toolkit::awaitCompletion(answer);
        co_return readInvoices(raw, size_t(InvoicesModel::kLimit));
    }

private:
    std::vector<Answer>* m_calls;
};

class InvoicesModelTest : public StoreFixture<> {
protected:
    std::unique_ptr<InvoicesModel> make(std::optional<QString> mark = std::nullopt) {
        return std::make_unique<InvoicesModel>(std::move(mark), std::make_unique<FakeInvoices>(&calls));
    }
    static void settle() { QCoreApplication::processEvents(); }
    std::vector<Answer> calls;
};

TEST_F(InvoicesModelTest, ALoadKeepsAllButReceivedGiftsAndAFailureKeepsThem) {
    auto model = make(QStringLiteral("2026-01-01 00:00:00"));
    EXPECT_TRUE(model->isLoading());
    model->load();
    ASSERT_EQ(calls.size(), 1u);
    calls[0]->complete(Json{{"success", true},
                            {"items", Json::array({{{"id", 1}, {"kind", "purchase"}},
                                                   {{"id", 2}, {"gift_from", "Sara"}},
                                                   {{"id", 3}, {"gift_from", ""}, {"decided_at", "2026-02-01"}},
                                                   "not a map",
                                                   {{"id", 4}, {"kind", "gift_sent"}, {"gift_from", nullptr}}})}});
    settle();
    EXPECT_FALSE(model->isLoading());
    ASSERT_EQ(model->items().size(), 3u);
    EXPECT_EQ(model->items()[1].invoiceNumber(), QStringLiteral("C-3"));
    EXPECT_EQ(model->items()[2].invoiceNumber(), QStringLiteral("G-4"));
    EXPECT_FALSE(model->isNew(model->items()[0]));
    EXPECT_TRUE(model->isNew(model->items()[1]));
    EXPECT_FALSE(model->notice());

    // A failure says why and keeps the list; without a message, try again.
    const struct {
        Json answer;
        QString notice;
    } failures[] = {
        {{{"success", false}, {"message", "Server busy"}}, QStringLiteral("Server busy")},
        {{{"success", "true"}}, AppLanguage::translate(Tk::try_again)},
    };
    for (const auto& f : failures) {
        model->load();
        calls.back()->complete(f.answer);
        settle();
        EXPECT_EQ(model->notice(), f.notice);
        EXPECT_EQ(model->items().size(), 3u);
    }
    // A good answer clears the notice.
    model->load();
    calls.back()->complete(Json{{"success", true}, {"items", Json::array()}});
    settle();
    EXPECT_FALSE(model->notice());
    EXPECT_TRUE(model->items().empty());
}

TEST_F(InvoicesModelTest, AnAnswerAfterTheModelWentIsDropped) {
    auto model = make();
    model->load();
    model.reset();
    calls[0]->complete(Json{{"success", true}, {"items", Json::array({{{"id", 1}}})}});
    settle();
    SUCCEED();
}

QString pdfText(const QByteArray& pdf, const QString& dir) {
    const QString file = dir + QStringLiteral("/invoice.pdf");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForStarted()) << "pdftotext is missing: scripts/setup installs poppler-utils";
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(InvoicePdf, TheEnglishRowsComeInOrderForEachKind) {
    const struct {
        const char* name;
        Json item;
        LabelValues rows;
    } cases[] = {
        {"a bundle with its number",
         {{"kind", "bundle"}, {"status", "pending"}, {"product_name", "Asia 10 GB"}, {"number", " 07701234567 "}},
         {{"Item", "Asia 10 GB"},
          {"Type", "Bundle"},
          {"For number", "07701234567"},
          {"Paid with", "Tovira balance"},
          {"Status", "Paid, waiting to load"}}},
        {"a gift with its friend",
         {{"kind", "gift_sent"}, {"product_name", "iTunes 10"}, {"gift_to", " Sara Ali "}, {"number", "0770"}},
         {{"Item", "iTunes 10"},
          {"Type", "Gift"},
          {"Gift to", "Sara Ali"},
          {"Paid with", "Tovira balance"},
          {"Status", "Paid"}}},
        {"a card: neither line",
         {{"kind", "purchase"}, {"product_name", "Zain 5"}, {"gift_to", "Omar"}, {"number", "0770"}},
         {{"Item", "Zain 5"}, {"Type", "Card"}, {"Paid with", "Tovira balance"}, {"Status", "Paid"}}},
        {"a bundle without a number",
         {{"kind", "bundle"}, {"status", "refunded"}, {"product_name", "Korek"}, {"number", "  "}},
         {{"Item", "Korek"}, {"Type", "Bundle"}, {"Paid with", "Tovira balance"}, {"Status", "Refunded"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(InvoiceSheet::pdfRows(read(c.item)), c.rows) << c.name;

    // Read back from the document, in that order, in English.
    QTemporaryDir dir;
    const Invoice bundle = read(cases[0].item);
    const QByteArray pdf = ReceiptService::buildInvoice(QStringLiteral("Lina"), QDateTime::currentDateTime(),
                                                        InvoiceSheet::pdfRows(bundle), bundle.invoiceNumber(),
                                                        QStringLiteral("$4.00"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf, dir.path());
    qsizetype at = 0;
    for (const char* want : {"Lina", "Item", "Asia 10 GB", "Type", "Bundle", "For number", "07701234567",
                             "Paid with", "Tovira balance", "Status", "Paid, waiting to load", "$4.00"}) {
        const qsizetype found = text.indexOf(QString::fromLatin1(want), at);
        EXPECT_GE(found, 0) << want << " not after the row before it in:\n" << text.toStdString();
        if (found >= 0) at = found;
    }
}

}  // namespace
