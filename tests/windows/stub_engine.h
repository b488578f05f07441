#pragma once

// What the tests set and read of the stub engine module (data/app.so beside
// the test programs), reached through its export tovira_stub_state. A whole
// program picks a behaviour with TOVIRA_STUB_MODE (close, fail_engine,
// fail_view) and has the stub write what it was given to TOVIRA_STUB_REPORT.
struct StubEngineState {
    // Set by a test.
    bool failEngine = false;
    bool failView = false;
    bool noFrame = false;          // never draws a frame
    bool closeAfterFrame = false;  // closes the host window after its first frame
    unsigned dpi = 96;             // every monitor's
    int exitCode = 0;
    // The top-level message the engine answers itself, with kStubOwnAnswer.
    unsigned ownMessage = 0;

    // Read by a test.
    int engines = 0;  // alive
    int views = 0;    // alive
    int frames = 0;
    int fontReloads = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    int argc = 0;
    char args[8][64] = {};
    char services[256] = {};
};

constexpr long long kStubOwnAnswer = 77;
using StubStateFn = StubEngineState* (*)();
