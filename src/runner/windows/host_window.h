#pragma once

#include <memory>
#include <vector>

#include "runner/windows/engine_module.h"
#include "runner/windows/win32_window.h"

// The engine over a project and its one view, destroyed together (the view
// first). Either may be null when the engine library could not create it.
class ViewController {
public:
    ViewController(const EngineModule& api, const EngineProject& project, int width, int height);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    ToviraEngine* engine() const { return engine_; }
    ToviraView* view() const { return view_; }

private:
    EngineModule api_;
    ToviraEngine* engine_ = nullptr;
    ToviraView* view_ = nullptr;
};

// The platform services the app calls, started on the engine in this order
// under their fixed names.
const std::vector<const char*>& NativePluginNames();
void RegisterNativePlugins(const EngineModule& api, ToviraEngine* engine);

// The top-level window that hosts the engine's view. It stays hidden until
// the engine has drawn its first frame.
class HostWindow : public Win32Window {
public:
    HostWindow(const EngineModule& api, EngineProject project);
    ~HostWindow() override;

    ViewController* controller() const { return controller_.get(); }
    // The exit code the engine asked for, as it last said before going.
    int EngineExitCode() const;

protected:
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    static void OnFirstFrame(void* self);

    EngineModule api_;
    EngineProject project_;
    std::unique_ptr<ViewController> controller_;
    int exitCode_ = 0;
};
