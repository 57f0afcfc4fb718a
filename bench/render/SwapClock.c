/* A preloaded library that times a window build's frames from outside, the same way for any
 * build of the game (the one measured needs no log of its own): it wraps SDL_GL_SwapWindow and
 * writes, to the file named by DRILL_SWAP_CLOCK, the monotonic time of the first frame shown
 * and the interval of each of the next DRILL_SWAP_FRAMES frames (default 120), then ends the
 * process at once. The launcher takes the monotonic time before it starts the process, so the
 * difference is start to first frame, the dynamic loader and everything before main included.
 *
 *   cc -shared -fPIC -O2 -o swapclock.so bench/render/SwapClock.c -ldl
 *   DRILL_SWAP_CLOCK=out.txt LD_PRELOAD=./swapclock.so build/drill
 *
 * The file holds "first <ns>" then one "frame <ns>" line per interval. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static long long nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    static FILE* out = NULL;
    static long long last = 0;
    static int frames = -1;
    static int wanted = 120;
    if (!real) {
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* path = getenv("DRILL_SWAP_CLOCK");
        const char* count = getenv("DRILL_SWAP_FRAMES");
        if (path) out = fopen(path, "w");
        if (count) wanted = atoi(count);
    }
    real(window);
    const long long now = nowNs();
    if (!out) return;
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
