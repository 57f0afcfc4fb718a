/* A preloaded library that times a window build's frames from outside, the same way for any
 * build of the game (the one measured needs no log of its own): it wraps SDL_GL_SwapWindow and
 * writes, to the file named by DRILL_SWAP_CLOCK, the monotonic time of the first frame shown
 * and the interval of each of the next DRILL_SWAP_FRAMES frames (default 120), then ends the
 * process at once. The launcher takes the monotonic time before it starts the process, so the
 * difference is start to first frame, the dynamic loader and everything before main included.
 * It also wraps SDL_GL_CreateContext, to count the GL contexts made and the samples each asked
 * for.
 *
 *   cc -shared -fPIC -O2 -o swapclock.so bench/render/SwapClock.c -ldl
 *   DRILL_SWAP_CLOCK=out.txt LD_PRELOAD=./swapclock.so build/drill
 *
 * The file holds one "context <samples>" line per context made, "first <ns>", then one
 * "frame <ns>" line per interval. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);
typedef void* (*CreateContextFn)(void*);
typedef int (*GetAttributeFn)(int, int*);

enum { kMultisampleSamples = 14 }; /* SDL_GL_MULTISAMPLESAMPLES in SDL2's SDL_GLattr */

static FILE* out = NULL;

static long long nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static FILE* output(void) {
    static int opened = 0;
    if (!opened) {
        opened = 1;
        const char* path = getenv("DRILL_SWAP_CLOCK");
        if (path) out = fopen(path, "w");
    }
    return out;
}

void* SDL_GL_CreateContext(void* window) {
    static CreateContextFn real = NULL;
    static GetAttributeFn attribute = NULL;
    if (!real) {
        real = (CreateContextFn)dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
        attribute = (GetAttributeFn)dlsym(RTLD_NEXT, "SDL_GL_GetAttribute");
    }
    int samples = -1;
    if (attribute) attribute(kMultisampleSamples, &samples);
    void* context = real(window);
    if (output() && context) fprintf(out, "context %d\n", samples);
    return context;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    static long long last = 0;
    static int frames = -1;
    static int wanted = 120;
    if (!real) {
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* count = getenv("DRILL_SWAP_FRAMES");
        if (count) wanted = atoi(count);
    }
    real(window);
    const long long now = nowNs();
    if (!output()) return;
    if (frames < 0)
        fprintf(out, "first %lld\n", now);
    else
        fprintf(out, "frame %lld\n", now - last);
    last = now;
    if (++frames >= wanted) {
        fclose(out);
        _exit(0);
    }
}
