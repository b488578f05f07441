// The identity wizard through the real file dialog and from the keyboard,
// with no picker replaced.
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include "account/kyc_screen.h"
#include "page_fixture.h"
#include "support/file_dialog.h"
#include "support/mouse_clicks.h"
#include "toolkit/clock.h"
#include "toolkit/date_picker.h"

namespace {

QString writePicture(const QString& dir, const QString& name, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

class KycDialogTest : public PageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
        // Keys reach only an active window.
        nav.reset();
        openWindow(homePage(), true);
        backend.on("kyc_status", fake::Reply::json({{"success", true}, {"status", "none"}}));
        backend.on("submit_kyc", fake::Reply::json({{"success", true}}));
    }
    void enter() {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Return);
        settle();
    }

    QTemporaryDir files;
};

TEST_F(KycDialogTest, EachStepOpensOnItsFirstControlAndEveryPictureComesThroughTheRealDialog) {
    const QString front = writePicture(files.path(), "front.png", {2400, 1800}, Qt::red);
    const QString back = writePicture(files.path(), "back.jpg", {1800, 2400}, Qt::blue);
    const QString selfie = writePicture(files.path(), "selfie.jpg", {900, 1200}, Qt::green);
    auto* page = open<KycScreen>();
    ASSERT_TRUE(spinUntil([page] { return !page->isLoading(); }));

    ASSERT_TRUE(spinUntil([&] { return focusIs("kyc_main"); })) << "the intro has only its button";
    enter();
    ASSERT_EQ(page->step(), "type");
    ASSERT_TRUE(spinUntil([&] { return focusIs("kyc_type_id"); })) << "the chosen document";
    enter();
    ASSERT_EQ(page->step(), "front") << "Enter on a choice goes on";

    const struct {
        const char* step;
        const char* frame;
        QString path;  // empty: cancelled
    } picks[] = {{"front", "kyc_frame_front", QString()},
                 {"front", "kyc_frame_front", front},
                 {"back", "kyc_frame_back", back},
                 {"selfie", "kyc_frame_selfie", selfie}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.path.isEmpty() ? "cancelled" : pick.path.toStdString());
        ASSERT_EQ(page->step(), pick.step);
        ASSERT_TRUE(spinUntil([&] { return focusIs(pick.frame); })) << "the picture frame";
        enter();
        ASSERT_TRUE(answerFileDialog(pick.path));
        settle();
        if (pick.path.isEmpty()) {
            EXPECT_EQ(page->step(), pick.step);
            continue;
        }
        MouseClicks::click(page->findChild<QWidget*>("kyc_main"));
        ASSERT_TRUE(spinUntil([&] { return page->step() != QLatin1String(pick.step); })) << "the picture is held";
    }
    ASSERT_EQ(page->step(), "details");
    ASSERT_TRUE(spinUntil([&] { return focusIs("kyc_name"); }));

    page->findChild<QLineEdit*>("kyc_name")->setText("Lina Karim");
    page->findChild<QLineEdit*>("kyc_number")->setText("A1234567");
    // The date of birth from the keyboard: Enter opens the picker, whose
    // calendar takes the keys, and Enter there picks the day shown.
    page->findChild<QLineEdit*>("kyc_dob")->setFocus(Qt::TabFocusReason);
    enter();
    auto* picker = nav->findChild<DatePickerDialog*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(spinUntil([&] { return picker->isAncestorOf(focused()); })) << "the picker has the keys";
    enter();
    const QDate initial(Clock::now().date().year() - 20, 1, 1);
    ASSERT_TRUE(
        spinUntil([&] { return page->findChild<QLineEdit*>("kyc_dob")->text() == KycScreen::fmt(initial); }));
    EXPECT_EQ(nav->findChildren<DatePickerDialog*>().size(), 0) << "one picker, closed";
    page->findChild<QWidget*>("kyc_name")->setFocus(Qt::TabFocusReason);
    enter();
    ASSERT_EQ(page->step(), "review");
    enter();
    ASSERT_TRUE(spinUntil([&] { return backend.count("submit_kyc") == 1; }));
    QHash<QByteArray, QSize> sizes;
    for (const fake::MultipartPart& part : backend.requestsFor("submit_kyc").front().parts()) {
        if (!part.hasFileName) continue;
        QImage sent;
        ASSERT_TRUE(sent.loadFromData(part.data, "JPG")) << part.name.data();
        sizes.insert(part.name, sent.size());
    }
    EXPECT_EQ(sizes.value("id_image"), QSize(1600, 1200)) << "shrunk into 1600 pixels";
    EXPECT_EQ(sizes.value("id_back_image"), QSize(1200, 1600));
    EXPECT_EQ(sizes.value("selfie_image"), QSize(900, 1200)) << "never enlarged";
}

}  // namespace
