// Times what reaches the screen of an X display, from outside the program that draws it.
// Every change the server makes to the screen (the DAMAGE extension on the root window) wakes
// it; it then reads the whole screen back (MIT-SHM) and keeps a sample of every 4th pixel of
// every 4th row. Nothing is read while nothing changes, so it costs the measured programs next
// to nothing between frames.
//
//   screenclock start [-q QUIET_MS] [-t TIMEOUT_MS] [-s SHOT.ppm] -- PROGRAM ARGS...
//       Starts PROGRAM (its clock starts just before the fork) and watches until nothing changed
//       for QUIET_MS (1500) after the screen has changed, then ends it. Prints
//       "first F content C frames N": F is the first picture that covers half the screen, C the
//       picture from which on the screen stays as it ends (within 2 % of the samples; a
//       picture that comes piece by piece is there when its last piece is). SHOT gets the
//       screen as it ended.
//   screenclock play -c X,Y -r X,Y,W,H [-k KEYSYM] [-h HOLD_MS] [-t TIMEOUT_MS] [-s SHOT.ppm]
//       Clicks at X,Y and waits until a moving picture (a fifth of the region's samples in
//       strong colour, which the dark pages around a video do not have) is in the region.
//       Prints "video V": milliseconds from the click to that picture. Then lets it play on for
//       HOLD_MS (0), presses KEYSYM (Escape) and waits until the colour is gone and nothing
//       changed for 500 ms.
//   screenclock quiet [-q QUIET_MS] [-t TIMEOUT_MS]
//       Waits until nothing changed on the screen for QUIET_MS.
//   screenclock shown [-q QUIET_MS] [-t TIMEOUT_MS]
//       Prints "watching" once it holds the screen as it is, then waits until a new picture covers
//       half of it (a window has come up), then as quiet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kStep = 4 };

static Display *dpy;
static Window root;
static XShmSegmentInfo shm;
static XImage *img;
static int width, height, sw, sh;
static Damage damage;
static int damageEvent;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

[[noreturn]] static void die(const char *what) {
    fprintf(stderr, "screenclock: %s\n", what);
    exit(2);
}

static void open_display(void) {
    dpy = XOpenDisplay(NULL);
    if (!dpy) die("no display");
    root = DefaultRootWindow(dpy);
    width = DisplayWidth(dpy, DefaultScreen(dpy));
    height = DisplayHeight(dpy, DefaultScreen(dpy));
    sw = width / kStep;
    sh = height / kStep;
    int error;
    if (!XDamageQueryExtension(dpy, &damageEvent, &error)) die("no DAMAGE extension");
    if (!XShmQueryExtension(dpy)) die("no MIT-SHM extension");
    img = XShmCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), DefaultDepth(dpy, DefaultScreen(dpy)),
                          ZPixmap, NULL, &shm, width, height);
    shm.shmid = shmget(IPC_PRIVATE, img->bytes_per_line * img->height, IPC_CREAT | 0600);
    shm.shmaddr = img->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, NULL);
    damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);
    XSync(dpy, False);
}

// Reads the screen back and keeps its sample in `out` (sw * sh pixels).
static void grab(uint32_t *out) {
    XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
    for (int y = 0; y < sh; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(img->data + size_t(y) * kStep * img->bytes_per_line);
        for (int x = 0; x < sw; ++x) out[y * sw + x] = row[x * kStep] & 0xffffff;
    }
}

static int differs(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8) {
        const int d = int((a >> s) & 255) - int((b >> s) & 255);
        if (d > 24 || d < -24) return 1;
    }
    return 0;
}

static double fraction_differing(const uint32_t *a, const uint32_t *b) {
    int n = 0;
    for (int i = 0; i < sw * sh; ++i) n += differs(a[i], b[i]);
    return double(n) / (sw * sh);
}

static int strong(uint32_t p) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    const int hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return hi - lo > 110 && hi > 150;
}

static double fraction_strong(const uint32_t *s, int rx, int ry, int rw, int rh) {
    int n = 0, all = 0;
    for (int y = ry / kStep; y < (ry + rh) / kStep && y < sh; ++y)
        for (int x = rx / kStep; x < (rx + rw) / kStep && x < sw; ++x) {
            n += strong(s[y * sw + x]);
            ++all;
        }
    return all ? double(n) / all : 0;
}

// Waits up to `ms` for the screen to change; returns 1 when it did (the damage is taken).
static int wait_change(double ms) {
    if (!XPending(dpy)) {
        XFlush(dpy);
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (poll(&p, 1, ms < 0 ? 0 : int(ms + 0.999)) <= 0) return 0;
    }
    int changed = 0;
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == damageEvent + XDamageNotify) changed = 1;
    }
    if (changed) XDamageSubtract(dpy, damage, None, None);
    return changed;
}

static void write_shot(const char *path) {
    if (!path) return;
    XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
    FILE *f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(img->data + size_t(y) * img->bytes_per_line);
        for (int x = 0; x < width; ++x) {
            const unsigned char px[3] = {static_cast<unsigned char>(row[x] >> 16), static_cast<unsigned char>(row[x] >> 8),
                                         static_cast<unsigned char>(row[x])};
            fwrite(px, 1, 3, f);
        }
    }
    fclose(f);
}

