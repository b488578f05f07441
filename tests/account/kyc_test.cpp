#include <QBuffer>
#include <QCalendarWidget>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "account/kyc_screen.h"
#include "page_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/flow_parts.h"
#include "toolkit/date_picker.h"
#include "toolkit/image_picker.h"

namespace {

QString writeJpeg(const QString& dir, const QString& name, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

QSize jpegSize(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    QImageReader r(&b, "jpeg");
    return r.size();
}

}  // namespace

// The wizard on a navigator, with a picker that hands out the files a test
// chose and a backend that takes every submission.
class KycTest : public PageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
        front = writeJpeg(files.path(), "front.jpg", {2400, 1800}, Qt::red);
        backSide = writeJpeg(files.path(), "back.jpg", {1800, 2400}, Qt::blue);
        selfie = writeJpeg(files.path(), "selfie.jpg", {900, 1200}, Qt::green);
        backend.on("submit_kyc", fake::Reply::json({{"success", true}}));
    }

    KycScreen* openKyc(const Json& status = {{"success", true}, {"status", "none"}}) {
        backend.on("kyc_status", fake::Reply::json(status));
        auto* page = open<KycScreen>();
        EXPECT_TRUE(spinUntil([page] { return !page->isLoading(); }));
        settle();
        return page;
    }
    static void click(QWidget* page, const QString& name) {
        auto* w = page->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        ASSERT_TRUE(w->isVisible()) << name.toStdString();
        MouseClicks::click(w);
        settle();
    }
    static void next(QWidget* page) { click(page, "kyc_main"); }
    void take(QWidget* page, const QString& kind, const QString& path) {
        picker.path = path;
        const int before = picker.asks;
        click(page, "kyc_frame_" + kind);
        spinUntil([&] { return picker.asks > before; });
        settle();
    }
    static QString progressText(QWidget* page) { return page->findChild<QLabel*>("kyc_progress_text")->text(); }
    static QString message(KycScreen* page) { return page->errorBox()->isVisible() ? page->error() : QString(); }
    static void fillDetails(QWidget* page, const QString& name, const QString& number) {
        page->findChild<QLineEdit*>("kyc_name")->setText(name);
        page->findChild<QLineEdit*>("kyc_number")->setText(number);
    }
    // Picks `day` in the calendar the date field opens.
    void pickDate(QWidget* page, const QString& field, QDate day) {
        click(page, field);
        auto* dialog = nav->findChild<DatePickerDialog*>();
        ASSERT_NE(dialog, nullptr);
        dialog->calendar()->setSelectedDate(day);
        MouseClicks::click(dialog->findChild<QWidget*>("date_picker_ok"));
        settle();
    }

    QTemporaryDir files;
    FakeImagePicker picker;
    Seam pickerSeam{&ImagePicker::setBackendForTesting, &picker};
    QString front, backSide, selfie;
};

