#include "toolkit/haptics.h"

namespace {
HapticsBackend*& installed() {
    static HapticsBackend* b = nullptr;
    return b;
}
}  // namespace

void Haptics::play(HapticKind kind) {
    if (HapticsBackend* b = installed()) b->play(kind);
}

void Haptics::setBackendForTesting(HapticsBackend* backend) { installed() = backend; }
