#include "core/screen_capture.h"

namespace {

struct CaptureState {
    int count = 0;
    std::function<void(bool)> hook;
};

CaptureState& captureState() {
    static CaptureState s;
    return s;
}

void platformHook(bool protect) {
    auto& s = captureState();
    if (s.hook) s.hook(protect);
}

}  // namespace

QCoro::Task<> SecureScreen::on() {
    if (captureState().count++ == 0) platformHook(true);
    co_return;
}

QCoro::Task<> SecureScreen::off() {
    auto& s = captureState();
    if (s.count == 0) co_return;
    if (--s.count == 0) platformHook(false);
    co_return;
}

int SecureScreen::count() { return captureState().count; }

void SecureScreen::setHookForTesting(std::function<void(bool)> hook) { captureState().hook = std::move(hook); }
