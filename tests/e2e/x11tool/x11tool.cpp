// Small X11 helper for the end-to-end tests, doing what a user's desktop does to the game window:
//   x11tool spy           prints "<window> <caption>" for every caption (_NET_WM_NAME) a top-level
//                         window created from now on gets, one line each, as it happens
//   x11tool close WINDOW  asks the window to close as a window manager's close button does
//                         (WM_DELETE_WINDOW), rather than destroying it
//   x11tool shot X Y WIDTH HEIGHT FILE
//                         writes that part of the screen, as the user sees it, as a binary PPM
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Atom Intern(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

void PrintCaption(Display* display, Window window, Atom netWmName, Atom utf8) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && type == utf8) {
        std::printf("0x%lx %.*s\n", window, static_cast<int>(count), reinterpret_cast<char*>(data));
        std::fflush(stdout);
    }
    if (data != nullptr) XFree(data);
}

int Spy(Display* display) {
    const Atom netWmName = Intern(display, "_NET_WM_NAME");
    const Atom utf8 = Intern(display, "UTF8_STRING");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, PropertyChangeMask);
            XSync(display, False);
            PrintCaption(display, window, netWmName, utf8);  // set before we were listening
        } else if (event.type == PropertyNotify && event.xproperty.atom == netWmName &&
                   event.xproperty.state == PropertyNewValue) {
            PrintCaption(display, event.xproperty.window, netWmName, utf8);
        }
    }
}

int Close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(display, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern(display, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int LowestBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// One channel as 8 bits: the top 8 of a deeper channel, so that a picture drawn at 8 bits a
// channel reads back the same at depth 30; a shallower one spread over 0 to 255.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    const int shift = LowestBit(mask);
    const unsigned long level = (pixel & mask) >> shift, top = mask >> shift;
    int bits = 0;
    while ((top >> bits) != 0) ++bits;
    if (bits >= 8) return static_cast<std::uint8_t>(level >> (bits - 8));
    return static_cast<std::uint8_t>(top == 0 ? 0 : level * 255 / top);
}

int Shot(Display* display, int x, int y, unsigned width, unsigned height, const char* path) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "x11tool: cannot read %ux%u+%d+%d of the screen\n", width, height, x,
                     y);
        return 1;
    }
    const unsigned long masks[] = {image->red_mask, image->green_mask, image->blue_mask};
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            const unsigned long pixel =
                XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
            for (const unsigned long mask : masks) {
                bytes += static_cast<char>(Channel(pixel, mask));
            }
        }
    }
    XDestroyImage(image);
    std::FILE* file = std::fopen(path, "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11tool: cannot open the display\n");
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "spy") == 0) return Spy(display);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return Close(display, std::strtoul(argv[2], nullptr, 0));
    if (argc == 7 && std::strcmp(argv[1], "shot") == 0) {
        return Shot(display, std::atoi(argv[2]), std::atoi(argv[3]),
                    static_cast<unsigned>(std::atoi(argv[4])),
                    static_cast<unsigned>(std::atoi(argv[5])), argv[6]);
    }
    std::fprintf(stderr, "usage: x11tool spy | x11tool close WINDOW | x11tool shot X Y W H FILE\n");
    return 2;
}
