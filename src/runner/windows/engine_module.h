#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/engine_api.h"

// The engine interface as the Windows host calls it: one function pointer per
// entry of both symbol lists. The host places the view by its window and has
// no use for tovira_view_widget, but the module exports it all the same.
struct EngineModule {
#define TOVIRA_ENGINE_FIELD(type, name) type name = nullptr;
    TOVIRA_ENGINE_SYMBOLS(TOVIRA_ENGINE_FIELD)
    TOVIRA_ENGINE_WINDOWS_SYMBOLS(TOVIRA_ENGINE_FIELD)
#undef TOVIRA_ENGINE_FIELD
};

// The engine's start-up record, owned: every path absolute, resolved against
// the executable's folder.
struct EngineProject {
    std::wstring appModulePath;
    std::string assetsPath;  // UTF-8, as the record hands it over
    std::string appModulePathUtf8;
    std::vector<std::string> entrypointArguments;
};

// The folder holding the running executable (no trailing backslash), from
// the module's own file name; never the working directory. Empty on failure.
std::wstring ExecutableDir();

// The project for the "data" folder inside `exeDir`.
EngineProject ProjectBesideExecutable(const std::wstring& exeDir);

// Loads the module at `modulePath` (absolute) and finds every entry. Its own
// dependencies are looked for beside it and in the system folders, never in
// the working directory or along PATH. It is never unloaded. Nothing, with
// the reason in `error`, on failure.
std::optional<EngineModule> LoadEngineModule(const std::wstring& modulePath, std::string* error);