static void end_child(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

static int wait_quiet(double quiet, double timeout) {
    const double start = now();
    double last = start;
    while (now() - start < timeout) {
        if (wait_change(quiet - (now() - last))) last = now();
        else if (now() - last >= quiet) return 0;
    }
    return 1;
}

// Waits until a picture covers half of the screen as it is now, then until it is quiet.
static int wait_shown(double quiet, double timeout) {
    const size_t n = size_t(sw) * sh;
    auto *base = static_cast<uint32_t *>(malloc(n * 4));
    auto *s = static_cast<uint32_t *>(malloc(n * 4));
    if (!base || !s) die("out of memory");
    wait_change(0);
    grab(base);
    printf("watching\n");
    fflush(stdout);
    const double start = now();
    for (;;) {
        if (now() - start > timeout) return 1;
        if (!wait_change(timeout - (now() - start))) continue;
        grab(s);
        if (fraction_differing(s, base) >= 0.5) break;
    }
    return wait_quiet(quiet, timeout - (now() - start));
}

static int start(char **argv, double quiet, double timeout, const char *shot) {
    const size_t n = size_t(sw) * sh;
    auto *base = static_cast<uint32_t *>(malloc(n * 4));
    enum { kMax = 1000 };
    auto *frames = static_cast<uint32_t *>(malloc(n * 4 * kMax));
    auto *at = static_cast<double *>(malloc(sizeof(double) * kMax));
    if (!base || !frames || !at) die("out of memory");
    wait_change(0);
    grab(base);
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[0], argv);
        _exit(127);
    }
    setpgid(pid, pid);
    int count = 0, shown = 0;
    double last = t0;
    while (now() - t0 < timeout) {
        const double left = shown ? quiet - (now() - last) : timeout - (now() - t0);
        if (wait_change(left)) {
            last = now();
            if (count < kMax) {
                at[count] = last - t0;
                grab(frames + count * n);
                if (!shown && fraction_differing(frames + count * n, base) >= 0.5) shown = 1;
                ++count;
            }
        } else if (shown && now() - last >= quiet) {
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) die("the program ended before it settled");
    }
    write_shot(shot);
    end_child(pid);
    if (!shown) die("nothing covered the screen before the time-out");
    int first = -1, content = count - 1;
    for (int i = 0; i < count; ++i)
        if (fraction_differing(frames + i * n, base) >= 0.5) {
            first = i;
            break;
        }
    for (int i = count - 1; i >= first; --i) {
        if (fraction_differing(frames + i * n, frames + (count - 1) * n) > 0.02) break;
        content = i;
    }
    printf("first %.1f content %.1f frames %d\n", at[first], at[content], count);
    if (getenv("SCREENCLOCK_FRAMES")) {
        // Each change seen, on the wall clock the frame stamps of bench/frameshim use.
        struct timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        const double wall0 = wall.tv_sec * 1e3 + wall.tv_nsec / 1e6 - (now() - t0);
        for (int i = 0; i < count; ++i)
            fprintf(stderr, "%.3f seen, %.0f %% changed\n", (wall0 + at[i]) / 1e3, 100 * fraction_differing(frames + i * n, base));
    }
    // Waits until the window is gone from the screen, so the next start sees the bare screen.
    wait_quiet(300, 5000);
    return 0;
}

static int play(int cx, int cy, int rx, int ry, int rw, int rh, KeySym key, double hold, double timeout, const char *shot) {
    auto *s = static_cast<uint32_t *>(malloc(size_t(sw) * sh * 4));
    if (!s) die("out of memory");
    wait_change(0);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), cx, cy, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    const double t0 = now();
    double shown = -1;
    while (now() - t0 < timeout) {
        if (!wait_change(timeout - (now() - t0))) continue;
        const double t = now();
        grab(s);
        if (fraction_strong(s, rx, ry, rw, rh) >= 0.2) {
            shown = t - t0;
            break;
        }
    }
    if (shown < 0) die("no moving picture before the time-out");
    printf("video %.1f\n", shown);
    fflush(stdout);
    if (shot) {
        usleep(300000);
        write_shot(shot);
    }
    if (hold > 0) usleep(useconds_t(hold * 1000));
    const KeyCode code = XKeysymToKeycode(dpy, key);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
    const double t1 = now();
    while (now() - t1 < timeout) {
        wait_change(50);
        grab(s);
        if (fraction_strong(s, rx, ry, rw, rh) < 0.05) break;
    }
    wait_quiet(500, timeout);
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) die("usage: screenclock start|play|quiet ...");
    const char *mode = argv[1];
    double quiet = 1500, timeout = 30000, hold = 0;
    const char *shot = NULL;
    int cx = 0, cy = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    KeySym key = XK_Escape;
    int i = 2;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        if (i + 1 >= argc) die("an option lacks its value");
        const char *v = argv[++i];
        switch (argv[i - 1][1]) {
        case 'q': quiet = atof(v); break;
        case 't': timeout = atof(v); break;
        case 'h': hold = atof(v); break;
        case 's': shot = v; break;
        case 'c': if (sscanf(v, "%d,%d", &cx, &cy) != 2) die("-c X,Y"); break;
        case 'r': if (sscanf(v, "%d,%d,%d,%d", &rx, &ry, &rw, &rh) != 4) die("-r X,Y,W,H"); break;
        case 'k': key = XStringToKeysym(v); break;
        default: die("unknown option");
        }
    }
    open_display();
    if (!strcmp(mode, "start")) {
        if (i >= argc) die("start needs a program");
        return start(argv + i, quiet, timeout, shot);
    }
    if (!strcmp(mode, "play")) return play(cx, cy, rx, ry, rw, rh, key, hold, timeout, shot);
    if (!strcmp(mode, "quiet")) return wait_quiet(quiet, timeout);
    if (!strcmp(mode, "shown")) return wait_shown(quiet, timeout);
    die("unknown mode");
    return 2;
}
