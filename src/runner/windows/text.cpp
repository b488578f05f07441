/*
 * Converts Windows' UTF-16 text to UTF-8 and splits a command line into converted arguments,
 * leaving out the program name.
 */
#include "runner/windows/text.h"

#include <cwchar>

#include "runner/windows/win32.h"

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    const int length = int(wcsnlen(text, 32767));
    // The first call only measures. The explicit length keeps the terminator out of the count, and
    // a lone surrogate makes the call return 0.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(size_t(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out.data(), size, nullptr, nullptr) <= 0)
        return {};
    return out;
}

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> out;
    // CommandLineToArgvW answers the program's own path for an empty line,
    // which is dropped with the program name below.
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine ? commandLine : L"", &count);
    if (!argv) return out;
    for (int i = 1; i < count; ++i) out.push_back(WideToUtf8(argv[i]));
    // The array and its strings are one block, so one free releases both.
    LocalFree(argv);
    return out;
}

std::vector<std::string> EntrypointArgumentsFromCommandLine() {
    return ArgumentsFromCommandLine(GetCommandLineW());
}
