// tovira.exe: one window, the app module's engine inside it, and the message
// loop until the window closes.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "runner/windows/engine_module.h"
#include "runner/windows/host_window.h"
#include "runner/windows/text.h"
#include "runner/windows/win32.h"

namespace {

// A console of our own for a debugger session; true when one was opened.
bool OpenDebugConsole() {
    if (!AllocConsole()) return false;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    return true;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    bool openedConsole = false;
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) openedConsole = OpenDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = ProjectBesideExecutable(ExecutableDir());
    project.entrypointArguments = EntrypointArgumentsFromCommandLine();

    std::string error;
    const std::optional<EngineModule> api = LoadEngineModule(project.appModulePath, &error);
    if (!api) {
        std::fprintf(stderr, "tovira: cannot start the engine: %s\n", error.c_str());
        return 1;
    }
    if (openedConsole) api->tovira_resync_output_streams();

    auto window = std::make_unique<HostWindow>(*api, std::move(project));
    if (!window->Open(L"Tovira", {80, 20}, {440, 700})) {
        std::fprintf(stderr, "tovira: cannot create the window\n");
        return 1;
    }
    window->SetExitOnClose(true);

    MSG message;
    // GetMessageW answers -1 on failure, which must end the loop too.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const int code = window->EngineExitCode();
    CoUninitialize();
    window.reset();
    return code;
}
