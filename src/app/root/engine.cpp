// The module's half of the engine interface: the host creates an engine from
// its start-up record, asks for a view, and the view's creation runs the
// app's entry point found in the named module.
#include <dlfcn.h>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <cstdio>
#include <memory>

#include "root/app_binding.h"
#include "runner/engine_api.h"

#define TOVIRA_EXPORT extern "C" __attribute__((visibility("default")))

struct ToviraEngine {
    QString assetsPath;
    QByteArray modulePath;
    QList<QByteArray> arguments;
    void* module = nullptr;
    ToviraAppEntryFn entry = nullptr;
    ToviraView* view = nullptr;
};

struct ToviraView {
    ToviraEngine* engine = nullptr;
    QPointer<EngineView> widget;
};

namespace {
void report(const char* what, const char* detail = nullptr) {
    std::fprintf(stderr, "tovira engine: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    std::fflush(stderr);
}
}  // namespace

TOVIRA_EXPORT int tovira_engine_api_version(void) { return TOVIRA_ENGINE_API_VERSION; }

TOVIRA_EXPORT ToviraEngine* tovira_engine_create(const ToviraEngineProject* project) {
    if (!project || project->struct_size < int(sizeof(ToviraEngineProject))) {
        report("the start-up record is missing or too small");
        return nullptr;
    }
    if (!project->app_module_path || !*project->app_module_path) {
        report("the start-up record names no app module");
        return nullptr;
    }
    if (project->entrypoint_argc < 0 || (project->entrypoint_argc > 0 && !project->entrypoint_argv)) {
        report("the start-up record's arguments are inconsistent");
        return nullptr;
    }
    auto engine = std::make_unique<ToviraEngine>();
    engine->assetsPath = QString::fromUtf8(project->assets_path ? project->assets_path : "");
    engine->modulePath = project->app_module_path;
    for (int i = 0; i < project->entrypoint_argc; ++i)
        engine->arguments.append(QByteArray(project->entrypoint_argv[i] ? project->entrypoint_argv[i] : ""));

    // The module is normally the one this code lives in; opening it again
    // only takes another reference.
    engine->module = ::dlopen(engine->modulePath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!engine->module) {
        report("cannot load the app module", ::dlerror());
        return nullptr;
    }
    engine->entry = reinterpret_cast<ToviraAppEntryFn>(::dlsym(engine->module, TOVIRA_APP_ENTRY_SYMBOL));
    if (!engine->entry) {
        report("the app module has no entry point " TOVIRA_APP_ENTRY_SYMBOL);
        ::dlclose(engine->module);
        return nullptr;
    }
    return engine.release();
}

TOVIRA_EXPORT void tovira_view_destroy(ToviraView* view);

TOVIRA_EXPORT void tovira_engine_destroy(ToviraEngine* engine) {
    if (!engine) return;
    if (engine->view) tovira_view_destroy(engine->view);
    // The module stays loaded: its static services live to the process's end.
    delete engine;
}

TOVIRA_EXPORT int tovira_engine_exit_code(const ToviraEngine* engine) {
    return engine ? AppBinding::exitCode() : 0;
}

TOVIRA_EXPORT ToviraView* tovira_view_create(ToviraEngine* engine, int width, int height) {
    if (!engine || engine->view || width <= 0 || height <= 0) return nullptr;
    auto* view = new ToviraView;
    view->engine = engine;
    view->widget = new EngineView(QSize(width, height));
    engine->view = view;
    AppBinding::attach(view->widget);
    engine->entry();
    return view;
}

TOVIRA_EXPORT void tovira_view_destroy(ToviraView* view) {
    if (!view) return;
    if (view->engine && view->engine->view == view) view->engine->view = nullptr;
    delete view->widget.data();
    delete view;
}

TOVIRA_EXPORT void* tovira_view_widget(ToviraView* view) {
    return view ? static_cast<QWidget*>(view->widget.data()) : nullptr;
}

TOVIRA_EXPORT void tovira_view_set_next_frame_callback(ToviraView* view, ToviraFrameCallback callback,
                                                       void* user_data) {
    if (view && view->widget) view->widget->setNextFrameCallback(callback, user_data);
}

TOVIRA_EXPORT void tovira_view_force_redraw(ToviraView* view) {
    if (view && view->widget) view->widget->forceRedraw();
}
