// A library to preload into any Qt program on X11: it writes one line when
// the process sends its first image to the X server, for measuring a first
// frame on screen from outside (bench/first_frame.py).
//
//   LD_PRELOAD=first_frame_shim.so FIRST_FRAME_FD=3 program 3>stamp
//
// The line is "first_image <monotonic ns> <process CPU ns> <peak kB>", on
// the descriptor in FIRST_FRAME_FD, else on standard error. With
// FIRST_FRAME_EXIT set the process ends right there, so a profile
// (perf record) holds only what came before the first frame.
#include <stdio.h>

#include "first_image.h"

static void firstImageSeen(const struct FirstImageStamp* s) {
    const char* fdText = getenv("FIRST_FRAME_FD");
    const int fd = fdText ? atoi(fdText) : 2;
    char line[128];
    const int n = snprintf(line, sizeof line, "first_image %lld %lld %lld\n", s->monotonicNs, s->cpuNs, s->peakKb);
    if (n > 0) (void)!write(fd, line, size_t(n));
    if (getenv("FIRST_FRAME_EXIT")) _exit(0);
}
