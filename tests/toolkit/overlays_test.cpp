#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/box_store.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "fake_secret_store.h"
#include "support/async.h"
#include "support/mouse_clicks.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/face_cache.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_layer.h"
#include "toolkit/snack_bar.h"
#include "toolkit/view.h"
#include "toolkit_fixture.h"

namespace {

class Shade : public OverlayLayer {
public:
    using OverlayLayer::OverlayLayer;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 0, 0, 128));
    }
};

// A widget that counts its paints, in one colour.
class Swatch : public QWidget {
public:
    Swatch(QColor colour, bool opaque, QWidget* parent) : QWidget(parent), colour(colour) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
    QColor colour;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A red square that moves along the layer.
class Square : public OverlayLayer {
public:
    using OverlayLayer::OverlayLayer;
    int x = 0;
    QColor colour = Qt::red;
    int paints = 0;
    QRect box() const { return QRect(x, 10, 20, 20); }

protected:
    void paintContent(QPainter& p) override {
        ++paints;
        p.fillRect(box(), colour);
    }
};

// What the window shows: its store as the platform was last given it.
QImage onScreen(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// Clicks through the window, as the platform would: Qt picks the widget.
void clickWindowAt(QWidget* window, QPoint p) { MouseClicks::clickAt(window->windowHandle(), p); }

class HostTest : public NavigatorWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NavigatorWindowTest::SetUp());
        page = new QWidget;
        page->setObjectName("page");
        new QVBoxLayout(page);
        watch(nav->push(page));
    }
    void TearDown() override {
        nav.reset();
        NavigatorWindowTest::TearDown();
    }
    SnackBarHost* host() { return nav->snackBars(); }
    QWidget* shownSnack() { return host()->current(); }
    QPushButton* snackAction() { return shownSnack()->findChild<QPushButton*>("snack_bar_action"); }

    QWidget* page = nullptr;
};

}  // namespace

// ---- Overlay ---------------------------------------------------------------

TEST_F(ToolkitTest, AClickAndTypingPassThroughAnOverlay) {
    QWidget window;
    window.resize(300, 300);
    auto* lay = new QVBoxLayout(&window);
    auto* button = new QPushButton("Pay", &window);
    auto* field = new QLineEdit(&window);
    lay->addWidget(button);
    lay->addWidget(field);
    auto* shade = new Shade(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(shade->geometry(), window.rect());

    QSignalSpy clicked(button, &QPushButton::clicked);
    clickWindowAt(&window, button->geometry().center());
    EXPECT_EQ(clicked.count(), 1);

    clickWindowAt(&window, field->geometry().center());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(window.windowHandle(), Qt::Key_1);
    QTest::keyClick(window.windowHandle(), Qt::Key_2);
    EXPECT_EQ(field->text(), "12");
    EXPECT_FALSE(shade->hasFocus());
}

TEST_F(ToolkitTest, AnOverlayStaysOverChildrenAddedLaterAndFollowsItsHost) {
    QWidget host;
    host.resize(200, 200);
    auto* shade = new Shade(&host);
    auto* later = new QLabel("later", &host);
    later->setGeometry(0, 0, 200, 200);
    host.show();
    QWidget* top = nullptr;
    for (QObject* o : host.children())
        if (o->isWidgetType()) top = static_cast<QWidget*>(o);
    EXPECT_EQ(top, shade);
    // Painted over the label: red shows through at its centre.
    const QImage img = host.grab().toImage();
    EXPECT_GT(img.pixelColor(100, 100).red(), 150);

    host.resize(320, 240);
    EXPECT_EQ(shade->geometry(), QRect(0, 0, 320, 240));
    shade->setActive(false);
    EXPECT_FALSE(shade->isVisible());
}

TEST_F(ToolkitTest, ARedrawnLayerMovesOverWhatLiesBeneathWithoutPaintingItAgain) {
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "an opaque widget beneath" : "a widget beneath");
        QWidget window;
        window.resize(200, 100);
        auto* swatch = new Swatch(Qt::blue, opaque, &window);
        swatch->setGeometry(window.rect());
        auto* square = new Square(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > 0; }));
        settle();

        const int paints = swatch->paints;
        square->x = 100;
        square->redraw();
        settle();
        EXPECT_EQ(swatch->paints, paints);
        QImage shot = onScreen(window);
        EXPECT_EQ(shot.pixelColor(110, 20), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::blue));

        // A grab paints the layer into a picture, not into the window: what
        // the window holds (with the square in it) must not be taken for
        // what lies beneath.
        (void)window.grab();
        square->x = 150;
        square->redraw();
        EXPECT_EQ(onScreen(window).pixelColor(110, 20), QColor(Qt::blue));

        // A change beneath shows through the frames after it.
        swatch->colour = Qt::green;
        const int painted = swatch->paints;
        swatch->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > painted; }));
        square->x = 50;
        square->redraw();
        shot = onScreen(window);
        EXPECT_EQ(shot.pixelColor(60, 20), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(160, 20), QColor(Qt::green));
        EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::green));
    }
}

