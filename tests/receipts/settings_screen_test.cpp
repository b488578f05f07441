#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "receipts/pos_printer_settings_screen.h"
#include "receipts_fixture.h"
#include "support/mouse_clicks.h"

class PrinterSettingsTest : public ReceiptsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ReceiptsTest::SetUp());
        nav.resize(440, 700);
        nav.push(new QWidget);
        nav.show();
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        ReceiptsTest::TearDown();
    }

    PosPrinterSettingsScreen* open() {
        auto* page = new PosPrinterSettingsScreen;
        nav.push(page);
        QCoreApplication::processEvents();
        return page;
    }
    template <class T>
    static T* child(QWidget* page, const char* name) {
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    Navigator nav;
};

TEST_F(PrinterSettingsTest, FreshInstallationShowsUsbAndTheDefaultMargins) {
    PosPrinterSettingsScreen* page = open();
    EXPECT_TRUE(child<QRadioButton>(page, "pos_printer_usb")->isChecked());
    EXPECT_EQ(child<QRadioButton>(page, "pos_printer_usb")->text(), "USB");
    EXPECT_FALSE(child<QLineEdit>(page, "pos_printer_ip")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "pos_top_value")->text(), "2.0 cm");
    EXPECT_EQ(child<QLabel>(page, "pos_bottom_value")->text(), "3.0 cm");
    EXPECT_EQ(child<QLabel>(page, "pos_printer_settings")->text(), "POS printer settings");
    EXPECT_TRUE(child<QPushButton>(page, "pos_back")->isVisible());

    MouseClicks::click(child<QRadioButton>(page, "pos_printer_wifi"));
    EXPECT_EQ(page->mode(), "wifi");
    QLineEdit* ip = child<QLineEdit>(page, "pos_printer_ip");
    EXPECT_TRUE(ip->isVisible());
    EXPECT_EQ(ip->placeholderText(), "192.168.1.100");
    // Nothing is stored until save.
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "usb");
}

TEST_F(PrinterSettingsTest, SteppersMoveByFiveWithinTheirBounds) {
    margins(95, 5);
    PosPrinterSettingsScreen* page = open();
    QPushButton* topPlus = child<QPushButton>(page, "pos_top_plus");
    QPushButton* bottomMinus = child<QPushButton>(page, "pos_bottom_minus");
    EXPECT_TRUE(topPlus->isEnabled());
    MouseClicks::click(topPlus);
    EXPECT_EQ(page->topMm(), 100);
    EXPECT_EQ(child<QLabel>(page, "pos_top_value")->text(), "10.0 cm");
    EXPECT_FALSE(topPlus->isEnabled());
    MouseClicks::click(child<QPushButton>(page, "pos_top_minus"));
    EXPECT_EQ(child<QLabel>(page, "pos_top_value")->text(), "9.5 cm");

    MouseClicks::click(bottomMinus);
    EXPECT_EQ(page->bottomMm(), 0);
    EXPECT_FALSE(bottomMinus->isEnabled());
    EXPECT_EQ(child<QLabel>(page, "pos_bottom_value")->text(), "0.0 cm");
    MouseClicks::click(child<QPushButton>(page, "pos_bottom_plus"));
    EXPECT_EQ(child<QLabel>(page, "pos_bottom_value")->text(), "0.5 cm");
}

TEST_F(PrinterSettingsTest, SaveStoresWhatThePageShowsAndCloses) {
    PosPrinterSettingsScreen* page = open();
    QPointer<PosPrinterSettingsScreen> alive(page);
    MouseClicks::click(child<QRadioButton>(page, "pos_printer_wifi"));
    QLineEdit* ip = child<QLineEdit>(page, "pos_printer_ip");
    ip->setText(QStringLiteral("  10.0.0.7 "));
    // Back to USB: the address is hidden but kept, and still saved.
    MouseClicks::click(child<QRadioButton>(page, "pos_printer_usb"));
    EXPECT_FALSE(ip->isVisible());
    EXPECT_EQ(ip->text(), "  10.0.0.7 ");
    MouseClicks::click(child<QPushButton>(page, "pos_top_minus"));

    MouseClicks::click(child<QPushButton>(page, "save"));
    ASSERT_TRUE(spinUntil([&] { return !alive; }));
    EXPECT_EQ(snackText(nav), "Settings saved.");
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "usb");
    EXPECT_EQ(Settings::get(Setting::PosPrinterIp), "10.0.0.7");
    EXPECT_EQ(Settings::get(Setting::PosTopMarginMm), 15);
    EXPECT_EQ(Settings::get(Setting::PosBottomMarginMm), 30);

    // Reopened, it shows what was stored.
    page = open();
    EXPECT_EQ(child<QLineEdit>(page, "pos_printer_ip")->text(), "10.0.0.7");
    EXPECT_EQ(child<QLabel>(page, "pos_top_value")->text(), "1.5 cm");
}

TEST_F(PrinterSettingsTest, EnterInTheAddressSaves) {
    PosPrinterSettingsScreen* page = open();
    QPointer<PosPrinterSettingsScreen> alive(page);
    MouseClicks::click(child<QRadioButton>(page, "pos_printer_wifi"));
    QLineEdit* ip = child<QLineEdit>(page, "pos_printer_ip");
    ip->setFocus();
    QTest::keyClicks(ip, "192.168.1.50");
    QTest::keyClick(ip, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !alive; }));
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "wifi");
    EXPECT_EQ(Settings::get(Setting::PosPrinterIp), "192.168.1.50");
}

TEST_F(PrinterSettingsTest, TestPrintSavesPrintsAndStays) {
    FakeNetworkPrinter printer;
    Seam port{&PosPrinterService::setPortForTesting, printer.port()};
    PosPrinterSettingsScreen* page = open();
    QPointer<PosPrinterSettingsScreen> alive(page);
    MouseClicks::click(child<QRadioButton>(page, "pos_printer_wifi"));
    child<QLineEdit>(page, "pos_printer_ip")->setText(QStringLiteral("127.0.0.1"));
    QPushButton* test = child<QPushButton>(page, "pos_test_print");
    EXPECT_EQ(child<QLabel>(page, "pos_test_print_text")->text(), "Test print");

    MouseClicks::click(test);
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(test->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !page->isBusy(); }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(test->isEnabled());
    EXPECT_EQ(snackText(nav), "Sent to POS printer.");
    EXPECT_EQ(nav.currentWidget(), page);
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "wifi");  // a real save
    ASSERT_TRUE(spinUntil([&] { return printer.closed == 1; }));
    EXPECT_TRUE(printer.received.contains("TEST PRINT"));

    nav.snackBars()->removeAll();
    child<QLineEdit>(page, "pos_printer_ip")->setText(QString());
    MouseClicks::click(test);
    ASSERT_TRUE(spinUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(snackText(nav), "No POS printer found. Check the connection and try again.");
}