TEST_F(KycTest, StepListsAndProgressFollowTheDocumentType) {
    struct Case {
        const char* type;
        QStringList steps;
        QString onType;
        QString onReview;
    };
    const Case cases[] = {
        {"id", {"intro", "type", "front", "back", "selfie", "details", "review"}, "Step 1 / 6", "Step 6 / 6"},
        {"passport", {"intro", "type", "front", "selfie", "details", "review"}, "Step 1 / 5", "Step 5 / 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KycScreen::stepsFor(c.type), c.steps);
        auto* page = openKyc();
        EXPECT_FALSE(page->findChild<QWidget*>("kyc_progress")->isVisible()) << "no progress on the intro";
        next(page);
        click(page, QStringLiteral("kyc_type_") + c.type);
        EXPECT_EQ(page->steps(), c.steps);
        EXPECT_EQ(progressText(page), c.onType);
        next(page);
        take(page, "front", front);
        next(page);
        if (QString(c.type) == "id") {
            EXPECT_EQ(page->step(), "back");
            take(page, "back", backSide);
            next(page);
        }
        take(page, "selfie", selfie);
        next(page);
        fillDetails(page, "Lina Karim", "A1234567");
        pickDate(page, "kyc_dob", QDate(1990, 3, 7));
        next(page);
        EXPECT_EQ(page->step(), "review");
        EXPECT_EQ(progressText(page), c.onReview);
        nav->pop();
        settle();
    }
}

// A back picture goes only with an ID card, also when one was taken before
// the type was switched to passport.
TEST_F(KycTest, SubmitsTheTextFieldsAndPicturesOfTheChosenDocument) {
    struct Case {
        bool switchToPassport;
        QStringList parts;
    };
    const Case cases[] = {
        {false,
         {"full_name", "doc_type", "doc_number", "dob", "issue_date", "expiry_date", "id_image", "selfie_image",
          "id_back_image"}},
        {true,
         {"full_name", "doc_type", "doc_number", "dob", "issue_date", "expiry_date", "id_image", "selfie_image"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchToPassport);
        backend.clearRequests();
        auto* page = openKyc();
        next(page);
        next(page);  // an ID card, the default
        take(page, "front", front);
        next(page);
        take(page, "back", backSide);
        next(page);
        if (c.switchToPassport) {
            for (int i = 0; i < 3; ++i) click(page, "kyc_back_arrow");
            EXPECT_EQ(page->step(), "type");
            click(page, "kyc_type_passport");
            next(page);
            next(page);
        }
        take(page, "selfie", selfie);
        next(page);
        fillDetails(page, "  Lina Karim ", " A1234567 ");
        pickDate(page, "kyc_dob", QDate(1990, 3, 7));
        next(page);
        ASSERT_EQ(page->step(), "review");
        EXPECT_EQ(page->findChild<QWidget*>("kyc_thumb_back")->isVisible(), !c.switchToPassport);
        EXPECT_FALSE(page->findChild<QWidget*>("kyc_row_issue_date")->isVisible());
        next(page);
        ASSERT_TRUE(spinUntil([page] { return page->status() == "pending"; }));
        settle();
        EXPECT_TRUE(page->findChild<QWidget*>("kyc_pending")->isVisible());

        const auto sent = backend.requestsFor("submit_kyc");
        ASSERT_EQ(sent.size(), 1);
        const QList<fake::MultipartPart> parts = sent.first().parts();
        QStringList names;
        for (const auto& p : parts) names << QString::fromUtf8(p.name);
        EXPECT_EQ(names, c.parts);
        EXPECT_EQ(parts[0].data, "Lina Karim");
        EXPECT_EQ(parts[1].data, c.switchToPassport ? "passport" : "id");
        EXPECT_EQ(parts[2].data, "A1234567");
        EXPECT_EQ(parts[3].data, "1990-03-07");
        EXPECT_EQ(parts[4].data, "");
        EXPECT_EQ(parts[5].data, "");
        for (int i = 6; i < parts.size(); ++i) {
            EXPECT_TRUE(parts[i].data.startsWith("\xFF\xD8")) << "a JPEG";
            const QSize s = jpegSize(parts[i].data);
            EXPECT_LE(std::max(s.width(), s.height()), 1600);
        }
        EXPECT_EQ(jpegSize(parts[6].data), QSize(1600, 1200));
        nav->pop();
        settle();
    }
}

TEST_F(KycTest, DetailsNeedANameANumberAndADateOfBirth) {
    struct Case {
        const char* name;
        const char* number;
        bool dob;
        QString expected;
    };
    const Case cases[] = {
        {" Li ", "A12345", true, "kyc_need_name"},
        {"Lin", "A1", true, "kyc_need_number"},
        {"Lin", " A12 ", false, "kyc_need_dob"},
        {"Lin", "A12", true, ""},
    };
    auto* page = openKyc();
    next(page);
    click(page, "kyc_type_passport");
    next(page);
    take(page, "front", front);
    next(page);
    take(page, "selfie", selfie);
    next(page);
    ASSERT_EQ(page->step(), "details");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillDetails(page, c.name, c.number);
        page->findChild<QLineEdit*>("kyc_dob")->setText(c.dob ? "1990-03-07" : "");
        next(page);
        EXPECT_EQ(message(page), c.expected.isEmpty() ? QString() : AppLanguage::translate(c.expected));
        EXPECT_EQ(page->step(), c.expected.isEmpty() ? "review" : "details");
    }
}

TEST_F(KycTest, AMissingPictureStopsTheStepAndItsMessageStaysUntilTheNextPress) {
    auto* page = openKyc();
    next(page);
    next(page);
    next(page);
    EXPECT_EQ(page->step(), "front");
    EXPECT_EQ(message(page), AppLanguage::translate(Tk::kyc_need_id));
    take(page, "front", front);
    EXPECT_EQ(message(page), AppLanguage::translate(Tk::kyc_need_id));
    picker.path.reset();  // a cancelled pick changes nothing
    click(page, "kyc_frame_front");
    next(page);
    EXPECT_EQ(message(page), QString());
    EXPECT_EQ(page->step(), "back");
}

TEST_F(KycTest, TheStatusNameFillsOnlyAnEmptyField) {
    auto* page = openKyc({{"success", true}, {"status", "pending"}, {"full_name", "Lina Karim"}});
    EXPECT_TRUE(page->findChild<QWidget*>("kyc_pending")->isVisible());
    auto* name = page->findChild<QLineEdit*>("kyc_name");
    EXPECT_EQ(name->text(), "Lina Karim");
    name->setText("Mine");
    backend.on("kyc_status",
               fake::Reply::json({{"success", true}, {"status", "approved"}, {"full_name", "Other"}}));
    click(page, "kyc_check_again");
    ASSERT_TRUE(spinUntil([page] { return page->status() == "approved"; }));
    settle();
    EXPECT_EQ(name->text(), "Mine");
    // Approved still shows the wizard from the start.
    EXPECT_TRUE(page->findChild<QWidget*>("kyc_step_intro")->isVisible());
}

TEST_F(KycTest, TheIntroShowsARejectionOnlyForARejectedCheck) {
    struct Case {
        Json answer;
        bool banner;
        QString reason;
    };
    const Case cases[] = {
        {{{"success", true}, {"status", "rejected"}, {"reason", "Blurry photo"}}, true, "Blurry photo"},
        {{{"success", true}, {"status", "rejected"}}, true, ""},
        {{{"success", false}, {"message", "Cannot connect"}}, false, ""},
    };
    for (const Case& c : cases) {
        auto* page = openKyc(c.answer);
        EXPECT_EQ(page->step(), "intro");
        EXPECT_EQ(page->findChild<QWidget*>("kyc_rejected")->isVisible(), c.banner);
        auto* reason = page->findChild<QLabel*>("kyc_rejected_reason");
        EXPECT_EQ(reason->isVisible(), !c.reason.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(reason->text(), c.reason);
        }
        nav->pop();
        settle();
    }
}

TEST_F(KycTest, ARefusedSubmissionKeepsEverythingAndShowsWhy) {
    struct Case {
        Json answer;
        QString shown;
    };
    const Case cases[] = {
        {{{"success", false}, {"message", "Document expired"}}, "Document expired"},
        {{{"success", false}}, AppLanguage::translate(Tk::try_again)},
    };
    for (const Case& c : cases) {
        backend.on("submit_kyc", fake::Reply::json(c.answer));
        auto* page = openKyc();
        next(page);
        click(page, "kyc_type_passport");
        next(page);
        take(page, "front", front);
        next(page);
        take(page, "selfie", selfie);
        next(page);
        fillDetails(page, "Lina Karim", "A1234567");
        page->findChild<QLineEdit*>("kyc_dob")->setText("1990-03-07");
        next(page);
        next(page);
        ASSERT_TRUE(spinUntil([page] { return !page->isSubmitting(); }));
        settle();
        EXPECT_EQ(page->step(), "review");
        EXPECT_EQ(message(page), c.shown);
        EXPECT_EQ(page->findChild<QLineEdit*>("kyc_name")->text(), "Lina Karim");
        nav->pop();
        settle();
    }
}

TEST_F(KycTest, DatePickersOfferTheirRanges) {
    // 29 February 2024, noon local time.
    clock.setWall(QDateTime(QDate(2024, 2, 29), QTime(12, 0)).toMSecsSinceEpoch());
    const KycScreen::DateRange dob = KycScreen::dobRange(QDate(2024, 2, 29));
    EXPECT_EQ(dob.first, QDate(1924, 1, 1));
    EXPECT_EQ(dob.initial, QDate(2004, 1, 1));
    EXPECT_EQ(dob.last, QDate(2014, 3, 1));
    EXPECT_EQ(KycScreen::dobRange(QDate(2024, 6, 15)).last, QDate(2014, 6, 15));
    const KycScreen::DateRange other = KycScreen::otherDateRange(QDate(2024, 2, 29), " 2030-05-01 ");
    EXPECT_EQ(other.first, QDate(1984, 1, 1));
    EXPECT_EQ(other.initial, QDate(2030, 5, 1));
    EXPECT_EQ(other.last, QDate(2064, 1, 1));
    EXPECT_EQ(KycScreen::otherDateRange(QDate(2024, 2, 29), "soon").initial, QDate(2024, 2, 29));
    EXPECT_EQ(KycScreen::fmt(QDate(1990, 3, 7)), "1990-03-07");

    // The wizard's own picker, through the clock.
    auto* page = openKyc();
    next(page);
    click(page, "kyc_type_passport");
    next(page);
    take(page, "front", front);
    next(page);
    take(page, "selfie", selfie);
    next(page);
    click(page, "kyc_dob");
    auto* dialog = nav->findChild<DatePickerDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2014, 3, 1));
    EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(1924, 1, 1));
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2004, 1, 1));
    MouseClicks::click(dialog->findChild<QWidget*>("date_picker_cancel"));
    settle();
    EXPECT_EQ(page->findChild<QLineEdit*>("kyc_dob")->text(), "");
    pickDate(page, "kyc_expiry", QDate(2031, 1, 2));
    EXPECT_EQ(page->findChild<QLineEdit*>("kyc_expiry")->text(), "2031-01-02");
}

TEST_F(KycTest, EscapeGoesBackAStepAndClosesFromTheFirst) {
    auto* page = openKyc();
    next(page);
    EXPECT_EQ(page->stepIndex(), 1);
    QTest::keyClick(nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(page->stepIndex(), 0);
    EXPECT_EQ(nav->depth(), 2);
    QTest::keyClick(nav.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(nav->depth(), 1);
}