// The start holds the copy back so the first frame writes no second picture
// of the window; the frame after it repaints beneath, and keeps from then on.
TEST_F(ToolkitTest, AHeldLayerKeepsNothingOfWhatLiesBeneathUntilReleased) {
    QWidget window;
    window.resize(200, 100);
    auto* swatch = new Swatch(Qt::blue, true, &window);
    swatch->setGeometry(window.rect());
    auto* square = new Square(&window);
    OverlayLayer::holdBeneath();
    struct Release {
        ~Release() { OverlayLayer::releaseBeneath(); }
    } release;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return square->paints > 0; }));
    settle();
    EXPECT_EQ(onScreen(window).pixelColor(10, 20), QColor(Qt::red));

    OverlayLayer::releaseBeneath();
    int paints = swatch->paints;
    square->x = 100;
    square->redraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > paints; }));
    settle();
    QImage shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(110, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::blue));

    paints = swatch->paints;
    square->x = 50;
    square->redraw();
    settle();
    EXPECT_EQ(swatch->paints, paints);
    shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(60, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(110, 20), QColor(Qt::blue));
}

TEST_F(ToolkitTest, AKeptFaceIsDrawnAgainOnlyForANewLookSizeOrPixelRatio) {
    QWidget widget;
    widget.resize(40, 20);
    FaceCache face;
    int drawn = 0;
    QColor colour = Qt::red;
    const auto paint = [&](const QString& key) {
        QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter p(&target);
        face.draw(&widget, p, key, [&](QPainter& f) {
            ++drawn;
            f.fillRect(QRect(QPoint(), widget.size()), colour);
        });
        p.end();
        return target.pixelColor(5, 5);
    };
    EXPECT_EQ(paint("red"), QColor(Qt::red));
    EXPECT_EQ(paint("red"), QColor(Qt::red));
    EXPECT_EQ(drawn, 1);
    colour = Qt::blue;
    EXPECT_EQ(paint("blue"), QColor(Qt::blue));
    widget.resize(60, 20);
    paint("blue");
    EXPECT_EQ(drawn, 3);
}

TEST_F(ToolkitTest, ARedrawnLayerLeavesWhatIsAboveItsHostOnTop) {
    QWidget window;
    window.resize(200, 100);
    auto* host = new Swatch(Qt::blue, false, &window);
    host->setGeometry(window.rect());
    auto* square = new Square(host);
    auto* above = new Swatch(Qt::yellow, false, &window);
    above->setGeometry(0, 0, 50, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return above->paints > 0; }));
    settle();

    square->x = 20;
    square->redraw();
    settle();
    QImage shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(25, 20), QColor(Qt::yellow));
    square->x = 100;
    square->redraw();
    settle();
    shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(110, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(25, 20), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(60, 20), QColor(Qt::blue));
}

TEST_F(ToolkitTest, LayersThatNameWhereTheyDrawLeaveTheWindowAsAWholeRepaintWould) {
    QWidget window;
    window.resize(200, 100);
    auto* swatch = new Swatch(Qt::blue, true, &window);
    swatch->setGeometry(window.rect());
    auto* lower = new Square(&window);
    lower->setPaintedArea([lower] { return QRegion(lower->box()); });
    auto* upper = new Square(&window);
    upper->colour = QColor(0, 255, 0, 128);
    upper->x = 90;
    upper->setPaintedArea([upper] { return QRegion(upper->box()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > 0; }));
    settle();

    // Apart, overlapping, under the other, and back out.
    for (const auto& [lowerX, upperX] : {std::pair{30, 90}, {40, 90}, {80, 90}, {100, 95}, {170, 60}, {0, 60}}) {
        SCOPED_TRACE(QStringLiteral("lower at %1, upper at %2").arg(lowerX).arg(upperX).toStdString());
        const int paints = swatch->paints;
        lower->x = lowerX;
        lower->redraw();
        upper->x = upperX;
        upper->redraw();
        EXPECT_EQ(swatch->paints, paints) << "nothing beneath is painted again";
        const QImage shown = onScreen(window);
        EXPECT_EQ(shown, window.grab().toImage().convertToFormat(shown.format()));
    }
}

