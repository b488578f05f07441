// A stand-in engine module for the Windows runner's tests: a child window
// that reports its first frame once asked to redraw, and modes in which
// creating the engine or its view fails.
#include "stub_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/engine_api.h"
#include "runner/windows/win32.h"

struct ToviraEngine {
    ToviraView* view = nullptr;
};
struct ToviraView {
    ToviraEngine* engine = nullptr;
    HWND window = nullptr;
    ToviraFrameCallback callback = nullptr;
    void* userData = nullptr;
};

namespace {

constexpr UINT kDrawMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"ToviraStubView";

StubEngineState& state() {
    static StubEngineState s = [] {
        StubEngineState initial;
        const char* mode = std::getenv("TOVIRA_STUB_MODE");
        const std::string m = mode ? mode : "";
        initial.closeAfterFrame = m == "close";
        initial.failEngine = m == "fail_engine";
        initial.failView = m == "fail_view";
        return initial;
    }();
    return s;
}

void report(const std::string& line) {
    const char* path = std::getenv("TOVIRA_STUB_REPORT");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

std::string hex(const char* text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        out += digits[*p >> 4];
        out += digits[*p & 15];
    }
    return out;
}

LRESULT CALLBACK ViewProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kDrawMessage) {
        auto* view = reinterpret_cast<ToviraView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!view) return 0;
        ++state().frames;
        ToviraFrameCallback callback = view->callback;
        view->callback = nullptr;
        if (callback) callback(view->userData);
        if (state().closeAfterFrame) PostMessageW(GetAncestor(hwnd, GA_ROOT), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void registerViewClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW c{};
    c.lpfnWndProc = &ViewProcedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = kViewClass;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&c);
    registered = true;
}

}  // namespace

#define STUB_EXPORT extern "C" __declspec(dllexport)

STUB_EXPORT StubEngineState* tovira_stub_state() { return &state(); }

STUB_EXPORT int tovira_engine_api_version() { return TOVIRA_ENGINE_API_VERSION; }

STUB_EXPORT ToviraEngine* tovira_engine_create(const ToviraEngineProject* project) {
    if (state().failEngine || !project || project->struct_size != int(sizeof(ToviraEngineProject))) {
        std::fprintf(stderr, "stub engine: cannot create the engine\n");
        return nullptr;
    }
    StubEngineState& s = state();
    s.argc = project->entrypoint_argc;
    for (int i = 0; i < project->entrypoint_argc; ++i) {
        if (i < 8) std::snprintf(s.args[i], sizeof(s.args[i]), "%s", project->entrypoint_argv[i]);
        report("arg " + hex(project->entrypoint_argv[i]));
    }
    report(std::string("module ") + project->app_module_path);
    ++s.engines;
    return new ToviraEngine;
}

STUB_EXPORT void tovira_view_destroy(ToviraView* view);

STUB_EXPORT void tovira_engine_destroy(ToviraEngine* engine) {
    if (!engine) return;
    if (engine->view) tovira_view_destroy(engine->view);
    --state().engines;
    delete engine;
}

STUB_EXPORT int tovira_engine_exit_code(const ToviraEngine*) { return state().exitCode; }

STUB_EXPORT ToviraView* tovira_view_create(ToviraEngine* engine, int width, int height) {
    if (!engine || engine->view || state().failView) {
        std::fprintf(stderr, "stub engine: cannot create the view\n");
        return nullptr;
    }
    registerViewClass();
    auto* view = new ToviraView;
    view->engine = engine;
    view->window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    engine->view = view;
    state().viewWidth = width;
    state().viewHeight = height;
    ++state().views;
    return view;
}

STUB_EXPORT void tovira_view_destroy(ToviraView* view) {
    if (!view) return;
    if (view->engine) view->engine->view = nullptr;
    DestroyWindow(view->window);
    --state().views;
    delete view;
}

STUB_EXPORT void* tovira_view_widget(ToviraView*) { return nullptr; }

STUB_EXPORT void tovira_view_set_next_frame_callback(ToviraView* view, ToviraFrameCallback callback,
                                                     void* userData) {
    view->callback = callback;
    view->userData = userData;
}

STUB_EXPORT void tovira_view_force_redraw(ToviraView* view) {
    if (!state().noFrame) PostMessageW(view->window, kDrawMessage, 0, 0);
}

STUB_EXPORT unsigned tovira_monitor_dpi(void*) { return state().dpi; }

STUB_EXPORT void tovira_resync_output_streams() {}

STUB_EXPORT void* tovira_view_native_window(ToviraView* view) { return view->window; }

STUB_EXPORT int tovira_view_handle_top_level_message(ToviraView*, void*, unsigned message, uintptr_t, intptr_t,
                                                     intptr_t* result) {
    if (!state().ownMessage || message != state().ownMessage) return 0;
    *result = kStubOwnAnswer;
    return 1;
}

STUB_EXPORT void tovira_engine_reload_system_fonts(ToviraEngine*) { ++state().fontReloads; }

STUB_EXPORT int tovira_engine_start_service(ToviraEngine*, const char* name) {
    StubEngineState& s = state();
    const size_t used = std::strlen(s.services);
    std::snprintf(s.services + used, sizeof(s.services) - used, "%s%s", used ? "," : "", name);
    report(std::string("service ") + name);
    return 1;
}
