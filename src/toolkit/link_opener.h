#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

#include "toolkit/toolkit_export.h"

// Opens a web page, mail or phone link in the desktop's own application.
class TOOLKIT_EXPORT LinkOpenerBackend {
public:
    virtual ~LinkOpenerBackend() = default;
    virtual bool open(const QUrl& url) = 0;
};

// Keeps what it was asked to open; answers `accept`.
class TOOLKIT_EXPORT FakeLinkOpener : public LinkOpenerBackend {
public:
    bool open(const QUrl& url) override {
        opened.push_back(url);
        return accept;
    }
    QVector<QUrl> opened;
    bool accept = true;
};

class TOOLKIT_EXPORT LinkOpener {
public:
    // False for an empty or relative link, or when the desktop refuses it.
    static bool open(const QUrl& url);
    static bool open(const QString& url) { return open(QUrl(url)); }

    // Test seam: not owned; nullptr returns to QDesktopServices.
    static void setBackendForTesting(LinkOpenerBackend* backend);
};
