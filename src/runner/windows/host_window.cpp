/*
 * Runs the engine inside a native window. Once the base class has created the window, AfterCreate
 * builds the engine and view to fit the client area, starts the services, attaches the view's
 * window and requests a frame, whose callback reveals the whole. From then on the view is offered
 * top-level messages before the base class. BeforeDestroy saves the exit code and releases view
 * and engine ahead of the base's own clean-up.
 */
#include "runner/windows/host_window.h"

#include <cmath>

ViewController::ViewController(const EngineModule& api, const EngineProject& project, int width, int height)
    : api_(api) {
    std::vector<const char*> argv;
    // This array and the record last only until the constructor returns; the strings they point to
    // belong to `project`.
    argv.reserve(project.entrypointArguments.size());
    for (const std::string& a : project.entrypointArguments) argv.push_back(a.c_str());
    ToviraEngineProject record{};
    record.struct_size = int(sizeof(ToviraEngineProject));
    record.assets_path = project.assetsPath.c_str();
    record.app_module_path = project.appModulePathUtf8.c_str();
    record.entrypoint_argc = int(argv.size());
    record.entrypoint_argv = argv.empty() ? nullptr : argv.data();
    engine_ = api_.tovira_engine_create(&record);
    // Without an engine no view is attempted, and both stay null for the caller to check.
    if (engine_) view_ = api_.tovira_view_create(engine_, width, height);
}

ViewController::~ViewController() {
    if (view_) api_.tovira_view_destroy(view_);
    if (engine_) api_.tovira_engine_destroy(engine_);
}

const std::vector<const char*>& NativePluginNames() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<const char*> names = {
        "audio_playback", "network_connectivity", "file_dialogs", "app_services_core", "local_authentication",
        "printing",       "url_launcher",
    };
    return names;
}

void RegisterNativePlugins(const EngineModule& api, ToviraEngine* engine) {
    for (const char* name : NativePluginNames()) api.tovira_engine_start_service(engine, name);
}

HostWindow::HostWindow(const EngineModule& api, EngineProject project)
    : Win32Window(api.tovira_monitor_dpi), api_(api), project_(std::move(project)) {}

HostWindow::~HostWindow() {
    // The base destructor tears the window down, but no longer reaches this
    // class's hooks by then.
    BeforeDestroy();
}

int HostWindow::EngineExitCode() const {
    // Asks the live engine while there is one, otherwise gives the code saved by BeforeDestroy.
    if (controller_ && controller_->engine()) return api_.tovira_engine_exit_code(controller_->engine());
    return exitCode_;
}

bool HostWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) return false;
    // The engine measures its view in logical pixels, the client area is in
    // physical ones.
    const RECT frame = ClientArea();
    const unsigned dpi = api_.tovira_monitor_dpi(MonitorFromWindow(GetHandle(), MONITOR_DEFAULTTONEAREST));
    // At 144 dpi the scale is 1.5, so a client area of 660 by 1050 pixels gives a view of 440 by
    // 700. A dpi of 0 counts as 96.
    const double scale = (dpi ? dpi : 96) / 96.0;
    const int width = int(std::lround((frame.right - frame.left) / scale));
    const int height = int(std::lround((frame.bottom - frame.top) / scale));
    controller_ = std::make_unique<ViewController>(api_, project_, width, height);
    // A half-built controller stays in place here; BeforeDestroy or the destructor releases what
    // it holds.
    if (!controller_->engine() || !controller_->view()) return false;
    RegisterNativePlugins(api_, controller_->engine());
    AttachContent(static_cast<HWND>(api_.tovira_view_native_window(controller_->view())));
    // Set before the redraw is forced, so that frame is the one reported.
    api_.tovira_view_set_next_frame_callback(controller_->view(), &HostWindow::OnFirstFrame, this);
    api_.tovira_view_force_redraw(controller_->view());
    return true;
}

void HostWindow::OnFirstFrame(void* self) { static_cast<HostWindow*>(self)->Reveal(); }

LRESULT HostWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages that come before the view exists, or once it is going, skip the engine. One that
    // the view handles ends here with its result.
    if (controller_ && controller_->view()) {
        intptr_t result = 0;
        if (api_.tovira_view_handle_top_level_message(controller_->view(), hwnd, message, wparam, lparam, &result))
            return result;
    }
    // The base class still receives this message after the fonts are reloaded.
    if (message == WM_FONTCHANGE && controller_ && controller_->engine())
        api_.tovira_engine_reload_system_fonts(controller_->engine());
    return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

void HostWindow::BeforeDestroy() {
    if (controller_) {
        // Emptying the member first means messages sent while the view is being destroyed find no
        // controller and go to the base class. The exit code is read before `going` leaves scope
        // and takes the engine with it. A second call finds nothing and keeps the saved code.
        std::unique_ptr<ViewController> going = std::move(controller_);
        if (going->engine()) exitCode_ = api_.tovira_engine_exit_code(going->engine());
    }
    Win32Window::BeforeDestroy();
}
