#include "runner/windows/win32_window.h"

#include <cmath>

namespace {

constexpr wchar_t kClassName[] = L"TOVIRA_RUNNER_WINDOW";
constexpr int kIconResource = 101;
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The window class, shared by every window object of the process.
int liveWindowCount = 0;
bool windowClassRegistered = false;

WindowAttributeSetter& attributeSetter() {
    static WindowAttributeSetter setter = nullptr;
    return setter;
}

void RegisterWindowClass(WNDPROC procedure) {
    if (windowClassRegistered) return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    windowClassRegistered = true;
}

void UnregisterWindowClassIfUnused() {
    if (liveWindowCount != 0 || !windowClassRegistered) return;
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    windowClassRegistered = false;
}

// Lets Windows scale the title bar and borders with the monitor's DPI. user32
// is always mapped in a windowed process, so it is taken as it is, never
// loaded by name (which could pick up a file of that name elsewhere).
void ScaleNonClientArea(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    using Fn = BOOL(WINAPI*)(HWND);
    auto enable =
        reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) enable(window);
}

int Scaled(int value, double scale) { return int(std::trunc(value * scale)); }

}  // namespace

void SetWindowAttributeSetterForTesting(WindowAttributeSetter setter) { attributeSetter() = setter; }

void ApplyTitleBarTheme(HWND window) {
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS) return;
    const BOOL dark = light == 0;
    if (WindowAttributeSetter setter = attributeSetter())
        setter(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
    else DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

Win32Window::Win32Window(ToviraMonitorDpiFn monitorDpi) : monitorDpi_(monitorDpi) { ++liveWindowCount; }

Win32Window::~Win32Window() {
    --liveWindowCount;
    Teardown();
}

const wchar_t* Win32Window::ClassName() { return kClassName; }

bool Win32Window::Open(const std::wstring& title, Point origin, Size size) {
    Teardown();
    RegisterWindowClass(&Win32Window::WindowProcedure);

    HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const unsigned dpi = monitorDpi_ ? monitorDpi_(monitor) : 96;
    const double scale = (dpi ? dpi : 96) / 96.0;

    HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, Scaled(origin.x, scale),
                                  Scaled(origin.y, scale), Scaled(size.width, scale), Scaled(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        window_ = nullptr;
        return false;
    }
    window_ = window;
    ApplyTitleBarTheme(window);
    return AfterCreate();
}

void Win32Window::Teardown() {
    // Destroying the window below sends WM_DESTROY, which comes back here.
    if (tearingDown_) return;
    tearingDown_ = true;
    BeforeDestroy();
    child_ = nullptr;
    if (HWND window = window_) {
        window_ = nullptr;
        DestroyWindow(window);
    }
    UnregisterWindowClassIfUnused();
    tearingDown_ = false;
}

RECT Win32Window::ClientArea() const {
    RECT frame{};
    GetClientRect(window_, &frame);
    return frame;
}

void Win32Window::AttachContent(HWND content) {
    child_ = content;
    SetParent(content, window_);
    FillWithContent();
    SetFocus(content);
}

void Win32Window::FillWithContent() {
    const RECT frame = ClientArea();
    MoveWindow(child_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
}

bool Win32Window::Reveal() {
    // ShowWindow answers whether the window was visible before the call.
    ShowWindow(window_, SW_SHOWNORMAL);
    return IsWindowVisible(window_) != FALSE;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        ScaleNonClientArea(hwnd);
        if (self) self->window_ = hwnd;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // The last message of the window: nothing may reach the object after it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (self) return self->HandleMessage(hwnd, message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        window_ = nullptr;
        child_ = nullptr;
        if (!tearingDown_) {
            tearingDown_ = true;
            BeforeDestroy();
            UnregisterWindowClassIfUnused();
            tearingDown_ = false;
        }
        if (exitOnClose_) PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (child_) FillWithContent();
        return 0;
    case WM_ACTIVATE:
        if (child_) SetFocus(child_);
        return 0;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(hwnd);
        return 0;
    }
    // The window's own handle: the stored one is already cleared while the
    // window goes down.
    return DefWindowProcW(hwnd, message, wparam, lparam);
}
