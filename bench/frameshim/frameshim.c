// Preloaded into a program under the X server's GL: each frame put on screen writes one line
// "<wall clock seconds> Frame rendered" to standard error before the swap.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
typedef void (*swap_fn)(void *, unsigned long);
void glXSwapBuffers(void *display, unsigned long drawable) {
    static swap_fn real;
    if (!real) real = (swap_fn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    fprintf(stderr, "%ld.%03ld Frame rendered\n", (long)t.tv_sec, t.tv_nsec / 1000000);
    real(display, drawable);
}
