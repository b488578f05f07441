#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "root/service_hooks.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/text_direction.h"

// What every in-process shot tool stands on: the app's services on test
// paths, still animations, boxes in a folder of their own and a fake backend,
// and the folder the pictures go to (the first argument, else the tool's name).
// A tool tells the backend its answers, then starts it.
class ShotApp {
public:
    ShotApp(int& argc, char** argv, const char* name)
        : m_testPaths((QStandardPaths::setTestModeEnabled(true), true)),
          m_app(argc, argv),
          out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(name)) {
        QDir().mkpath(out);
        connectServices();
        TextDirection::install();
        AnimationPreference::setDisabledForTesting(true);
        BoxStore::setFolder(m_boxes.path());
    }

    // A folder that goes with the tool, for the boxes and any file it makes.
    QString scratch() const { return m_boxes.path(); }

    void startBackend() {
        backend.start();
        RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
    }

    // The app in `lang`: its texts, its reading direction and the theme.
    static void speak(const QString& lang) {
        QCoro::waitFor(AppLanguage::setLocale(lang));
        QApplication::setLayoutDirection(AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
        ToviraTheme::registerFonts();
        Theme::applyTheme();
    }

    // Lets posted work and deferred deletes run, a few rounds.
    static void settle() {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Real timers (a transition, a check's minimum) run for `ms`.
    static void pause(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

private:
    bool m_testPaths;
    QApplication m_app;
    QTemporaryDir m_boxes;

public:
    const QString out;
    fake::FakeBackend backend;
};
