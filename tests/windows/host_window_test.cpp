#include <memory>
#include <string>
#include <vector>

#include "stub_fixture.h"
#include "support/seam.h"

namespace {

constexpr Win32Window::Point kOrigin{80, 20};
constexpr Win32Window::Size kSize{440, 700};

using HostWindowTest = StubEngineTest;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The child fills the client area of its parent.
void ExpectContentFills(const HostWindow& window) {
    ASSERT_TRUE(window.GetContent());
    EXPECT_EQ(GetParent(window.GetContent()), window.GetHandle());
    RECT child{};
    GetClientRect(window.GetContent(), &child);
    const RECT client = window.ClientArea();
    EXPECT_EQ(child.right, client.right - client.left);
    EXPECT_EQ(child.bottom, client.bottom - client.top);
}

TEST_F(HostWindowTest, WindowIsScaledByTheNearestMonitorsDpi) {
    struct Case {
        unsigned dpi;
        RECT rect;  // left, top, right, bottom
    };
    const Case cases[] = {
        {96, {80, 20, 80 + 440, 20 + 700}},
        {144, {120, 30, 120 + 660, 30 + 1050}},
        {120, {100, 25, 100 + 550, 25 + 875}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        stub().dpi = c.dpi;
        HostWindow window(api(), project());
        ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
        const RECT r = WindowRect(window.GetHandle());
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right - r.left, c.rect.right - c.rect.left);
        EXPECT_EQ(r.bottom - r.top, c.rect.bottom - c.rect.top);
        ExpectContentFills(window);
        // The engine is given the client area in logical pixels.
        const RECT client = window.ClientArea();
        EXPECT_NEAR(stub().viewWidth, (client.right - client.left) * 96.0 / c.dpi, 1);
        EXPECT_NEAR(stub().viewHeight, (client.bottom - client.top) * 96.0 / c.dpi, 1);
    }
}

TEST_F(HostWindowTest, DpiChangeMovesTheWindowToTheSuggestedRectangle) {
    HostWindow window(api(), project());
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    RECT suggested{300, 40, 300 + 660, 40 + 1050};
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    EXPECT_TRUE(SameRect(WindowRect(window.GetHandle()), suggested));
    ExpectContentFills(window);
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
}

TEST_F(HostWindowTest, WindowStaysHiddenUntilTheFirstFrame) {
    HostWindow window(api(), project());
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    EXPECT_EQ(stub().frames, 0);
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    ASSERT_TRUE(PumpUntil([&] { return stub().frames == 1; }));
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
}

TEST_F(HostWindowTest, WindowIsNeverShownWithoutAFrame) {
    stub().noFrame = true;
    HostWindow window(api(), project());
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    // A message posted now comes after whatever the start queued.
    constexpr UINT kMarker = WM_APP + 9;
    PostMessageW(nullptr, kMarker, 0, 0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != kMarker) DispatchMessageW(&message);
    EXPECT_EQ(stub().frames, 0);
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
}

TEST_F(HostWindowTest, RevealAnswersWhetherTheWindowIsVisibleAfterwards) {
    Win32Window window;
    ASSERT_TRUE(window.Open(L"plain", kOrigin, kSize));
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    EXPECT_TRUE(window.Reveal());
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
    EXPECT_TRUE(window.Reveal());  // already shown
}

TEST_F(HostWindowTest, StartFailsCleanlyWhenTheEngineOrTheViewCannotBeCreated) {
    for (const bool failEngine : {true, false}) {
        SCOPED_TRACE(failEngine ? "engine" : "view");
        stub() = StubEngineState();
        stub().failEngine = failEngine;
        stub().failView = !failEngine;
        auto window = std::make_unique<HostWindow>(api(), project());
        EXPECT_FALSE(window->Open(L"Tovira", kOrigin, kSize));
        const HWND handle = window->GetHandle();
        EXPECT_EQ(stub().views, 0);
        EXPECT_EQ(stub().services[0], '\0');
        EXPECT_FALSE(IsWindowVisible(handle));
        window->Teardown();
        window->Teardown();
        EXPECT_EQ(window->GetHandle(), nullptr);
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_EQ(stub().engines, 0);
        window.reset();
        EXPECT_FALSE(ClassRegistered());
    }
}

TEST_F(HostWindowTest, ClosingEndsTheLoopAfterTheEngineAndTheClassAreGone) {
    stub().exitCode = 3;
    auto window = std::make_unique<HostWindow>(api(), project());
    ASSERT_TRUE(window->Open(L"Tovira", kOrigin, kSize));
    window->SetExitOnClose(true);
    ASSERT_TRUE(PumpUntil([&] { return stub().frames == 1; }));
    const HWND handle = window->GetHandle();
    EXPECT_TRUE(ClassRegistered());

    PostMessageW(handle, WM_CLOSE, 0, 0);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window->GetHandle(), nullptr);
    EXPECT_EQ(stub().views, 0);
    EXPECT_EQ(stub().engines, 0);
    EXPECT_EQ(window->EngineExitCode(), 3);  // as the engine said before it went
    // The class stays while a window object is left.
    EXPECT_TRUE(ClassRegistered());
    window.reset();
    EXPECT_FALSE(ClassRegistered());
}

