// SPDX-License-Identifier: GPL-3.0-or-later
// close-window <window-id>: asks a window to close the way a window manager's
// close button does, by sending it WM_DELETE_WINDOW. Unlike destroying the
// window (xdotool windowclose), this lets the program run its own close
// handling and end normally. Exits 1 when the window cannot be asked.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool TakesDeleteRequests(Display* display, Window window, Atom deleteWindow) {
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

void SendDeleteRequest(Display* display, Window window, Atom wmProtocols, Atom deleteWindow) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close-window <window-id>\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close-window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);  // a window that is already gone is reported below
    const Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!TakesDeleteRequests(display, window, deleteWindow)) {
        std::fprintf(stderr, "close-window: window %s does not take close requests\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    SendDeleteRequest(display, window, wmProtocols, deleteWindow);
    XCloseDisplay(display);
    return 0;
}
