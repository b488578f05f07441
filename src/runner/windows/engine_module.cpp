/*
 * Works out where the program is installed, derives the engine's start-up paths from that folder,
 * and turns the app module into a filled table of function pointers. The module path is kept wide
 * for the Windows loader and in UTF-8 for the start-up record. If the folder cannot be found, the
 * module path comes out as "\data\app.so", which the loader refuses as not absolute.
 */
#include "runner/windows/engine_module.h"

#include "runner/windows/text.h"
#include "runner/windows/win32.h"

std::wstring ExecutableDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A truncated name returns the full buffer size, so only a smaller count means the name is
        // whole. The buffer doubles from 260 up to 33280, after which the search gives up.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    // "C:\Apps\tovira.exe" gives "C:\Apps".
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

EngineProject ProjectBesideExecutable(const std::wstring& exeDir) {
    EngineProject p;
    const std::wstring data = exeDir + L"\\data";
    p.appModulePath = data + L"\\app.so";
    p.assetsPath = WideToUtf8((data + L"\\app_assets").c_str());
    p.appModulePathUtf8 = WideToUtf8(p.appModulePath.c_str());
    return p;
}

namespace {

bool isAbsolute(const std::wstring& path) {
    // A drive path (C:\...) or a UNC path (\\server\...); "\x" and "C:x" lean
    // on the current drive or folder.
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
    return path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
}

std::string lastError() {
    wchar_t* text = nullptr;
    // Taken before any other system call can overwrite it.
    const DWORD code = GetLastError();
    // The system allocates the buffer and stores its address in `text`, hence the cast and the
    // LocalFree. Inserts are ignored because no arguments are passed for them.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = text ? WideToUtf8(text) : std::string();
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // A code without a system message still gives a readable reason, such as "error 126".
    return out.empty() ? "error " + std::to_string(code) : out;
}

}  // namespace

std::optional<EngineModule> LoadEngineModule(const std::wstring& modulePath, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<EngineModule> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string shown = WideToUtf8(modulePath.c_str());
    if (!isAbsolute(modulePath)) return fail("the app module path is not absolute: " + shown);
    // Searching the module's own folder requires a full path, so the check above must come first.
    HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module) return fail("cannot load " + shown + ": " + lastError());
    EngineModule api;
// Stops at the first entry that is missing and names it in the error. The version is asked only
// after this, through a pointer known to be set.
#define TOVIRA_ENGINE_RESOLVE(type, name)                                                           \
    api.name = reinterpret_cast<type>(reinterpret_cast<void (*)()>(GetProcAddress(module, #name))); \
    if (!api.name) return fail("the app module lacks " #name);
    TOVIRA_ENGINE_SYMBOLS(TOVIRA_ENGINE_RESOLVE)
    TOVIRA_ENGINE_WINDOWS_SYMBOLS(TOVIRA_ENGINE_RESOLVE)
#undef TOVIRA_ENGINE_RESOLVE
    if (api.tovira_engine_api_version() != TOVIRA_ENGINE_API_VERSION)
        return fail("the app module speaks engine interface " + std::to_string(api.tovira_engine_api_version()) +
                    ", the host " + std::to_string(TOVIRA_ENGINE_API_VERSION));
    return api;
}
