/*
 * Shows frames in an X11 window straight from the shared memory that holds them, so no pixels
 * travel over the connection. For gives an object only after the server and the window pass its
 * checks. Put then has the server map the picture's memory, unless it is the one mapped already,
 * asks for the copy and blocks until the server reports it read or the wait runs out. One memory
 * is mapped at a time, and the state the methods share sits in Server.
 */
#include "platform/display/x11_shared_put.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <poll.h>
#include <xcb/shm.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/system/shared_memory.h"

namespace platform {

// Must stay at one address while an image exists, as the image keeps a pointer to segment. The
// display is SDL's, so it is not closed here.
struct X11SharedPut::Server {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;  // the same, for the requests Xlib lacks
    Window window = 0;
    Visual* visual = nullptr;
    GC gc = nullptr;
    int completionType = 0;
    std::uint64_t attached = 0;  // the serial of the memory the server maps, 0 for none
    XShmSegmentInfo segment{};
    XImage* image = nullptr;  // over the whole of that memory
};

namespace {

// A server that has not read a frame in this long is taken not to.
constexpr std::chrono::milliseconds answerWait(100);

bool TakesOurPixels(Display* display, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fourBytes = false;
    // Depth 24 does not settle the storage: a server may pack such pixels into 24 bits or pad them
    // to 32, and only the padded form fits.
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24) fourBytes = formats[i].bits_per_pixel == 32;
    XFree(formats);
    const int ourOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return fourBytes && ImageByteOrder(display) == ourOrder;
}

// Memory by descriptor came with MIT-SHM 1.2.
bool TakesDescriptors(xcb_connection_t* connection) {
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const bool takes =
        version != nullptr && (version->major_version > 1 ||
                               (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return takes;
}

// XCheckIfEvent removes only an event this accepts, so SDL's own events stay queued. It runs
// inside Xlib and must not call Xlib itself.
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
        // Rounded up, so that 0.4 ms left polls for 1 ms instead of spinning on a timeout of 0.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(server.display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
        // poll only tells that bytes have come; this moves them into Xlib's queue, where the next
        // check looks.
        XEventsQueued(server.display, QueuedAfterReading);
    }
    return true;
}

}  // namespace

std::unique_ptr<X11SharedPut> X11SharedPut::For(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    // SDL fills info only for a caller that states the version it was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto server = std::make_unique<Server>();
    server->display = info.info.x11.display;
    server->connection = XGetXCBConnection(server->display);
    server->window = info.info.x11.window;
    XWindowAttributes attributes;
    // The extension is asked for first, because xcb shuts down the whole connection, here SDL's,
    // when a request needs an extension the server lacks.
    if (!XShmQueryExtension(server->display) || !TakesDescriptors(server->connection) ||
        !XGetWindowAttributes(server->display, server->window, &attributes) ||
        !TakesOurPixels(server->display, attributes))
        return nullptr;
    server->visual = attributes.visual;
    // The server assigns extension event numbers at run time, so the type is known only from its
    // base.
    server->completionType = XShmGetEventBase(server->display) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    // Made last, so that the early returns have no GC to free.
    server->gc = XCreateGC(server->display, server->window, GCGraphicsExposures, &values);
    return std::unique_ptr<X11SharedPut>(new X11SharedPut(std::move(server)));
}

X11SharedPut::X11SharedPut(std::unique_ptr<Server> server) : server(std::move(server)) {}

X11SharedPut::~X11SharedPut() {
    Detach();
    XFreeGC(server->display, server->gc);
    // Sends the detach and the free now, as nothing here may use the connection again.
    XFlush(server->display);
}

bool X11SharedPut::Put(const SharedPicture& picture, const PixelRect& part) {
    // Serials are compared rather than addresses, since new memory may be mapped where old memory
    // was.
    if (server->attached != picture.memory->Serial()) {
        Detach();
        if (!Attach(picture)) return false;
    }
    // The final True asks for the completion event AwaitRead waits on. right and bottom are
    // exclusive: left 10 and right 30 make a width of 20.
    XShmPutImage(server->display, server->window, server->gc, server->image, part.left, part.top,
                 part.left, part.top, static_cast<unsigned>(part.right - part.left),
                 static_cast<unsigned>(part.bottom - part.top), True);
    return AwaitRead(*server);
}

bool X11SharedPut::Attach(const SharedPicture& picture) {
    const SharedMemory& memory = *picture.memory;
    // The request takes the descriptor it is given, and closes it.
    const int sent = fcntl(memory.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (sent < 0) return false;
    server->segment = {};
    server->segment.shmid = -1;
    server->segment.shmseg = xcb_generate_id(server->connection);
    server->segment.shmaddr = static_cast<char*>(memory.Address());
    server->segment.readOnly = True;
    // The checked request waits for the server's verdict and returns a refusal here, instead of
    // leaving it to Xlib's error handler.
    xcb_generic_error_t* error = xcb_request_check(
        server->connection,
        xcb_shm_attach_fd_checked(server->connection, server->segment.shmseg, sent, 1));
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    server->image = XShmCreateImage(
        server->display, server->visual, 24, ZPixmap, server->segment.shmaddr, &server->segment,
        static_cast<unsigned>(picture.picture.pitch), static_cast<unsigned>(picture.rows));
    // Set before the image is checked, so that the Detach below also undoes the server's mapping.
    server->attached = memory.Serial();
    // pitch counts pixels and bytes_per_line bytes: a pitch of 640 must give 2560, or rows would
    // be read askew.
    if (server->image != nullptr && server->image->bytes_per_line == picture.picture.pitch * 4)
        return true;
    Detach();
    return false;
}

void X11SharedPut::Detach() {
    if (server->attached == 0) return;
    XShmDetach(server->display, &server->segment);
    if (server->image != nullptr) {
        server->image->data = nullptr;  // the bitmap's
        XDestroyImage(server->image);
        server->image = nullptr;
    }
    server->attached = 0;
}

}  // namespace platform
