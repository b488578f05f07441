// A library to preload into any Qt program on X11: it writes one line for
// every image the process sends to the X server, for timing the frames a
// key or a click brings on screen from outside (bench/catalog_app.py).
//
//   LD_PRELOAD=frame_stamp_shim.so FRAME_STAMP_FD=3 program 3>stamps
//
// Each line is "image <monotonic ns> <process CPU ns> <pixels>", on the descriptor in
// FRAME_STAMP_FD, else on standard error.
#define FIRST_IMAGE_EVERY
#include <stdio.h>

#include "first_image.h"

static void firstImageSeen(const struct FirstImageStamp* s) {
    static int fd = -1;
    if (fd < 0) {
        const char* fdText = getenv("FRAME_STAMP_FD");
        fd = fdText ? atoi(fdText) : 2;
    }
    char line[128];
    const int n = snprintf(line, sizeof line, "image %lld %lld %lld\n", s->monotonicNs, s->cpuNs, s->pixels);
    if (n > 0) (void)!write(fd, line, size_t(n));
}
