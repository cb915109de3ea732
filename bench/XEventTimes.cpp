// Watches the X server from outside and prints, one line each, the moments that the question
// latency is measured between:
//   copy SERVER_MS LOCAL_US OWNER        CLIPBOARD got a new owner (XFixes, the server's time)
//   map SERVER_MS LOCAL_US FRAME CLIENT NAME
//                                        a top-level window was mapped; the server's time is
//                                        taken by a property change of our own window made
//                                        as the map is seen; CLIENT and NAME are those of the
//                                        named window inside the frame (0 and "-" if none)
//   unmap FRAME                          a top-level window was unmapped
//   reparent WINDOW LOCAL_US             a top-level window was put into a frame (the window
//                                        manager took it: its own part of the latency
//                                        begins before this, at the map request)
// LOCAL_US is this process's monotonic clock when the event was read. "ready" comes first,
// once everything is selected.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

long long LocalUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

Atom NetWmName = None;
Atom Utf8String = None;

std::string NameOf(Display* dpy, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, NetWmName, 0, 256, False, Utf8String, &type, &format, &count,
                           &after, &data) == Success &&
        data && count > 0)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(dpy, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    for (char& c : name)
        if (c == ' ' || c == '\n' || c == '\t')
            c = '_';
    return name;
}

// The first named window at or below `w`, breadth first, a few levels deep (a window
// manager's frame holds the client one or two levels down).
Window NamedClient(Display* dpy, Window w, std::string& name, int depth = 0) {
    name = NameOf(dpy, w);
    if (!name.empty())
        return w;
    if (depth >= 3)
        return None;
    Window rootRet = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &rootRet, &parent, &children, &n))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < n && found == None; ++i)
        found = NamedClient(dpy, children[i], name, depth + 1);
    if (children)
        XFree(children);
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0; // a window that went away while it was looked at
}

} // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x_event_times: no X display\n");
        return 1;
    }
    int fixesEvent = 0, fixesError = 0;
    if (!XFixesQueryExtension(dpy, &fixesEvent, &fixesError)) {
        std::fprintf(stderr, "x_event_times: no XFixes\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    NetWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Utf8String = XInternAtom(dpy, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(dpy);
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom stamp = XInternAtom(dpy, "X_EVENT_TIMES_STAMP", False);
    XFixesSelectSelectionInput(dpy, root, clipboard, XFixesSetSelectionOwnerNotifyMask);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    const Window own = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, own, PropertyChangeMask);
    XSync(dpy, False);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        const long long local = LocalUs();
        if (ev.type == fixesEvent + XFixesSelectionNotify) {
            const auto& sel = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
            std::printf("copy %lu %lld 0x%lx\n", static_cast<unsigned long>(sel.timestamp), local,
                        static_cast<unsigned long>(sel.owner));
        } else if (ev.type == MapNotify && ev.xmap.event == root) {
            // The server's time now: a property change of our own window comes back with it.
            XChangeProperty(dpy, own, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
            XEvent prop;
            XIfEvent(
                dpy, &prop,
                [](Display*, XEvent* e, XPointer w) -> Bool {
                    return e->type == PropertyNotify &&
                           e->xproperty.window == *reinterpret_cast<Window*>(w);
                },
                reinterpret_cast<XPointer>(const_cast<Window*>(&own)));
            std::string name;
            const Window client = NamedClient(dpy, ev.xmap.window, name);
            std::printf("map %lu %lld 0x%lx 0x%lx %s\n",
                        static_cast<unsigned long>(prop.xproperty.time), local,
                        static_cast<unsigned long>(ev.xmap.window),
                        static_cast<unsigned long>(client), name.empty() ? "-" : name.c_str());
        } else if (ev.type == ReparentNotify && ev.xreparent.event == root &&
                   ev.xreparent.parent != root) {
            std::printf("reparent 0x%lx %lld\n", static_cast<unsigned long>(ev.xreparent.window),
                        local);
        } else if (ev.type == UnmapNotify && ev.xunmap.event == root) {
            std::printf("unmap 0x%lx\n", static_cast<unsigned long>(ev.xunmap.window));
        }
        std::fflush(stdout);
    }
}
