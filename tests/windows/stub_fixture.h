#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "runner/windows/engine_module.h"
#include "runner/windows/host_window.h"
#include "runner/windows/win32.h"
#include "stub_engine.h"

// The stub engine module beside the test program, loaded as the runner loads
// it, with its state reset for each test.
class StubEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        project_ = ProjectBesideExecutable(ExecutableDir());
        std::string error;
        api_ = LoadEngineModule(project_.appModulePath, &error);
        ASSERT_TRUE(api_) << error;
        auto stateFn = reinterpret_cast<StubStateFn>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(project_.appModulePath.c_str()), "tovira_stub_state")));
        ASSERT_TRUE(stateFn);
        stub_ = stateFn();
        *stub_ = StubEngineState();
    }

    const EngineModule& api() const { return *api_; }
    StubEngineState& stub() { return *stub_; }
    EngineProject project() const { return project_; }

private:
    EngineProject project_;
    std::optional<EngineModule> api_;
    StubEngineState* stub_ = nullptr;
};

// Runs the thread's messages until `done` holds; false when it never does
// (after some 20 seconds, so a runner that never draws fails instead of hanging).
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

inline RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

inline bool ClassRegistered() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != FALSE;
}
