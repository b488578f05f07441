#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

#include "runner/engine_loader.h"

class QScreen;

// Where a window of `size` at `origin` (logical units) goes on a screen of
// `scale` physical pixels per logical one: every value multiplied and cut
// toward zero. `qtGeometry` is the same rectangle in Qt's own units, for a
// screen whose device pixel ratio is `devicePixelRatio`.
struct HostGeometry {
    QRect physical;
    QRect qtGeometry;
};
HostGeometry hostGeometry(QPoint origin, QSize size, double scale, double devicePixelRatio);

// The screen nearest to `point` (the one holding it, else the closest).
QScreen* nearestScreen(QPoint point);
// Physical pixels per logical pixel on `screen`: Qt's device pixel ratio
// times what is left of the logical DPI above 96.
double screenScale(const QScreen* screen);

// The top-level window that hosts the engine's view. It stays hidden until
// the engine has drawn its first frame.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    // The smallest the window goes, in logical pixels: half a laptop screen,
    // and pages taller than this scroll.
    static constexpr QSize kMinimumSize{360, 600};

    HostWindow(const EngineApi& api, EngineProject project);
    ~HostWindow() override;

    // Creates the engine and its view over the client area and puts the view
    // in the window. False when the engine or the view cannot be created.
    bool open(const QString& title, QPoint origin, QSize size);
    void setExitOnClose(bool on) { m_exitOnClose = on; }

    // Destroys the view and the engine, keeping the engine's exit code.
    void teardown();
    // The process's exit code as the engine last asked for it.
    int engineExitCode() const;

    QWidget* content() const { return m_content; }
    bool revealed() const { return m_revealed; }
    QRect requestedPhysical() const { return m_physical; }

protected:
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static void firstFrameThunk(void* self);
    void onFirstFrame();

    EngineApi m_api;
    EngineProject m_project;
    std::vector<const char*> m_argv;
    ToviraEngine* m_engine = nullptr;
    ToviraView* m_view = nullptr;
    QPointer<QWidget> m_content;
    bool m_exitOnClose = false;
    bool m_revealed = false;
    int m_exitCode = 0;
    QRect m_physical;
};
