#include "toolkit/image_picker.h"

#include <qcoro/qcorosignal.h>

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace {

// A file dialog of Qt's own, opened without a nested event loop: the window
// keeps running (a session end can replace every page meanwhile).
class FileDialogPicker : public ImagePickerBackend {
public:
    QCoro::Task<std::optional<QString>> chooseFile(QWidget* context) override {
        QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilter(QFileDialog::tr("Images") +
                              QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.heic *.heif)"));
        dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        const auto result = co_await qCoro(dialog.data(), &QFileDialog::finished);
        if (!dialog || result != QDialog::Accepted) co_return std::nullopt;
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty()) co_return std::nullopt;
        co_return files.first();
    }
};

ImagePickerBackend*& testBackend() {
    static ImagePickerBackend* backend = nullptr;
    return backend;
}

ImagePickerBackend& backend() {
    static FileDialogPicker dialog;
    return testBackend() ? *testBackend() : dialog;
}

}  // namespace

void ImagePicker::setBackendForTesting(ImagePickerBackend* b) { testBackend() = b; }

QCoro::Task<std::optional<QByteArray>> ImagePicker::pickImage(QWidget* context, ImagePickOptions options) {
    const std::optional<QString> path = co_await backend().chooseFile(context);
    if (!path || path->isEmpty()) co_return std::nullopt;
    co_return prepare(*path, options);
}

QCoro::Task<std::optional<PickedImage>> ImagePicker::pickImageFile(QWidget* context, ImagePickOptions options) {
    const std::optional<QString> path = co_await backend().chooseFile(context);
    if (!path || path->isEmpty()) co_return std::nullopt;
    std::optional<QByteArray> bytes = prepare(*path, options);
    if (!bytes) co_return std::nullopt;
    co_return PickedImage{*path, std::move(*bytes)};
}

std::optional<QByteArray> ImagePicker::prepare(const QString& path, const ImagePickOptions& options) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes) return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Qt refuses a picture whose decoded pixels pass its allocation limit.
    QImage decoded = reader.read();
    if (decoded.isNull()) return std::nullopt;

    QSize target = decoded.size();
    const QSize bounds(options.maxWidth > 0 ? options.maxWidth : target.width(),
                       options.maxHeight > 0 ? options.maxHeight : target.height());
    if (target.width() > bounds.width() || target.height() > bounds.height())
        target.scale(bounds, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    if (target != decoded.size())
        decoded = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // A new image carries none of the file's text keys, which Qt would
    // otherwise write as JPEG comments.
    QImage flat(target, QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(QPoint(0, 0), decoded);
    }
    decoded = QImage();

    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(options.quality, 1, 100));
    if (!writer.write(flat)) return std::nullopt;
    return out;
}
