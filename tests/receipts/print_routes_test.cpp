/*
 * Prints receipts through each route and checks what arrives at the other end: the bytes a fake
 * network printer read, the sends a fake USB transport recorded, or a file standing for a device
 * node. Expected bytes come from golden files or from the receipt builder itself, so margins,
 * customer and heading have to agree on both sides. Outcomes are checked along with the bytes,
 * since a missing printer and a failed send are reported differently. The last tests go up to the
 * user interface, where the outcome becomes a snack bar text and the print button stays busy until
 * its action ends.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/json.h"
#include "receipts/pos_print.h"
#include "receipts_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/pos_print_button.h"
#include "toolkit/completion.h"
#include "toolkit/progress_circle.h"

namespace {

const QList<Json> kGiftCard = {
    Json{{"name", "Google Play 10 USD"}, {"category", "gift"}, {"secret_code", "ABCD-1234"}}};

// The margins are fixed at 20 and 30 mm, so a test that compares against this sets the same
// margins before it prints. A receipt that cannot be built comes back as empty bytes.
QByteArray giftReceipt(const QString& customer, const QString& heading = PosPrinterService::kDefaultHeading) {
    return PosPrinterService::buildEscPosBytesForTesting(
               {customer, receiptTime(), heading, kGiftCard, QStringLiteral("$10.00"), 20, 30})
        .value_or(QByteArray());
}

// Writes `text` to `path`, making its folders.
void put(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A fatal assertion returns from this helper only: the calling test records the failure and
    // goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A sysfs-like tree: sys/class/usbmisc/<lp> -> the interface of a USB device
// holding the ids, and an empty dev/usb/<lp> that stands for the node.
void addUsbPrinter(const QString& root, const QString& lp, const QByteArray& vendor, const QByteArray& product) {
    // The ids sit in the device folder and the class entry links to the interface folder below it,
    // so a reader has to follow the link and go up one level to find them.
    const QString device = root + "/sys/devices/pci0000:00/usb1/1-" + lp;
    put(device + "/idVendor", vendor + "\n");
    put(device + "/idProduct", product + "\n");
    put(device + "/1-1:1.0/bInterfaceClass", "07\n");
    // The folder has to exist before the link is made in it, as QFile::link creates no parents.
    QDir().mkpath(root + "/sys/class/usbmisc/" + lp);
    ASSERT_TRUE(QFile::link(device + "/1-1:1.0", root + "/sys/class/usbmisc/" + lp + "/device"));
    put(root + "/dev/usb/" + lp, QByteArray());
}

// A missing file and an empty one both read as empty, so a test that cares about the difference
// asks QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class PrintRoutesTest : public ReceiptsTest {};

TEST_F(PrintRoutesTest, NetworkPrinterReceivesExactlyTheReceipt) {
    FakeNetworkPrinter printer;
    useNetworkPrinter(printer);
    // The blanks around the address must be dropped before connecting.
    printerIp(QStringLiteral(" 127.0.0.1 "));
    margins(20, 30);
    const PosPrintOutcome outcome =
        waitFor(PosPrinterService::printReceipt("Sara", receiptTime(), kGiftCard, QStringLiteral("$10.00")));
    EXPECT_EQ(outcome, PosPrintOutcome::success);
    // Success can be reported before the fake printer has read everything, so the bytes are
    // compared only after its connection has closed.
    ASSERT_TRUE(spinUntil([&] { return printer.closed == 1; }));
    EXPECT_TRUE(sameBytes(printer.received, giftReceipt("Sara")));
    EXPECT_EQ(printer.connections, 1);
}

TEST_F(PrintRoutesTest, TestPrintSendsItsGoldenStream) {
    FakeNetworkPrinter printer;
    useNetworkPrinter(printer);
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::success);
    ASSERT_TRUE(spinUntil([&] { return printer.closed == 1; }));
    // Fresh margins: 20 mm at the top and 30 mm at the bottom.
    EXPECT_TRUE(sameBytes(printer.received, golden("test_print.hex")));
}

TEST_F(PrintRoutesTest, NetworkFailuresMeanNoPrinter) {
    printerMode(QStringLiteral("wifi"));
    FakeNetworkPrinter unused;
    // The route points at a port that does listen, so a connection made in spite of the blank
    // address would be counted.
    Seam port{&PosPrinterService::setPortForTesting, unused.port()};
    printerIp(QStringLiteral("   "));
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);
    // Lets a connection still waiting in the event loop reach the counter before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(unused.connections, 0);  // an empty address connects nowhere

    // A port nobody listens on.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe stops listening at the end of this
        // block, which leaves a number that refuses connections.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Seam port2{&PosPrinterService::setPortForTesting, closedPort};
    printerIp(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);

    // The invalid top-level domain is reserved and never resolves, so this covers a failed name
    // lookup, where the case before it covers a refused connection.
    printerIp(QStringLiteral("printer.invalid"));
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);
}

TEST_F(PrintRoutesTest, APrinterThatNeverReadsDoesNotHang) {
    FakeNetworkPrinter printer(false);
    useNetworkPrinter(printer);
    // Far more bytes than the socket buffers on both sides hold.
    QList<Json> cards;
    // 64 names of 500,000 characters make 32,000,000 bytes before any commands are added.
    for (int i = 0; i < 64; ++i) cards << Json{{"name", std::string(500000, 'A')}};
    Seam fastLimits{&Clock::setLimitScaleForTesting, 0.01, -1.0};
    const auto outcome = watch(PosPrinterService::printReceipt("", receiptTime(), cards, QStringLiteral("$1")));
    // The outcome stays an empty optional while the print runs, so a hang shows up as a failed
    // assertion after 20 seconds.
    ASSERT_TRUE(spinUntil([&] { return outcome->has_value(); }, 20000));
    EXPECT_EQ(**outcome, PosPrintOutcome::failed);
}

TEST_F(PrintRoutesTest, UsbRouteTakesTheFirstPrinter) {
    // Nothing stored: the USB route, and no printer.
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);

    // Ids may be decimal or hex text: "1155" arrives as 1155, which is 0x0483, and "0x5743" is
    // read as hex. The second entry must receive nothing, so one send in all is expected.
    usb.entries = {QVariantMap{{"vendorId", "1155"}, {"productId", "0x5743"}},
                   QVariantMap{{"vendorId", 1}, {"productId", 2}}};
    margins(20, 30);
    EXPECT_EQ(waitFor(PosPrinterService::printReceipt("Sara", receiptTime(), kGiftCard, "$10.00")),
              PosPrintOutcome::success);
    ASSERT_EQ(usb.sent.size(), 1);
    EXPECT_EQ(usb.sent[0].vendorId, 1155);
    EXPECT_EQ(usb.sent[0].productId, 0x5743);
    EXPECT_TRUE(sameBytes(usb.sent[0].bytes, giftReceipt("Sara")));

    // The printer is still listed but refuses the bytes, which is a failed print and not a missing
    // printer.
    usb.accept = false;
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::failed);

    // A first entry without a vendor id stops there, whatever follows.
    usb.accept = true;
    usb.entries = {QVariantMap{{"productId", "1"}}, QVariantMap{{"vendorId", "1"}, {"productId", "1"}}};
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);
    // An id that does not parse counts like one that is absent.
    usb.entries = {QVariantMap{{"vendorId", "0xZZ"}, {"productId", "1"}}};
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::noPrinterFound);
    // One send was accepted and one refused, and the fake records both. The two entries with bad
    // ids never got as far as a send.
    EXPECT_EQ(usb.sent.size(), 2);

    // A listing that fails is kept apart from a listing that is empty: the first gives failed, the
    // second noPrinterFound.
    usb.listFails = true;
    EXPECT_EQ(waitFor(PosPrinterService::printTest()), PosPrintOutcome::failed);
}

TEST_F(PrintRoutesTest, SysfsTransportListsAndWritesPrinterNodes) {
    QTemporaryDir root;
    SysfsUsbPrinterTransport empty(root.path());
    const auto none = waitFor(empty.printers());
    // An empty tree still gives a list, with nothing in it; no value at all would mean that
    // listing failed.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());

    // lp10 is made first and also sorts first as text, yet lp2 must lead the list: nodes are
    // ordered by their number.
    addUsbPrinter(root.path(), "lp10", "1fc9", "2016");
    addUsbPrinter(root.path(), "lp2", "0483", "5743");
    // Another kind of device in the same class folder, which must not be counted as a printer.
    put(root.path() + "/sys/class/usbmisc/hiddev0/dev", "180:0\n");
    SysfsUsbPrinterTransport transport(root.path());
    const auto listed = waitFor(transport.printers());
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 2);
    // The files hold bare hex digits. The prefix is added so that the route reads 0483 as hex and
    // not as a decimal number.
    EXPECT_EQ(listed->at(0).value("vendorId").toString(), "0x0483");
    EXPECT_EQ(listed->at(0).value("productId").toString(), "0x5743");
    EXPECT_EQ(listed->at(1).value("vendorId").toString(), "0x1fc9");

    // Through the route: the first printer's node gets the bytes.
    Seam viaRoot{&UsbPrinters::setTransportForTesting, &transport, &usb};
    margins(20, 30);
    EXPECT_EQ(waitFor(PosPrinterService::printReceipt("Sara", receiptTime(), kGiftCard, "$10.00")),
              PosPrintOutcome::success);
    EXPECT_TRUE(sameBytes(readFile(root.path() + "/dev/usb/lp2"), giftReceipt("Sara")));
    EXPECT_TRUE(readFile(root.path() + "/dev/usb/lp10").isEmpty());

    // A node that went away is a failed send, never a new file.
    QFile::remove(root.path() + "/dev/usb/lp2");
    EXPECT_FALSE(waitFor(transport.send(0x0483, 0x5743, "x")));
    EXPECT_FALSE(QFile::exists(root.path() + "/dev/usb/lp2"));
    // Ids that match no listed printer fail as well, and do not fall back to another node.
    EXPECT_FALSE(waitFor(transport.send(0x1234, 0x5678, "x")));
}

TEST_F(PrintRoutesTest, HeadingTurnsToEsimOnlyForAllEsimCardsUnderTheDefault) {
    const Json esim{{"name", "E"}, {"secret_code", "LPA:1$a$b"}};
    const Json online{{"name", "O"}, {"category", "online"}, {"secret_code", "AB"}};
    struct Case {
        QList<Json> cards;
        QString heading, printed;
    };
    // The heading changes only when there is at least one card, all of them are eSIM and the
    // caller kept the default. One online card among them or an empty list keeps the default, and
    // a heading of the caller's own stays as it is.
    const std::vector<Case> cases = {
        {{esim, esim}, PosPrinterService::kDefaultHeading, "eSIM Receipt"},
        {{esim, online}, PosPrinterService::kDefaultHeading, "Digital Card Receipt"},
        {{}, PosPrinterService::kDefaultHeading, "Digital Card Receipt"},
        {{esim}, "Bundle Receipt", "Bundle Receipt"},
        {{esim}, "Gift Card", "Gift Card"},
    };
    usb.entries = {QVariantMap{{"vendorId", "1"}, {"productId", "1"}}};
    for (const Case& c : cases) {
        usb.sent.clear();
        EXPECT_EQ(waitFor(PosPrinterService::printReceipt("", receiptTime(), c.cards, "-", c.heading)),
                  PosPrintOutcome::success);
        ASSERT_EQ(usb.sent.size(), 1);
        // Bold off, normal size and the end of the style block come right before the text and a
        // line feed right after it, so the heading has to be the whole line.
        const QByteArray line = QByteArray("\x1B\x45\x00\x1D\x21\x00\x1C\x2E", 8) + c.printed.toLatin1() + '\n';
        EXPECT_TRUE(usb.sent[0].bytes.contains(line)) << c.printed.toStdString();
    }
}

TEST_F(PrintRoutesTest, PrintOnPosReportsInTheSnackBarEvenAfterTheViewCloses) {
    Navigator nav;
    nav.resize(440, 700);
    nav.show();
    auto* page = new QWidget;
    nav.push(new QWidget);
    nav.push(page);
    usb.entries = {QVariantMap{{"vendorId", "1"}, {"productId", "1"}}};
    // The page is passed as a parameter because a coroutine keeps its parameters in its own frame,
    // while captures would be gone with this temporary lambda once it suspends.
    const auto done = watch([](QWidget* p) -> QCoro::Task<bool> {
        co_await printOnPos(p, kGiftCard, "$10.00");
        co_return true;
    }(page));
    nav.pop();  // the page leaves while the print runs
    ASSERT_TRUE(spinUntil([&] { return done->has_value(); }));
    EXPECT_EQ(snackText(nav), "Sent to POS printer.");
    ASSERT_EQ(usb.sent.size(), 1);
    // Nobody signed in: the store's own name for the user.
    EXPECT_TRUE(usb.sent[0].bytes.contains(QByteArray("\x1C\x2E", 2) + "User\n"));

    // A name in Arabic script prints, as a picture of its line.
    ASSERT_TRUE(waitFor(Session::saveCurrentUser(Json{{"id", 7}, {"name", "\u0633\u0627\u0631\u0627"}})).ok());
    // The same text is expected again, so the earlier message is cleared; otherwise it could
    // satisfy the next check.
    nav.snackBars()->removeAll();
    waitFor(printOnPos(nav.currentWidget(), kGiftCard, "$10.00"));
    EXPECT_EQ(snackText(nav), "Sent to POS printer.");
    ASSERT_EQ(usb.sent.size(), 2);
    // The customer line follows the date, so a raster command there shows the name became a
    // picture. The length, 17 + 2 + 4 = 23, is given because the last byte is zero and would end a
    // plain string.
    EXPECT_TRUE(usb.sent[1].bytes.contains(QByteArray("2026-03-15 14:05\n\x1C\x2E\x1D\x76\x30\x00", 23)));

    // A code the printer cannot put in a QR code: a failed print with its
    // text, nothing sent.
    nav.snackBars()->removeAll();
    waitFor(printOnPos(nav.currentWidget(), {Json{{"name", "E"}, {"secret_code", "LPA:1$\u0100$X"}}}, "$10.00"));
    EXPECT_EQ(snackText(nav), "Could not print to the POS printer.");
    EXPECT_EQ(usb.sent.size(), 2);

    ASSERT_TRUE(waitFor(Session::saveCurrentUser(Json{{"id", 7}, {"name", "Sara"}})).ok());
    nav.snackBars()->removeAll();
    usb.entries.clear();
    waitFor(printOnPos(nav.currentWidget(), kGiftCard, "$10.00"));
    EXPECT_EQ(snackText(nav), "No POS printer found. Check the connection and try again.");
    // Without a context there is nowhere to say it, and nothing breaks.
    waitFor(printOnPos(nullptr, kGiftCard, "$10.00"));
}

TEST_F(PrintRoutesTest, PrintButtonIsBusyWhileItsActionRuns) {
    // Holds the action suspended until the test completes it, so the busy state can be looked at
    // in between.
    auto gate = std::make_shared<Toolkit::Completion<bool>>();
    int runs = 0;
    auto* button = new PosPrintButton([&runs, gate]() -> QCoro::Task<> {
        ++runs;
        co_await Toolkit::awaitCompletion(gate);
    });
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(button);
    // Without a shown host, isVisible would be false for the circle and the icon in either state.
    host.show();
    QPointer<PosPrintButton> alive(button);
    QPushButton* b = button->button();
    EXPECT_EQ(b->property("variant").toString(), "outlined");
    EXPECT_EQ(button->findChild<QLabel*>("pos_print_text")->text(), "Print");

    MouseClicks::click(b);
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(button->findChild<ProgressCircle*>()->isVisible());
    EXPECT_FALSE(button->findChild<QLabel*>("pos_print_icon")->isVisible());
    MouseClicks::click(b);  // a second tap does nothing
    EXPECT_EQ(runs, 1);

    gate->complete(true);
    // The action resumes through the event loop, so the button may become idle some turns after
    // the gate opens.
    ASSERT_TRUE(spinUntil([&] { return !button->isBusy(); }));
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(button->findChild<QLabel*>("pos_print_icon")->isVisible());

    // Closed mid-print: the action still ends and nothing touches the gone button.
    auto gate2 = std::make_shared<Toolkit::Completion<bool>>();
    bool finished = false;
    auto* compact = new PosPrintButton(
        [gate2, &finished]() -> QCoro::Task<> {
            co_await Toolkit::awaitCompletion(gate2);
            finished = true;
        },
        true);
    layout->addWidget(compact);
    QCoreApplication::processEvents();  // a widget added to a shown layout shows a turn later
    EXPECT_EQ(compact->button()->property("variant").toString(), "text");
    MouseClicks::click(compact->button());
    // The action is still suspended here and reads its captures again when it resumes, so the
    // callable has to outlive the button that was given it.
    delete compact;
    gate2->complete(true);
    ASSERT_TRUE(spinUntil([&] { return finished; }));
}
