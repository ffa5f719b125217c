// Starts a program and waits for its first top-level window with a given title to
// be mapped; prints the time from exec to that map and the program's peak resident
// memory and its process id. The program is ended by that id, never by name; with
// --settle it is left running that long after the map, to finish its first paint.
//   map_watch [--settle MS] TITLE_PREFIX PROGRAM [ARG...]  ->  "milliseconds kilobytes pid"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string windowTitle(Display* display, Window window)
{
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom property = XInternAtom(display, name, False);
        Atom type;
        int format;
        unsigned long count, left;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &left, &data) == Success &&
            data) {
            std::string title(reinterpret_cast<char*>(data), count);
            XFree(data);
            if (!title.empty())
                return title;
        }
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    int settleMs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        settleMs = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: map_watch [--settle MS] TITLE_PREFIX PROGRAM [ARG...]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map_watch: no display\n");
        return 1;
    }
    // Without a window manager every top-level window is a child of the root.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    long milliseconds = -1;
    while (milliseconds < 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        if (windowTitle(display, event.xmap.window).rfind(prefix, 0) == 0)
            milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    }
    if (settleMs > 0)
        usleep(static_cast<useconds_t>(settleMs) * 1000);
    kill(child, SIGTERM);
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("%ld %ld %d\n", milliseconds, usage.ru_maxrss, static_cast<int>(child));
    XCloseDisplay(display);
    return 0;
}
