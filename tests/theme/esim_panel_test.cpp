#include "theme/esim_panel.h"

#include <QLabel>
#include <QTest>

#include "support/mouse_clicks.h"
#include "theme/qr_view.h"
#include "theme_fixture.h"
#include "toolkit/clipboard.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"

class EsimPanelTest : public ThemeTest {
protected:
    static QStringList rows(const EsimPanel& panel) {
        QStringList out;
        for (const char* name : {"esim_full_code", "esim_smdp", "esim_activation"})
            if (auto* row = panel.findChild<EsimCopyRow*>(name)) out << QString(name) + "=" + row->value();
        return out;
    }
    FakeClipboard clipboard;
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
};

TEST_F(EsimPanelTest, RecognisesAndSplitsCodes) {
    for (const char* code : {"LPA:1$a$b", "  lpa:1$A", "LPA:", " Lpa:x"}) EXPECT_TRUE(Esim::isCode(code)) << code;
    for (const char* code : {"", "1234-5678", "LPA1$a", "x LPA:1$a"}) EXPECT_FALSE(Esim::isCode(code)) << code;

    using P = QPair<QString, QString>;
    EXPECT_EQ(Esim::parts(" LPA:1$ADDR$CODE "), P("ADDR", "CODE"));
    EXPECT_EQ(Esim::parts("LPA:1$ADDR"), P("ADDR", ""));
    EXPECT_EQ(Esim::parts("LPA:1"), P("", ""));
    EXPECT_EQ(Esim::parts("LPA:1$$CODE"), P("", "CODE"));
    EXPECT_EQ(Esim::parts("lpa:1$Addr$Code$1.2.3$1"), P("Addr", "Code"));
    EXPECT_EQ(Esim::parts("LPA:1$ a $ b "), P(" a ", " b"));  // only the whole code is trimmed
}

TEST_F(EsimPanelTest, RowsHoldThePiecesThereAre) {
    const EsimPanel full("  LPA:1$smdp.example.net$ACT-1$1.2.3 ");
    EXPECT_EQ(rows(full), QStringList({"esim_full_code=LPA:1$smdp.example.net$ACT-1$1.2.3",
                                       "esim_smdp=smdp.example.net", "esim_activation=ACT-1"}));
    EXPECT_EQ(full.qr()->data(), "LPA:1$smdp.example.net$ACT-1$1.2.3");
    EXPECT_FALSE(full.qr()->matrix().isEmpty());
    EXPECT_EQ(full.findChild<QLabel*>("esim_install_title")->text(), "Install your eSIM");
    EXPECT_EQ(full.findChild<QLabel*>("esim_step2")->text(),
              "Choose \"Scan QR code\", or \"Enter manually\" and paste the codes above.");

    EXPECT_EQ(rows(EsimPanel("LPA:1$ADDR")), QStringList({"esim_full_code=LPA:1$ADDR", "esim_smdp=ADDR"}));
    EXPECT_EQ(rows(EsimPanel("LPA:1$$CODE")), QStringList({"esim_full_code=LPA:1$$CODE", "esim_activation=CODE"}));
    EXPECT_EQ(rows(EsimPanel("lpa:1$Addr$Code")),
              QStringList({"esim_full_code=lpa:1$Addr$Code", "esim_smdp=Addr", "esim_activation=Code"}));
}

TEST_F(EsimPanelTest, QrIsAStandardSymbolAtLevelL) {
    // Version 1 at level L holds up to 17 bytes; 18 need version 2.
    EXPECT_EQ(QrMatrix::encode(QString(17, 'a')).size, 21);
    EXPECT_EQ(QrMatrix::encode(QString(18, 'a')).size, 25);
    const QrMatrix m = QrMatrix::encode("LPA:1$a$b");
    // Finder patterns in three corners: dark rings around a dark centre.
    for (auto [x0, y0] : {std::pair{0, 0}, {m.size - 7, 0}, {0, m.size - 7}}) {
        EXPECT_TRUE(m.at(x0, y0) && m.at(x0 + 6, y0 + 6) && m.at(x0 + 3, y0 + 3));
        EXPECT_FALSE(m.at(x0 + 1, y0 + 1));
    }
}

TEST_F(EsimPanelTest, ATapCopiesAndSaysSoWhereItCan) {
    Navigator nav;
    nav.resize(440, 900);
    auto* panel = new EsimPanel("LPA:1$ADDR$CODE");
    nav.push(panel);
    nav.show();
    QCoreApplication::processEvents();
    auto* smdp = panel->findChild<EsimCopyRow*>("esim_smdp");
    MouseClicks::click(smdp);
    EXPECT_EQ(clipboard.value, "ADDR");
    QWidget* bar = nav.snackBars()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->findChild<QLabel*>("snack_bar_text")->text(), "Copied");

    auto* activation = panel->findChild<EsimCopyRow*>("esim_activation");
    activation->setFocus();
    QTest::keyClick(activation, Qt::Key_Space);
    EXPECT_EQ(clipboard.value, "CODE");

    // Without a snack-bar host the clipboard still fills.
    EsimPanel alone("LPA:1$X$Y");
    alone.show();
    MouseClicks::click(alone.findChild<EsimCopyRow*>("esim_full_code"));
    EXPECT_EQ(clipboard.value, "LPA:1$X$Y");
}
