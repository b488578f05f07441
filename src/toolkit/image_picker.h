#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "toolkit/toolkit_export.h"

class QWidget;

// What a caller asks of a picked picture: the largest width and height it
// may have (0: no limit on that side) and the JPEG quality it is sent at.
struct TOOLKIT_EXPORT ImagePickOptions {
    int quality = 85;
    int maxWidth = 0;
    int maxHeight = 0;
    // The camera a phone would open first; a desktop offers none.
    bool preferFrontCamera = false;
};

// Where the picture comes from: a file chosen by the user.
class TOOLKIT_EXPORT ImagePickerBackend {
public:
    virtual ~ImagePickerBackend() = default;
    // The chosen file's path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFile(QWidget* context) = 0;
};

// Answers the path it holds, once per ask, and counts the asks.
class TOOLKIT_EXPORT FakeImagePicker : public ImagePickerBackend {
public:
    QCoro::Task<std::optional<QString>> chooseFile(QWidget*) override {
        ++asks;
        co_return path;
    }
    std::optional<QString> path;
    int asks = 0;
};

// A prepared picture and the path of the file it came from.
struct TOOLKIT_EXPORT PickedImage {
    QString path;
    QByteArray bytes;
};

class TOOLKIT_EXPORT ImagePicker {
public:
    // Files above this size are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 50ll * 1024 * 1024;

    // Lets the user choose a picture and returns it prepared (see prepare),
    // or nothing when cancelled or when the file is not a usable picture.
    static QCoro::Task<std::optional<QByteArray>> pickImage(QWidget* context, ImagePickOptions options);
    // The same, keeping the chosen file's path (for an upload's file name).
    static QCoro::Task<std::optional<PickedImage>> pickImageFile(QWidget* context, ImagePickOptions options);

    // The file at `path` decoded upright (its EXIF orientation applied), laid
    // on white where it is transparent, shrunk to fit the bounds (never
    // enlarged) and written as a baseline JPEG without any metadata, so no
    // location or camera data leaves the machine. Nothing for a file that is
    // missing, too big, not a picture, or past Qt's allocation limit.
    static std::optional<QByteArray> prepare(const QString& path, const ImagePickOptions& options);

    // What the file dialog calls the pictures it offers, in the app's
    // language; asked each time a dialog opens.
    static void setFileTypeName(std::function<QString()> name);

    // Brings the file dialog of a pick still waiting for its answer to the
    // front; false when none is open.
    static bool raiseOpenDialog();

    // Test seam: not owned; nullptr returns to the file dialog.
    static void setBackendForTesting(ImagePickerBackend* backend);
};
