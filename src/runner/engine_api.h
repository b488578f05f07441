#pragma once

/* The small C interface between the host program and the app module. The
 * module (data/app.so) exports these functions; the host finds them by name
 * after loading the module, so neither side links against the other and only
 * plain C types cross. Every entry is called on the host's main (GUI) thread,
 * after the host has created its QApplication. The module itself may be
 * loaded on another thread before that, so its static initialisers must
 * neither make a QObject nor need the application. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TOVIRA_ENGINE_API_VERSION 1

/* The start-up record. The strings are UTF-8 and only borrowed for the call
 * that takes the record: the engine copies what it keeps. */
typedef struct ToviraEngineProject {
    int struct_size;             /* sizeof(ToviraEngineProject) */
    const char* assets_path;     /* the engine's asset folder */
    const char* app_module_path; /* the app module whose entry point runs */
    int entrypoint_argc;
    const char* const* entrypoint_argv; /* arguments after the program name */
} ToviraEngineProject;

typedef struct ToviraEngine ToviraEngine;
typedef struct ToviraView ToviraView;

typedef void (*ToviraFrameCallback)(void* user_data);

/* The interface version the module speaks; the host refuses any other. */
typedef int (*ToviraEngineApiVersionFn)(void);
/* Null when the record is unusable or the module has no entry point; the
 * reason goes to the standard error stream. */
typedef ToviraEngine* (*ToviraEngineCreateFn)(const ToviraEngineProject* project);
/* Destroys the engine's view first when it still has one. */
typedef void (*ToviraEngineDestroyFn)(ToviraEngine* engine);
/* 0 unless the app asked for the process to end with a failure. */
typedef int (*ToviraEngineExitCodeFn)(const ToviraEngine* engine);
/* The view of `width` by `height` logical pixels; creating it runs the app's
 * entry point. One view per engine: a second call answers null. */
typedef ToviraView* (*ToviraViewCreateFn)(ToviraEngine* engine, int width, int height);
typedef void (*ToviraViewDestroyFn)(ToviraView* view);
/* The view's widget (a QWidget*), for the host to place in its window. */
typedef void* (*ToviraViewWidgetFn)(ToviraView* view);
/* Called once, when the view is ready for its next frame (replaces an earlier
 * one): the app's root is in place and its first layout and the starts of its
 * screens have run, so a window shown from the callback paints the root on
 * its first expose. Nothing has been drawn yet. */
typedef void (*ToviraViewSetNextFrameCallbackFn)(ToviraView* view, ToviraFrameCallback callback, void* user_data);
/* Asks for a frame now; the frame is ready once the app has handed over its root. */
typedef void (*ToviraViewForceRedrawFn)(ToviraView* view);

#define TOVIRA_ENGINE_SYMBOLS(X)                                             \
    X(ToviraEngineApiVersionFn, tovira_engine_api_version)                   \
    X(ToviraEngineCreateFn, tovira_engine_create)                            \
    X(ToviraEngineDestroyFn, tovira_engine_destroy)                          \
    X(ToviraEngineExitCodeFn, tovira_engine_exit_code)                       \
    X(ToviraViewCreateFn, tovira_view_create)                                \
    X(ToviraViewDestroyFn, tovira_view_destroy)                              \
    X(ToviraViewWidgetFn, tovira_view_widget)                                \
    X(ToviraViewSetNextFrameCallbackFn, tovira_view_set_next_frame_callback) \
    X(ToviraViewForceRedrawFn, tovira_view_force_redraw)

/* What a native Windows host needs besides the entries above (it places the
 * view by its window, not by tovira_view_widget). Window and monitor handles
 * (HWND, HMONITOR) travel as void*, message parameters as uintptr_t (WPARAM)
 * and intptr_t (LPARAM, LRESULT). */
/* The DPI of a monitor, before any engine exists; 96 when unknown. */
typedef unsigned (*ToviraMonitorDpiFn)(void* monitor);
/* Reopens the module's own output streams after the host opened a console. */
typedef void (*ToviraResyncOutputStreamsFn)(void);
/* The view's child window, for the host to parent and size. */
typedef void* (*ToviraViewNativeWindowFn)(ToviraView* view);
/* Offers a message of the host's top-level window to the engine first:
 * non-zero when the engine handled it, with its answer in `result`. */
typedef int (*ToviraViewHandleTopLevelMessageFn)(ToviraView* view, void* window, unsigned message,
                                                 uintptr_t wparam, intptr_t lparam, intptr_t* result);
/* The system's fonts changed. */
typedef void (*ToviraEngineReloadSystemFontsFn)(ToviraEngine* engine);
/* Starts the engine's own platform service known by `name` (the host's
 * plugin registrations); non-zero when the engine has such a service. */
typedef int (*ToviraEngineStartServiceFn)(ToviraEngine* engine, const char* name);

#define TOVIRA_ENGINE_WINDOWS_SYMBOLS(X)                                       \
    X(ToviraMonitorDpiFn, tovira_monitor_dpi)                                  \
    X(ToviraResyncOutputStreamsFn, tovira_resync_output_streams)               \
    X(ToviraViewNativeWindowFn, tovira_view_native_window)                     \
    X(ToviraViewHandleTopLevelMessageFn, tovira_view_handle_top_level_message) \
    X(ToviraEngineReloadSystemFontsFn, tovira_engine_reload_system_fonts)      \
    X(ToviraEngineStartServiceFn, tovira_engine_start_service)

/* The app module's entry point, which the engine looks up in the module named
 * by the record. It takes no arguments; its result is not read. */
#define TOVIRA_APP_ENTRY_SYMBOL "tovira_app_main"
typedef int (*ToviraAppEntryFn)(void);

#ifdef __cplusplus
}
#endif
