// The shm global and the buffers live on an event queue of our own, read with libwayland's
// prepare/read/dispatch sequence for a queue, so that SDL's queue and ours never dispatch each
// other's events; SDL's surface is only asked for an attach, damage and commit, on the thread
// that pumps SDL's events.
#include "wayland_floor.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t maxBuffers = 3;

}  // namespace

// Black where nothing was drawn yet: a new memfd reads as zeros.
struct WaylandFloor::Buffer {
    static std::unique_ptr<Buffer> Make(wl_shm* shm, int width, int height) {
        const std::size_t bytes = std::size_t(width) * height * 4;
        const int fd = memfd_create("minimal-frame", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        void* memory = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        auto made = std::make_unique<Buffer>();
        made->buffer =
            wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        made->pixels = static_cast<std::uint32_t*>(memory);
        made->width = width;
        made->height = height;
        wl_buffer_add_listener(made->buffer, &listener, made.get());
        return made;
    }
    ~Buffer() {
        wl_buffer_destroy(buffer);
        munmap(pixels, std::size_t(width) * height * 4);
    }

    static void Release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; }
    static constexpr wl_buffer_listener listener{Release};

    wl_buffer* buffer = nullptr;  // XRGB8888: the frame's 0x00RRGGBB as a little-endian word
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool held = false;   // the compositor's until it releases it
    bool shown = false;  // sent before: all but the playfield is as on the screen
};

namespace {

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto** shm = static_cast<wl_shm**>(data);
    if (*shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener registryListener{Global, GlobalRemove};

}  // namespace

std::unique_ptr<WaylandFloor> WaylandFloor::Make(SDL_Window* window, const Geometry& geometry) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    std::unique_ptr<WaylandFloor> floor(
        new WaylandFloor(window, info.info.wl.display, info.info.wl.surface, geometry));
    if (floor->shm == nullptr) return nullptr;
    return floor;
}

WaylandFloor::WaylandFloor(SDL_Window* window, wl_display* display, wl_surface* surface,
                           const Geometry& geometry)
    : window(window),
      display(display),
      surface(surface),
      geometry(geometry),
      queue(wl_display_create_queue(display)) {
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &registryListener, &shm);
    wl_display_roundtrip_queue(display, queue);
}

WaylandFloor::~WaylandFloor() {
    buffers.clear();
    if (shm != nullptr) wl_shm_destroy(shm);
    wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
}

// Releases that came in, without waiting for any; false once the connection has failed.
bool WaylandFloor::DispatchOwnEvents() {
    while (wl_display_prepare_read_queue(display, queue) != 0)
        if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    return wl_display_dispatch_queue_pending(display, queue) >= 0;
}

// A buffer of that size the compositor does not read, made while fewer than maxBuffers live;
// free buffers of another size go.
WaylandFloor::Buffer* WaylandFloor::FreeBuffer(int width, int height) {
    std::erase_if(buffers, [&](const std::unique_ptr<Buffer>& buffer) {
        return !buffer->held && (buffer->width != width || buffer->height != height);
    });
    for (const std::unique_ptr<Buffer>& buffer : buffers)
        if (!buffer->held) return buffer.get();
    if (buffers.size() >= maxBuffers) return nullptr;
    std::unique_ptr<Buffer> made = Buffer::Make(shm, width, height);
    if (made == nullptr) return nullptr;
    return buffers.emplace_back(std::move(made)).get();
}

void WaylandFloor::Show(const std::vector<std::uint32_t>& frame) {
    if (!DispatchOwnEvents()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    Buffer* buffer = FreeBuffer(width, height);
    if (buffer == nullptr) return;
    const Geometry& g = geometry;
    const int factor = std::max(1, std::min(width / g.clientWidth, height / g.clientHeight));
    const int left = std::max(0, (width - g.clientWidth * factor) / 2);
    const int top = std::max(0, (height - g.clientHeight * factor) / 2);
    const int columns = std::min(g.frameWidth, (width - left) / factor);
    const int rows = std::min(g.playfieldHeight, (height - top) / factor);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* in = &frame[std::size_t(y + g.hiddenRows) * g.frameWidth];
        std::uint32_t* first = buffer->pixels + std::size_t(top + y * factor) * width + left;
        if (factor == 1) {
            std::memcpy(first, in, std::size_t(columns) * 4);
            continue;
        }
        for (int x = 0; x < columns; ++x) std::fill_n(first + x * factor, factor, in[x]);
        for (int i = 1; i < factor; ++i)
            std::memcpy(first + std::size_t(i) * width, first, std::size_t(columns) * factor * 4);
    }
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    const bool damageBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
                              WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    if (!buffer->shown || !damageBuffer)
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    else
        wl_surface_damage_buffer(surface, left, top, columns * factor, rows * factor);
    wl_surface_commit(surface);
    wl_display_flush(display);
    buffer->held = buffer->shown = true;
}
