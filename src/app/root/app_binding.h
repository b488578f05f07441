#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "runner/engine_api.h"

// The app module's entry point: the engine looks it up by name and calls it
// once the view exists. It starts the app and returns at once.
extern "C" __attribute__((visibility("default"))) int tovira_app_main();

// The widget the engine gives the host: the app's root fills it. The host
// shows its window once the root is in place and its screens have started,
// so the window's first paint is the root's.
class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QSize size, QWidget* parent = nullptr);
    ~EngineView() override;

    // Takes the root; an earlier one is deleted.
    void setRoot(QWidget* root);
    QWidget* root() const { return m_root; }

    void setNextFrameCallback(ToviraFrameCallback callback, void* userData);
    void forceRedraw();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void scheduleFrame();
    void frameReady();

    QPointer<QWidget> m_root;
    ToviraFrameCallback m_callback = nullptr;
    void* m_userData = nullptr;
    bool m_scheduled = false;
};

// What the entry point talks to: the toolkit's start and the hand-over of
// the root view to the engine's view.
class AppBinding {
public:
    AppBinding() = delete;

    // Reads what must be read before the app changes it (the desktop's own
    // brightness before the theme installs its palette), once.
    static void ensureInitialized();

    // The root goes into the engine's view, or waits for the view to come.
    static void runApp(QWidget* root);
    // Runs `work` once the root has first been painted in a shown window
    // (a paint of a hidden one, a render into an image, does not count), or after a second
    // at the latest: what the first frame does not need waits for it. The
    // work goes with the root if the root goes first.
    static void afterFirstFrame(std::function<void()> work);
    // Start-up cannot go on: `message` becomes the only thing shown, and the
    // process is to end with exit code 1.
    static void fail(const QString& message);

    static QWidget* root();
    static int exitCode();

    // The engine's side.
    static void attach(EngineView* view);
    static void detach(EngineView* view);
    // Forgets the exit code and a waiting root, as a new process would.
    static void resetForTesting();
};