TEST_F(ToolkitTest, ALayerThatKeepsItsFrameDrawsItOncePerRedrawAndShowsItOverRepaintsBeneath) {
    QWidget window;
    window.resize(200, 100);
    auto* swatch = new Swatch(Qt::blue, true, &window);
    swatch->setGeometry(window.rect());
    auto* square = new Square(&window);
    square->setKeepsFrame(true);
    square->setPaintedArea([square] { return QRegion(square->box()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > 0; }));
    settle();
    const auto repaintBeneath = [&] {
        const int painted = swatch->paints;
        swatch->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->paints > painted; }));
    };

    square->x = 60;
    int drawn = square->paints;
    square->redraw();
    EXPECT_EQ(square->paints, drawn + 1);
    ASSERT_NO_FATAL_FAILURE(repaintBeneath());
    EXPECT_EQ(square->paints, drawn + 1) << "the kept frame is copied, not drawn again";
    EXPECT_EQ(onScreen(window).pixelColor(70, 20), QColor(Qt::red));

    // Until the next redraw the frame shown stays the one kept.
    square->x = 120;
    ASSERT_NO_FATAL_FAILURE(repaintBeneath());
    QImage shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(70, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(130, 20), QColor(Qt::blue));

    drawn = square->paints;
    square->redraw();
    EXPECT_EQ(square->paints, drawn + 1);
    shot = onScreen(window);
    EXPECT_EQ(shot.pixelColor(130, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(70, 20), QColor(Qt::blue));
    EXPECT_EQ(shot, window.grab().toImage().convertToFormat(shot.format()));

    // A new look asked for without a redraw is drawn afresh too.
    square->colour = Qt::green;
    square->markDirty(square->rect());
    settle();
    EXPECT_EQ(onScreen(window).pixelColor(130, 20), QColor(Qt::green));

    // Shown again, the frame is drawn afresh.
    square->setActive(false);
    square->x = 20;
    square->setActive(true);
    settle();
    EXPECT_EQ(onScreen(window).pixelColor(30, 20), QColor(Qt::green));
}

// ---- Snack bars ------------------------------------------------------------

TEST_F(HostTest, ASnackBarEndsWithItsTimeAndShowsItsTextPlain) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 0.0, 1.0};
    auto reason = watch(host()->show({"<b>Copied</b>", {}, {}, 2000}));
    ASSERT_NE(shownSnack(), nullptr);
    EXPECT_EQ(shownSnack()->findChild<QLabel*>("snack_bar_text")->textFormat(), Qt::PlainText);
    settle();
    ASSERT_TRUE(reason->has_value());
    EXPECT_EQ(**reason, SnackBarClosedReason::Timeout);
    EXPECT_EQ(shownSnack(), nullptr);
}

TEST_F(HostTest, SnackBarsQueueAndTheActionRunsAfterItsBarCloses) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 0.0, 1.0};
    bool ranWhileShown = true;
    auto first = watch(
        host()->show({"Verify first", "Verify",
                      [&] { ranWhileShown = host()->current() != nullptr && host()->queuedCount() == 0; }, 0}));
    auto second = watch(host()->show({"Saved", {}, {}, 0}));
    EXPECT_EQ(host()->queuedCount(), 1);
    settle();
    EXPECT_FALSE(first->has_value());  // no duration: it stays

    MouseClicks::click(snackAction());
    settle();
    EXPECT_EQ(**first, SnackBarClosedReason::Action);
    EXPECT_TRUE(ranWhileShown);  // the next one was already up
    EXPECT_EQ(host()->queuedCount(), 0);

    host()->hideCurrent();
    settle();
    EXPECT_EQ(**second, SnackBarClosedReason::Hidden);
}

TEST_F(HostTest, RemoveAllEndsTheShownAndTheQueued) {
    auto a = watch(host()->show({"a", {}, {}, 0}));
    auto b = watch(host()->show({"b", {}, {}, 0}));
    host()->removeAll();
    auto c = watch(host()->show({"c", {}, {}, 0}));
    settle();
    EXPECT_EQ(**a, SnackBarClosedReason::Removed);
    EXPECT_EQ(**b, SnackBarClosedReason::Removed);
    EXPECT_FALSE(c->has_value());
    nav.reset();  // the host goes with its navigator
    settle();
    EXPECT_EQ(**c, SnackBarClosedReason::Removed);
}

TEST_F(HostTest, ASnackBarShowsOverASheetAndKeepsClearOfItsButtons) {
    watch(host()->show({"Copied", {}, {}, 0}));
    auto* content = new QWidget;
    content->setMinimumHeight(300);
    watch(nav->showSheet(content));
    const QPoint mid = shownSnack()->geometry().center();
    QWidget* hit = nav->childAt(mid);
    EXPECT_TRUE(hit == shownSnack() || shownSnack()->isAncestorOf(hit));
    EXPECT_LE(shownSnack()->geometry().bottom(), content->parentWidget()->geometry().top());

    // No room above a full-height sheet: back to the bottom edge, still on top.
    nav->pop();
    SheetOptions tall;
    tall.scrollControlled = true;
    auto* big = new QWidget;
    big->setMinimumHeight(2000);
    watch(nav->showSheet(big, tall));
    EXPECT_GT(shownSnack()->geometry().bottom(), 600);
    nav->pop();
    EXPECT_GT(shownSnack()->geometry().bottom(), 600);
}

