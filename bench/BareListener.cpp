// The baseline of the question latency: the least a program can do to show something for a
// copy. It asks XFixes to report every new owner of CLIPBOARD and maps its one small window
// ("bare listener") at each report; a key pressed in that window withdraws it again, as an
// answer closes a question. Prints "ready" once it listens.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstring>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bare_listener: no X display\n");
        return 1;
    }
    int fixesEvent = 0, fixesError = 0;
    if (!XFixesQueryExtension(dpy, &fixesEvent, &fixesError)) {
        std::fprintf(stderr, "bare_listener: no XFixes\n");
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    XFixesSelectSelectionInput(dpy, root, clipboard, XFixesSetSelectionOwnerNotifyMask);

    const int screen = DefaultScreen(dpy);
    const Window win = XCreateSimpleWindow(dpy, root, 100, 100, 160, 40, 0, BlackPixel(dpy, screen),
                                           WhitePixel(dpy, screen));
    XStoreName(dpy, win, "bare listener");
    const char* name = "bare listener";
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False),
                    XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name),
                    static_cast<int>(std::strlen(name)));
    XSelectInput(dpy, win, KeyPressMask | StructureNotifyMask);
    std::printf("ready\n");
    std::fflush(stdout);

    bool mapped = false;
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == fixesEvent + XFixesSelectionNotify) {
            const auto& sel = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
            if (sel.owner != None && !mapped) {
                XMapWindow(dpy, win);
                XFlush(dpy);
                mapped = true;
            }
        } else if (ev.type == KeyPress && mapped) {
            XWithdrawWindow(dpy, win, screen);
            XFlush(dpy);
            mapped = false;
        }
    }
}
