// The first image a process sends to the X server: the xcb calls through
// which Qt's backing store hands a frame over (MIT-SHM put, plain image put,
// copy from a server pixmap) are defined here, stamp the first call and pass
// it on to libxcb's own. Included once, by an executable that exports them
// (ENABLE_EXPORTS) or by a preloaded library, so the Qt platform plugin
// binds to these before libxcb's.
//
// The stamp is the monotonic clock, the process CPU (all threads), the
// peak resident memory at that call and the pixels the image covers;
// `firstImageSeen` is called with it once, on the thread that flushed.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

struct FirstImageStamp {
    long long monotonicNs;
    long long cpuNs;
    long long peakKb;  // VmHWM
    long long pixels;  // width x height of what was put
};

// Defined by the includer.
static void firstImageSeen(const struct FirstImageStamp* stamp);

static long long firstImageClock(clockid_t id) {
    struct timespec ts;
    clock_gettime(id, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

#ifndef FIRST_IMAGE_EVERY
// Read without stdio or allocation: this runs inside the flush.
static long long firstImagePeakKb(void) {
    char buf[4096];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return -1;
    buf[n] = 0;
    const char* at = strstr(buf, "VmHWM:");
    return at ? atoll(at + 6) : -1;
}
#endif

// With FIRST_IMAGE_EVERY defined every image is stamped, without the peak.
static void firstImageStamp(long long pixels) {
    struct FirstImageStamp s;
#ifdef FIRST_IMAGE_EVERY
    s.peakKb = -1;
#else
    static int done = 0;
    if (__atomic_exchange_n(&done, 1, __ATOMIC_SEQ_CST)) return;
    s.peakKb = firstImagePeakKb();
#endif
    s.monotonicNs = firstImageClock(CLOCK_MONOTONIC);
    s.cpuNs = firstImageClock(CLOCK_PROCESS_CPUTIME_ID);
    s.pixels = pixels;
    firstImageSeen(&s);
}

// libxcb's types, by value as its ABI has them; its headers for the SHM
// and image extensions need not be installed.
typedef struct {
    unsigned int sequence;
} FirstImageCookie;

// libxcb's own: the platform plugin and the libraries it needs are opened
// into a scope of their own, which RTLD_NEXT does not search, so the library
// already loaded is asked by name.
static void* firstImageNext(const char* name, const char* library) {
    void* f = dlsym(RTLD_NEXT, name);
    if (f) return f;
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? dlsym(handle, name) : NULL;
}

#define FIRST_IMAGE_NEXT(name, library) \
    static void* next;                  \
    if (!next) next = firstImageNext(name, library)

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) FirstImageCookie xcb_shm_put_image(
    void* c, uint32_t drawable, uint32_t gc, uint16_t total_width, uint16_t total_height, uint16_t src_x,
    uint16_t src_y, uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y, uint8_t depth,
    uint8_t format, uint8_t send_event, uint32_t shmseg, uint32_t offset) {
    FIRST_IMAGE_NEXT("xcb_shm_put_image", "libxcb-shm.so.0");
    firstImageStamp((long long)src_width * src_height);
    typedef FirstImageCookie (*Fn)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                   uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);
    return ((Fn)next)(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
                      dst_y, depth, format, send_event, shmseg, offset);
}

__attribute__((visibility("default"))) FirstImageCookie xcb_image_put(void* c, uint32_t draw, uint32_t gc,
                                                                      void* image, int16_t x, int16_t y,
                                                                      uint8_t left_pad) {
    FIRST_IMAGE_NEXT("xcb_image_put", "libxcb-image.so.0");
    // xcb_image_t begins with its width and height.
    const uint16_t* size = (const uint16_t*)image;
    firstImageStamp(size ? (long long)size[0] * size[1] : 0);
    typedef FirstImageCookie (*Fn)(void*, uint32_t, uint32_t, void*, int16_t, int16_t, uint8_t);
    return ((Fn)next)(c, draw, gc, image, x, y, left_pad);
}

__attribute__((visibility("default"))) FirstImageCookie xcb_copy_area(void* c, uint32_t src, uint32_t dst,
                                                                      uint32_t gc, int16_t src_x, int16_t src_y,
                                                                      int16_t dst_x, int16_t dst_y, uint16_t width,
                                                                      uint16_t height) {
    FIRST_IMAGE_NEXT("xcb_copy_area", "libxcb.so.1");
    firstImageStamp((long long)width * height);
    typedef FirstImageCookie (*Fn)(void*, uint32_t, uint32_t, uint32_t, int16_t, int16_t, int16_t, int16_t,
                                   uint16_t, uint16_t);
    return ((Fn)next)(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}

#ifdef __cplusplus
}
#endif
