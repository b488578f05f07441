#include "toolkit/image_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "support/async.h"
#include "support/file_dialog.h"
#include "support/seams.h"

namespace {

QImage decodeJpeg(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    QImageReader r(&b, "jpeg");
    r.setAutoTransform(false);
    return r.read();
}

// The EXIF block of a picture turned a quarter clockwise (orientation 6),
// with a GPS pointer a camera would add.
QByteArray exifRotated() {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto u16 = [&](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)), u16(quint16(v >> 16)); };
    u16(2);
    u16(0x0112), u16(3), u32(1), u16(6), u16(0);  // orientation
    u16(0x8825), u16(4), u32(1), u32(8);          // GPS IFD (pointing at the first one, enough for a marker)
    u32(0);
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray seg("\xFF\xE1", 2);
    seg.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF));
    return seg + app1;
}

bool hasExif(const QByteArray& jpeg) { return jpeg.contains(QByteArray("Exif\0\0", 6)); }

}  // namespace

class ImagePickerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

TEST_F(ImagePickerTest, AnExifRotatedPhotoComesOutUprightWithoutItsExif) {
    // 40 x 20: red on the left, blue on the right.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter(&img).fillRect(0, 0, 20, 20, Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&b, "JPG", 95));
    jpeg.insert(2, exifRotated());
    QFile f(path("rotated.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    f.close();

    // The bounds hold for the upright picture, also when it is scaled while
    // decoding, which happens before it is turned.
    const std::pair<ImagePickOptions, QSize> cases[] = {{{85, 1600, 1600}, QSize(20, 40)},
                                                        {{82, 10, 0}, QSize(10, 20)}};
    for (const auto& [options, size] : cases) {
        const auto out = ImagePicker::prepare(path("rotated.jpg"), options);
        ASSERT_TRUE(out);
        EXPECT_FALSE(hasExif(*out));
        const QImage up = decodeJpeg(*out);
        ASSERT_EQ(up.size(), size);
        // A quarter turn clockwise puts the left edge on top.
        EXPECT_GT(QColor(up.pixel(size.width() / 2, size.height() / 8)).red(), 200);
        EXPECT_GT(QColor(up.pixel(size.width() / 2, size.height() * 7 / 8)).blue(), 200);
    }
}

TEST_F(ImagePickerTest, PreparesOrRefusesEachKindOfFile) {
    QImage alpha(300, 200, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    ASSERT_TRUE(alpha.save(path("alpha.png")));
    ASSERT_TRUE(QImage(3200, 2400, QImage::Format_RGB32).save(path("big.png")));
    QImage small(120, 80, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(path("small.jpg")));
    {
        QFile f(path("notes.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not pixels");
        QFile huge(path("huge.jpg"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 60 MB: a real JPEG head, then a hole; refused before it is read.
        QByteArray head;
        QBuffer hb(&head);
        hb.open(QIODevice::WriteOnly);
        small.save(&hb, "JPG");
        huge.write(head);
        ASSERT_TRUE(huge.resize(60ll * 1024 * 1024));
    }
    struct Case {
        const char* file;
        ImagePickOptions options;
        std::optional<QSize> size;  // nothing: refused
    };
    const Case cases[] = {
        {"alpha.png", {85, 1600, 1600}, QSize(300, 200)}, {"big.png", {85, 1600, 1600}, QSize(1600, 1200)},
        {"big.png", {82, 1800, 0}, QSize(1800, 1350)},    {"small.jpg", {85, 1600, 1600}, QSize(120, 80)},
        {"notes.jpg", {85, 1600, 1600}, std::nullopt},    {"huge.jpg", {85, 1600, 1600}, std::nullopt},
        {"missing.jpg", {85, 1600, 1600}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto out = ImagePicker::prepare(path(c.file), c.options);
        ASSERT_EQ(out.has_value(), c.size.has_value());
        if (!out) continue;
        EXPECT_TRUE(out->startsWith("\xFF\xD8"));
        const QImage back = decodeJpeg(*out);
        EXPECT_EQ(back.size(), *c.size);
    }
    // Transparency is laid on white.
    const QImage flat = decodeJpeg(*ImagePicker::prepare(path("alpha.png"), {85, 1600, 1600}));
    EXPECT_GT(QColor(flat.pixel(150, 100)).lightness(), 245);
}

TEST_F(ImagePickerTest, APickGoesThroughTheBackendAndACancelGivesNothing) {
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(path("p.png")));
    FakeImagePicker fake;
    Seam backend{&ImagePicker::setBackendForTesting, &fake};
    EXPECT_FALSE(waitFor(ImagePicker::pickImage(nullptr, {})));
    fake.path = path("p.png");
    const auto out = waitFor(ImagePicker::pickImage(nullptr, {85, 10, 10}));
    Seam backend2{&ImagePicker::setBackendForTesting, nullptr};
    ASSERT_TRUE(out);
    EXPECT_EQ(decodeJpeg(*out).size(), QSize(10, 10));
    EXPECT_EQ(fake.asks, 2);
}

// The real dialog, whose answer is read on a later turn than the one it
// closed in.
TEST_F(ImagePickerTest, TheRealDialogGivesThePickedPictureAndACancelGivesNothing) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(path("chosen.png")));
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        const auto picked = watch(ImagePicker::pickImageFile(&window, {82, 32, 0}));
        ASSERT_TRUE(answerFileDialog(accept ? path("chosen.png") : QString()));
        // It never came back while the dialog deleted itself on close.
        ASSERT_TRUE(spinUntil([&] { return picked->has_value(); }));
        const std::optional<PickedImage>& out = **picked;
        ASSERT_EQ(out.has_value(), accept);
        if (!out) continue;
        EXPECT_EQ(QFileInfo(out->path).fileName(), "chosen.png");
        EXPECT_EQ(decodeJpeg(out->bytes).size(), QSize(32, 24));
    }
    // Each dialog goes once answered.
    ASSERT_TRUE(spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.findChildren<QFileDialog*>().isEmpty();
    }));
}
