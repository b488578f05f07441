#include "toolkit/image_picker.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include "toolkit/completion.h"

namespace {

std::function<QString()>& fileTypeName() {
    static std::function<QString()> name;
    return name;
}

QPointer<QFileDialog>& openDialog() {
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// Where pictures are looked for first: the pictures folder, else home.
QString startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// A file dialog of Qt's own, opened without a nested event loop: the window
// keeps running (a session end can replace every page meanwhile). The answer
// is read when the dialog finishes, before it goes, and a dialog that goes
// without finishing (with its window) answers nothing, so a pick never waits
// for ever.
class FileDialogPicker : public ImagePickerBackend {
public:
    QCoro::Task<std::optional<QString>> chooseFile(QWidget* context) override {
        QPointer<QWidget> window = context ? context->window() : nullptr;
        auto* dialog = new QFileDialog(window);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        const QString name = fileTypeName() ? fileTypeName()() : QStringLiteral("Images");
        dialog->setNameFilter(name + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.heic *.heif)"));
        dialog->setDirectory(startFolder());
        dialog->setWindowModality(Qt::WindowModal);
        auto answer = std::make_shared<Toolkit::Completion<std::optional<QString>>>();
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
            const QStringList files = dialog->selectedFiles();
            answer->complete(result == QDialog::Accepted && !files.isEmpty() ? std::optional(files.first())
                                                                             : std::nullopt);
            dialog->deleteLater();
        });
        QObject::connect(dialog, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
        openDialog() = dialog;
        dialog->open();
        std::optional<QString> picked = co_await Toolkit::awaitCompletion(answer);
        // The keys go back to the window: with no window manager to do it
        // (a bare X server, the offscreen platform) they would reach nothing.
        if (window && window->isVisible()) window->activateWindow();
        co_return picked;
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

// `size` shrunk into the bounds, keeping its shape; never enlarged.
QSize fit(QSize size, const ImagePickOptions& options) {
    const QSize bounds(options.maxWidth > 0 ? options.maxWidth : size.width(),
                       options.maxHeight > 0 ? options.maxHeight : size.height());
    if (size.width() > bounds.width() || size.height() > bounds.height()) size.scale(bounds, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

}  // namespace

void ImagePicker::setBackendForTesting(ImagePickerBackend* b) { testBackend() = b; }

void ImagePicker::setFileTypeName(std::function<QString()> name) { fileTypeName() = std::move(name); }

bool ImagePicker::raiseOpenDialog() {
    QFileDialog* dialog = openDialog();
    if (!dialog) return false;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return true;
}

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
    // Decoded at the size it is sent at where the format can (JPEG scales
    // while decoding), so a camera's photo never lies in memory whole. The
    // reader scales before it turns the picture upright.
    if (const QSize stored = reader.size(); stored.isValid()) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize fitted = fit(upright, options);
        if (fitted != upright) reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    // Qt refuses a picture whose decoded pixels pass its allocation limit.
    QImage decoded = reader.read();
    if (decoded.isNull()) return std::nullopt;

    const QSize target = fit(decoded.size(), options);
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