TEST_F(HostWindowTest, TheEngineSeesTopLevelMessagesFirstAndGetsItsServicesInOrder) {
    stub().ownMessage = WM_APP + 5;
    HostWindow window(api(), project());
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    EXPECT_STREQ(
        stub().services,
        "audio_playback,network_connectivity,file_dialogs,app_services_core,local_authentication,printing,"
        "url_launcher");
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_APP + 5, 0, 0), kStubOwnAnswer);
    SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(stub().fontReloads, 1);
    // A new client area resizes the content.
    SetWindowPos(window.GetHandle(), nullptr, 0, 0, 500, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    ExpectContentFills(window);
}

TEST_F(HostWindowTest, ArgumentsReachTheEngineByteForByte) {
    EngineProject p = project();
    p.entrypointArguments = {"h\xc3\xa9llo", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "", "last"};
    HostWindow window(api(), p);
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    ASSERT_EQ(stub().argc, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(stub().args[i]), p.entrypointArguments[size_t(i)]);
}

// Records the title bar attribute calls.
std::vector<std::pair<DWORD, BOOL>>& attributeCalls() {
    static std::vector<std::pair<DWORD, BOOL>> calls;
    return calls;
}
HRESULT RecordAttribute(HWND, DWORD attribute, const void* value, DWORD size) {
    EXPECT_EQ(size, sizeof(BOOL));
    attributeCalls().emplace_back(attribute, *static_cast<const BOOL*>(value));
    return S_OK;
}

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void SetTheme(std::optional<DWORD> light) {
    if (light) {
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_DWORD, &*light, sizeof(DWORD)),
            ERROR_SUCCESS);
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme");
    }
}

TEST_F(HostWindowTest, TitleBarFollowsTheAppThemeAndItsChanges) {
    Seam attributes{&SetWindowAttributeSetterForTesting, &RecordAttribute};
    struct Case {
        std::optional<DWORD> light;
        std::vector<std::pair<DWORD, BOOL>> calls;
    };
    const Case cases[] = {
        {0, {{20, TRUE}}},
        {1, {{20, FALSE}}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light ? int(*c.light) : -1);
        SetTheme(c.light);
        attributeCalls().clear();
        HostWindow window(api(), project());
        ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
        EXPECT_EQ(attributeCalls(), c.calls);
    }

    // The user switches to dark while the window is open.
    SetTheme(1);
    HostWindow window(api(), project());
    ASSERT_TRUE(window.Open(L"Tovira", kOrigin, kSize));
    SetTheme(0);
    attributeCalls().clear();
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(attributeCalls(), (std::vector<std::pair<DWORD, BOOL>>{{20, TRUE}}));
    SetTheme(std::nullopt);
}

}  // namespace
