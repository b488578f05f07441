#pragma once

#include <string>

#include "runner/engine_api.h"
#include "runner/windows/win32.h"

// Sets the title bar of `window` dark or light as the user's app theme
// (HKCU Themes\Personalize, AppsUseLightTheme) says; leaves the system's
// default when the value cannot be read.
void ApplyTitleBarTheme(HWND window);

// Test seam: the call that sets a window attribute (DwmSetWindowAttribute);
// null puts the real one back.
using WindowAttributeSetter = HRESULT (*)(HWND window, DWORD attribute, const void* value, DWORD size);
void SetWindowAttributeSetterForTesting(WindowAttributeSetter setter);

// A top-level window of our own class that can host one content window.
// Every object counts towards the class's registration: the class is
// unregistered once the last object has gone.
class Win32Window {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };

    // `monitorDpi` answers a monitor's DPI; null counts every monitor as 96.
    explicit Win32Window(ToviraMonitorDpiFn monitorDpi = nullptr);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, at `origin` with `size` in logical units
    // scaled by the DPI of the monitor nearest to `origin`. An open window is
    // closed first. False when the window or the content cannot be created.
    bool Open(const std::wstring& title, Point origin, Size size);
    // Destroys the window and what it hosts. Safe to call again, and from
    // within the window's own destruction.
    void Teardown();

    RECT ClientArea() const;
    // Makes `content` the child filling the client area, with the focus.
    void AttachContent(HWND content);
    // Whether closing the window ends the message loop.
    void SetExitOnClose(bool exitOnClose) { exitOnClose_ = exitOnClose; }
    // Shows the window; true when it is visible afterwards.
    bool Reveal();

    HWND GetHandle() const { return window_; }
    HWND GetContent() const { return child_; }

    static const wchar_t* ClassName();

protected:
    virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool AfterCreate() { return true; }
    virtual void BeforeDestroy() {}

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    void FillWithContent();

    ToviraMonitorDpiFn monitorDpi_ = nullptr;
    bool exitOnClose_ = false;
    HWND window_ = nullptr;
    HWND child_ = nullptr;
    bool tearingDown_ = false;
};
