// tovira.exe itself, started as a user would, with the stub engine beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/windows/engine_module.h"
#include "runner/windows/win32.h"

namespace {

std::wstring TempFolder() {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    std::wstring folder(buf, n);
    folder += L"tovira-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

struct ProgramRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> report;
};

// Starts tovira.exe with `arguments` (already quoted) from a working folder
// whose data\app.so is no module at all, and waits for it.
ProgramRun Start(const std::wstring& mode, const std::wstring& arguments) {
    const std::wstring folder = TempFolder();
    CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
    std::ofstream((folder + L"\\data\\app.so").c_str(), std::ios::binary) << "not a module";
    const std::wstring reportPath = folder + L"\\report.txt";
    DeleteFileW(reportPath.c_str());
    SetEnvironmentVariableW(L"TOVIRA_STUB_MODE", mode.c_str());
    SetEnvironmentVariableW(L"TOVIRA_STUB_REPORT", reportPath.c_str());

    const std::wstring exe = ExecutableDir() + L"\\tovira.exe";
    std::wstring line = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start tovira.exe: " << GetLastError();
        return run;
    }
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "tovira.exe did not end";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    std::ifstream in(reportPath.c_str(), std::ios::binary);
    for (std::string l; std::getline(in, l);) run.report.push_back(l);
    return run;
}

std::vector<std::string> Lines(const std::vector<std::string>& report, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : report)
        if (l.rfind(kind + " ", 0) == 0) out.push_back(l.substr(kind.size() + 1));
    return out;
}

TEST(Program, ExitsWithZeroWhenTheWindowClosesAndOneWhenTheEngineCannotStart) {
    struct Case {
        const wchar_t* mode;
        DWORD exitCode;
    };
    const Case cases[] = {{L"close", 0}, {L"fail_engine", 1}, {L"fail_view", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.mode)));
        EXPECT_EQ(Start(c.mode, L"").exitCode, c.exitCode);
    }
}

TEST(Program, LoadsTheEngineFromBesideTheExecutableAndHandsItTheArgumentsInUtf8) {
    // héllo, marhaba, a lone surrogate, a plain word.
    const ProgramRun run = Start(L"close", L"h\u00e9llo \u0645\u0631\u062d\u0628\u0627 \xD800 z");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(Lines(run.report, "arg"),
              (std::vector<std::string>{"68c3a96c6c6f", "d985d8b1d8add8a8d8a7", "", "7a"}));
    const std::vector<std::string> module = Lines(run.report, "module");
    ASSERT_EQ(module.size(), 1u);
    EXPECT_EQ(module[0], ProjectBesideExecutable(ExecutableDir()).appModulePathUtf8);
    EXPECT_EQ(Lines(run.report, "service").size(), 7u);
}

std::string ResourceText(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

TEST(Program, CarriesItsIconVersionAndManifest) {
    const std::wstring exe = ExecutableDir() + L"\\tovira.exe";
    HMODULE module =
        LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(module);

    // The icon group: a header of three words, then one 14-byte entry per image.
    const std::string group = ResourceText(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    const int count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    ASSERT_EQ(count, 7);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int width = static_cast<unsigned char>(group[size_t(6 + 14 * i)]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    const std::string manifest = ResourceText(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(1 << 16 | 0));
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(71 << 16 | 72));
    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"FileVersion"), L"1.0.71+72");
    EXPECT_EQ(text(L"CompanyName"), L"Quenza");
    EXPECT_EQ(text(L"ProductName"), L"Tovira");
    EXPECT_EQ(text(L"FileDescription"), L"Tovira");
    EXPECT_EQ(text(L"InternalName"), L"tovira");
    EXPECT_EQ(text(L"OriginalFilename"), L"tovira.exe");
}

}  // namespace
