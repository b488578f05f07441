// Building each receipt PDF in memory (layout, fonts, the PDF writer), and
// the printer's bytes of a receipt whose name lines are pictures. The goal is
// under 10 ms for each PDF. Nearly all the time is Qt's PDF engine and
// FreeType embedding the faces, so the preset's build type changes little;
// prefer CPU time and repetitions on a busy machine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <cstdio>

#include "core/json.h"
#include "receipts/pos_printer_service.h"
#include "receipts/receipt_service.h"

namespace {

const QDateTime kTime(QDate(2026, 3, 15), QTime(14, 5));

TransactionReceipt transaction() {
    TransactionReceipt r;
    r.brandSubtitle = QStringLiteral("Transaction receipt");
    r.heading = QStringLiteral("Sent to Omar Ali");
    r.signedAmount = QStringLiteral("\u221210,655 IQD");
    r.status = QStringLiteral("Done");
    r.customerLabel = QStringLiteral("Customer");
    r.customerName = QStringLiteral("Sara");
    r.groups = {{{QStringLiteral("Type"), QStringLiteral("Money sent")},
                 {QStringLiteral("To"), QStringLiteral("Omar Ali")}},
                {{QStringLiteral("Amount sent"), QStringLiteral("10,000 IQD")},
                 {QStringLiteral("Fee"), QStringLiteral("655 IQD")}},
                {{QStringLiteral("Time"), QStringLiteral("2026-03-15 14:05")},
                 {QStringLiteral("Receipt no."), QStringLiteral("TR-000042")}}};
    r.receiptNo = QStringLiteral("TR-000042");
    r.time = kTime;
    r.footer = QStringLiteral("Thank you for using Tovira");
    return r;
}

void BM_TransactionReceipt(benchmark::State& state) {
    const TransactionReceipt r = transaction();
    for (auto _ : state) benchmark::DoNotOptimize(ReceiptService::buildTransaction(r));
}
BENCHMARK(BM_TransactionReceipt)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Invoice(benchmark::State& state) {
    const LabelValues rows = {
        {QStringLiteral("Product"), QStringLiteral("Game card 25")},
        {QStringLiteral("Quantity"), QStringLiteral("2")},
        {QStringLiteral("Item"), QStringLiteral("\u0628\u0637\u0627\u0642\u0629 \u0634\u062D\u0646")}};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptService::buildInvoice(QStringLiteral("Sara"), kTime, rows,
                                                              QStringLiteral("77"), QStringLiteral("$50.00")));
}
BENCHMARK(BM_Invoice)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PurchaseReceipt(benchmark::State& state) {
    Json cards = Json::array();
    for (int i = 0; i < 5; ++i) cards.push_back({{"name", "Game card 25"}, {"secret_code", "1234-5678-9012"}});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReceiptService::buildDocument(QStringLiteral("Sara"), kTime, cards, QStringLiteral("$125.00")));
}
BENCHMARK(BM_PurchaseReceipt)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same receipt in the four languages' scripts.
void BM_PurchaseReceiptMixedScripts(benchmark::State& state) {
    const Json cards = Json::array(
        {{{"name", "\u015Eeker Kart\u0131 25"}, {"secret_code", "1234-5678-9012"}},
         {{"name", "\u0628\u0637\u0627\u0642\u0629 \u0634\u062D\u0646"}, {"secret_code", "2234-5678-9012"}},
         {{"name", "\u06A9\u0627\u0631\u062A\u06CC \u0626\u06CC\u0646\u062A\u06D5\u0631\u0646\u06CE\u062A"},
          {"secret_code", "3234-5678-9012"}}});
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptService::buildDocument(QStringLiteral("\u0623\u062D\u0645\u062F"), kTime,
                                                               cards, QStringLiteral("\u221213,100 IQD")));
}
BENCHMARK(BM_PurchaseReceiptMixedScripts)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_EscPosArabicNames(benchmark::State& state) {
    const PosPrinterService::Receipt r{
        QStringLiteral("\u0623\u062D\u0645\u062F"),
        kTime,
        PosPrinterService::kDefaultHeading,
        {Json{{"name", "\u06A9\u0627\u0631\u062A\u06CC \u0626\u06CC\u0646\u062A\u06D5\u0631\u0646\u06CE\u062A"},
              {"category", "internet"},
              {"secret_code", "1234-5678-9012"}}},
        QStringLiteral("13,100 IQD"),
        0,
        0};
    for (auto _ : state) benchmark::DoNotOptimize(PosPrinterService::buildEscPosBytesForTesting(r));
}
BENCHMARK(BM_EscPosArabicNames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // --write DIR: the PDFs the figures are of, for pdffonts and a look.
    if (argc > 2 && QByteArray(argv[1]) == "--write") {
        Json cards = Json::array();
        for (int i = 0; i < 5; ++i) cards.push_back({{"name", "Game card 25"}, {"secret_code", "1234-5678-9012"}});
        const LabelValues rows = {
            {QStringLiteral("Product"), QStringLiteral("Game card 25")},
            {QStringLiteral("Item"), QStringLiteral("\u0628\u0637\u0627\u0642\u0629 \u0634\u062D\u0646")}};
        const std::pair<const char*, QByteArray> pdfs[] = {
            {"transaction.pdf", ReceiptService::buildTransaction(transaction())},
            {"invoice.pdf", ReceiptService::buildInvoice(QStringLiteral("Sara"), kTime, rows, QStringLiteral("77"),
                                                         QStringLiteral("$50.00"))},
            {"purchase.pdf",
             ReceiptService::buildDocument(QStringLiteral("Sara"), kTime, cards, QStringLiteral("$125.00"))}};
        for (const auto& [name, bytes] : pdfs) {
            QFile f(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + QLatin1String(name));
            if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
            std::printf("%s\n", f.fileName().toLocal8Bit().constData());
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