TEST_F(HostTest, ASnackBarMirrorsUnderRightToLeft) {
    nav->setLayoutDirection(Qt::RightToLeft);
    watch(host()->show({"نسخ", "تراجع", {}, 0}));
    QCoreApplication::processEvents();
    auto* text = shownSnack()->findChild<QLabel*>("snack_bar_text");
    EXPECT_LT(snackAction()->geometry().center().x(), text->geometry().center().x());
    EXPECT_EQ(SnackBarHost::of(page), host());
    QWidget loose;
    EXPECT_EQ(SnackBarHost::of(&loose), nullptr);
}

// ---- Dialogs ---------------------------------------------------------------

TEST_F(HostTest, ConfirmAnswersTrueOnlyForTheConfirmButton) {
    struct Case {
        const char* what;
        std::function<void(Navigator&)> act;
        bool expected;
    };
    const Case cases[] = {
        {"confirm", [](Navigator& n) { MouseClicks::click(n.findChild<QPushButton*>("dialog_confirm")); }, true},
        {"cancel", [](Navigator& n) { MouseClicks::click(n.findChild<QPushButton*>("dialog_cancel")); }, false},
        {"back", [](Navigator& n) { QTest::keyClick(&n, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = watch(AlertDialog::confirm(nav.get(), "Delete account?", "<i>This cannot be undone.</i>",
                                                 "Cancel", "Delete"));
        ASSERT_EQ(nav->currentKind(), RouteKind::Dialog);
        auto* dialog = qobject_cast<AlertDialog*>(nav->currentWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textLabel()->textFormat(), Qt::PlainText);
        c.act(*nav);
        settle();
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ(**answer, c.expected);
        EXPECT_EQ(nav->currentWidget(), page);
    }
}

// ---- Redraw ----------------------------------------------------------------

namespace {
// A page that listens to nothing and re-reads its texts only when redrawn.
class LabelledPage : public View {
public:
    LabelledPage() : title(new QLabel(this)), field(new QLineEdit(this)), scroll(new QScrollArea(this)) {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(title);
        lay->addWidget(field);
        auto* tall = new QWidget;
        tall->setMinimumHeight(3000);
        scroll->setWidget(tall);
        lay->addWidget(scroll, 1);
        refresh();
    }
    void refresh() override {
        ++refreshes;
        title->setText(AppLanguage::translate("ob_next"));
    }
    QLabel* title;
    QLineEdit* field;
    QScrollArea* scroll;
    int refreshes = 0;
};
}  // namespace

TEST_F(HostTest, ARedrawAfterALanguageChangeKeepsTypedTextFocusScrollAndTheOpenSheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Seam secrets{&Session::setSecretStoreForTesting, std::make_shared<FakeSecretStore>()};
    // The store and the language go back to a new process's before the folder goes.
    Reset stores{[] {
        waitFor(BoxStore::closeAllForTesting());
        Session::resetForTesting();
        PinStore::resetForTesting();
        AppLanguage::resetForTesting();
    }};
    BoxStore::setFolder(dir.path());
    ASSERT_TRUE(waitFor(Session::init()).ok());

    auto* screen = new LabelledPage;
    watch(nav->push(screen));
    screen->field->setText("0770 123");
    screen->scroll->verticalScrollBar()->setValue(900);
    auto* sheetField = new QLineEdit;
    auto sheet = watch(nav->showSheet(sheetField));
    sheetField->setFocus();
    QTest::keyClicks(sheetField, "note");
    const int refreshesBefore = screen->refreshes;

    ASSERT_TRUE(waitFor(AppLanguage::setLocale("ar")).ok());
    // What the app root does on a language change.
    Toolkit::redrawAll();
    settle();

    EXPECT_TRUE(AppLanguage::isRtl());
    EXPECT_EQ(screen->refreshes, refreshesBefore + 1);
    EXPECT_EQ(screen->title->text(), AppLanguage::translate("ob_next"));
    EXPECT_EQ(screen->field->text(), "0770 123");
    EXPECT_EQ(screen->scroll->verticalScrollBar()->value(), 900);
    EXPECT_EQ(nav->currentWidget(), sheetField);
    EXPECT_FALSE(sheet->has_value());
    EXPECT_EQ(sheetField->text(), "note");
    EXPECT_EQ(QApplication::focusWidget(), sheetField);
    nav.reset();
}
