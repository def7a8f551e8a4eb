#include "platform/display/x11_shared_put.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <bit>
#include <chrono>
#include <cstring>

namespace platform {

struct X11SharedPut::Server {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    GC gc = nullptr;
    int completionType = 0;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;  // the whole of the attached segment
};

namespace {

// A server that has not read a frame in this long is taken not to.
constexpr std::chrono::milliseconds answerWait(100);

// Xlib's handler is the process's own; the window thread is the only one talking to the server.
bool errorSeen = false;
int NoteError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// What request does, answered; false where the server answered with an error, which would
// otherwise end the process.
template <class Request>
bool Answered(Display* display, Request request) {
    XSync(display, False);
    errorSeen = false;
    const XErrorHandler previous = XSetErrorHandler(NoteError);
    request();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !errorSeen;
}

// A segment's id names memory on this machine only: another machine's server would map its own.
bool OnThisMachine(Display* display) {
    const char* name = DisplayString(display);
    return name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
}

bool TakesOurPixels(Display* display, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fourBytes = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24) fourBytes = formats[i].bits_per_pixel == 32;
    XFree(formats);
    const int ourOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return fourBytes && ImageByteOrder(display) == ourOrder;
}

Bool IsCompletionOf(Display*, XEvent* event, XPointer server) {
    const auto* of = reinterpret_cast<const X11SharedPut::Server*>(server);
    return event->type == of->completionType &&
           reinterpret_cast<const XShmCompletionEvent*>(event)->drawable == of->window;
}

// Until the server tells it has read the put, which it tells before its answer to the sync.
bool AwaitRead(X11SharedPut::Server& server) {
    XSync(server.display, False);
    const auto giveUp = std::chrono::steady_clock::now() + answerWait;
    XEvent event;
    while (!XCheckIfEvent(server.display, &event, IsCompletionOf,
                          reinterpret_cast<XPointer>(&server))) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(server.display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
        XEventsQueued(server.display, QueuedAfterReading);
    }
    return true;
}

}  // namespace

std::unique_ptr<X11SharedPut> X11SharedPut::For(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto server = std::make_unique<Server>();
    server->display = info.info.x11.display;
    server->window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!OnThisMachine(server->display) || !XShmQueryExtension(server->display) ||
        !XGetWindowAttributes(server->display, server->window, &attributes) ||
        !TakesOurPixels(server->display, attributes))
        return nullptr;
    server->visual = attributes.visual;
    server->completionType = XShmGetEventBase(server->display) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    server->gc = XCreateGC(server->display, server->window, GCGraphicsExposures, &values);
    return std::unique_ptr<X11SharedPut>(new X11SharedPut(std::move(server)));
}

X11SharedPut::X11SharedPut(std::unique_ptr<Server> server) : server(std::move(server)) {}

X11SharedPut::~X11SharedPut() {
    Detach();
    XFreeGC(server->display, server->gc);
    XFlush(server->display);
}

bool X11SharedPut::Put(const SharedPicture& picture, const PixelRect& part) {
    if (server->image == nullptr || server->segment.shmid != picture.segment) {
        Detach();
        if (!Attach(picture)) return false;
    }
    XShmPutImage(server->display, server->window, server->gc, server->image, part.left, part.top,
                 part.left, part.top, static_cast<unsigned>(part.right - part.left),
                 static_cast<unsigned>(part.bottom - part.top), True);
    return AwaitRead(*server);
}

bool X11SharedPut::Attach(const SharedPicture& picture) {
    server->segment.shmid = picture.segment;
    server->segment.shmaddr = reinterpret_cast<char*>(picture.picture.pixels);
    server->segment.readOnly = True;
    server->image = XShmCreateImage(
        server->display, server->visual, 24, ZPixmap, server->segment.shmaddr, &server->segment,
        static_cast<unsigned>(picture.picture.pitch), static_cast<unsigned>(picture.rows));
    if (server->image != nullptr && server->image->bytes_per_line == picture.picture.pitch * 4 &&
        Answered(server->display, [&] { XShmAttach(server->display, &server->segment); }))
        return true;
    if (server->image != nullptr) {
        server->image->data = nullptr;  // the bitmap's
        XDestroyImage(server->image);
        server->image = nullptr;
    }
    return false;
}

void X11SharedPut::Detach() {
    if (server->image == nullptr) return;
    XShmDetach(server->display, &server->segment);
    server->image->data = nullptr;  // the bitmap's
    XDestroyImage(server->image);
    server->image = nullptr;
}

}  // namespace platform
