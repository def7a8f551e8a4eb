// On Wayland, where SDL has no window surface: every frame enlarged on the CPU, as onto a window
// surface, into shared-memory buffers of our own attached to SDL's surface of the window, and only
// what changed sent as damage (buffer_ring.h says which buffer and what). No frame goes through
// GL (which SDL loads for every Wayland window all the same), so the cost is that of the pixels
// that change, as on X.
//
// libwayland: the shm global and the buffers live on an event queue of our own, read here with the
// library's prepare/read/dispatch sequence for a queue, so SDL's queue and ours never dispatch each
// other's events. SDL's surface is only ever asked for an attach, damage and commit here, on the
// window thread, where SDL makes its own calls on it (SDL 2 adds damage of the whole surface at
// every frame callback of its own, whatever we send). The buffer is the size of the window's
// pixels, whose scale SDL or we follow (wayland_scale.h), shown one to one at any scale, whole or
// fractional.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/back_buffer_stores.h"
#include "platform/display/buffer_ring.h"
#include "platform/display/presenter.h"
#include "platform/display/wayland_scale.h"
#include "platform/display/window_pixels.h"
#include "platform/system/little_endian.h"
#include "platform/system/shared_memory.h"

namespace platform {

namespace {

class ShmBuffer final : public RingBuffer {
  public:
    // Null, with errno set, where the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height, BufferRing* ring) {
        const std::size_t bytes = std::size_t(width) * height * 4;
        const int fd = memfd_create("vantorbel-frame", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        void* memory = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            const int error = errno;
            close(fd);
            errno = error;
            return nullptr;
        }
        // libwayland sends a copy of the descriptor; the pool lives on in the buffer.
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        wl_buffer* buffer =
            wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        return std::unique_ptr<ShmBuffer>(
            new ShmBuffer(buffer, static_cast<std::uint32_t*>(memory), width, height, ring));
    }
    ~ShmBuffer() override {
        wl_buffer_destroy(buffer);
        munmap(pixels, std::size_t(width) * height * 4);
    }
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    PixelArea Area() const override { return {pixels, width, height, width}; }
    wl_buffer* Buffer() const { return buffer; }

  private:
    ShmBuffer(wl_buffer* buffer, std::uint32_t* pixels, int width, int height, BufferRing* ring)
        : buffer(buffer), pixels(pixels), width(width), height(height), ring(ring) {
        wl_buffer_add_listener(buffer, &listener, this);
    }
    // May drop this buffer: nothing of it is used after.
    static void Release(void* data, wl_buffer*) {
        auto* self = static_cast<ShmBuffer*>(data);
        self->ring->Released(self);
    }
    static constexpr wl_buffer_listener listener{Release};

    wl_buffer* buffer;  // XRGB8888: the bitmaps' 0x00RRGGBB as a little-endian word
    std::uint32_t* pixels;
    int width, height;
    BufferRing* ring;
};

// Buffers over the back buffer's memories (window_pixels.h's SharedBackBuffer), shown at 1 one to
// one, the client area their top-left part; a memory's buffer is made the first time it is shown.
// Releases are kept until the next present tells the window's pixels, under their lock.
class BackBufferBuffers {
  public:
    BackBufferBuffers() = default;
    ~BackBufferBuffers() { Drop(); }
    BackBufferBuffers(const BackBufferBuffers&) = delete;
    BackBufferBuffers& operator=(const BackBufferBuffers&) = delete;

    wl_buffer* For(wl_shm* shm, const SharedPicture& shared) {
        const PixelArea& picture = shared.picture;
        const std::uint64_t serial = shared.memory->Serial();
        for (auto made = buffers.begin(); made != buffers.end(); ++made) {
            if ((*made)->serial != serial) continue;
            if ((*made)->width == picture.width && (*made)->height == picture.height) {
                (*made)->used = ++uses;
                return (*made)->buffer;
            }
            // Of another size: the one of this size, sent next, is released in its place.
            buffers.erase(made);
            break;
        }
        const std::size_t bytes = shared.memory->Size();
        if (bytes > INT32_MAX || picture.pitch > INT32_MAX / 4) return nullptr;
        // Of more than the memories there are, the one shown longest ago is of one gone: a live
        // one is shown every few frames.
        if (buffers.size() > BackBufferStores::maxStores)
            buffers.erase(
                std::min_element(buffers.begin(), buffers.end(),
                                 [](const auto& a, const auto& b) { return a->used < b->used; }));
        wl_shm_pool* pool =
            wl_shm_create_pool(shm, shared.memory->Descriptor(), static_cast<std::int32_t>(bytes));
        auto made = std::make_unique<Made>();
        made->buffer = wl_shm_pool_create_buffer(pool, 0, picture.width, picture.height,
                                                 static_cast<std::int32_t>(picture.pitch * 4),
                                                 WL_SHM_FORMAT_XRGB8888);
        made->serial = serial;
        made->width = picture.width;
        made->height = picture.height;
        made->of = this;
        made->used = ++uses;
        wl_shm_pool_destroy(pool);
        wl_buffer_add_listener(made->buffer, &listener, made.get());
        buffers.push_back(std::move(made));
        return buffers.back()->buffer;
    }
    // The serials of the memories released since the last call.
    std::vector<std::uint64_t> TakeReleased() { return std::exchange(released, {}); }
    void Drop() { buffers.clear(); }

    bool current = false;  // the surface shows one of them, all of it

  private:
    struct Made {
        Made() = default;
        Made(const Made&) = delete;
        Made& operator=(const Made&) = delete;
        ~Made() { wl_buffer_destroy(buffer); }
        wl_buffer* buffer = nullptr;
        std::uint64_t serial = 0;
        int width = 0, height = 0;
        BackBufferBuffers* of = nullptr;
        std::uint64_t used = 0;  // when last shown, by `uses`
    };
    static void Release(void* data, wl_buffer*) {
        const auto* made = static_cast<Made*>(data);
        made->of->released.push_back(made->serial);
    }
    static constexpr wl_buffer_listener listener{Release};

    std::vector<std::unique_ptr<Made>> buffers;
    std::uint64_t uses = 0;
    std::vector<std::uint64_t> released;
};

class WaylandPresenter final : public Presenter {
  public:
    WaylandPresenter(wl_display* display, wl_surface* surface)
        : display(display), surface(surface), queue(wl_display_create_queue(display)) {
        auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
        registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_registry_add_listener(registry, &registryListener, this);
        wl_display_roundtrip_queue(display, queue);
        scale->Follow(surface);
        wl_display_roundtrip_queue(display, queue);  // what the outputs tell of themselves
    }
    ~WaylandPresenter() override {
        ring.reset();  // the buffers before their shm and queue
        backBuffer.Drop();
        if (shm != nullptr) wl_shm_destroy(shm);
        scale.reset();
        wl_registry_destroy(registry);
        wl_display_flush(display);
        wl_event_queue_destroy(queue);
    }
    WaylandPresenter(const WaylandPresenter&) = delete;
    WaylandPresenter& operator=(const WaylandPresenter&) = delete;

    bool HasShm() const { return shm != nullptr; }

    void SizeInPoints(SDL_Window* sdl, int& width, int& height) const override {
        scale->SizeInPoints(sdl, width, height);
    }
    void SizeInPixels(SDL_Window* sdl, int& width, int& height) const override {
        scale->SizeInPixels(sdl, width, height);
    }
    std::optional<PointSize> DisplaySize(int display) const override {
        return scale->OutputSize(display);
    }
    bool TakeRescaled(SDL_Window* sdl) override {
        if (!DispatchOwnEvents()) return false;
        Scaled now;
        SizeInPixels(sdl, now.pixels.width, now.pixels.height);
        now.display = DisplaySize(SDL_GetWindowDisplayIndex(sdl));
        return std::exchange(scaled, now) != now;
    }

    void Present(const PresentTarget& target) override {
        if (ring->Failed()) return;
        // A hidden window's surface has no role to show a buffer in; what it showed is gone.
        if ((SDL_GetWindowFlags(target.sdl) & SDL_WINDOW_HIDDEN) != 0) {
            ring->Forget();
            backBuffer.current = false;
            return;
        }
        if (!DispatchOwnEvents()) return;
        int width = 0, height = 0;
        SizeInPixels(target.sdl, width, height);
        if (width <= 0 || height <= 0) return;
        Place(target.layout, width, height);
        std::optional<BufferRing::Frame> frame;
        {
            // Drawn straight from the window's picture, which the lock holds still.
            WindowPixelsLock lock(target.pixels);
            for (const std::uint64_t serial : backBuffer.TakeReleased())
                lock->SharedReleased(serial);
            if (ShowBackBuffer(lock, target, width, height)) return;
            ring->Changed(lock->TakeChanged());
            const PixelView picture = lock->Picture();
            if (picture.width <= 0 || picture.height <= 0) return;
            frame = ring->Draw(picture, Placement(), width, height);
        }
        if (ring->Failed())
            return Fail(std::string("no memory for a frame: ") + std::strerror(made));
        if (ring->Behind()) StayDue();
        if (!frame) return;
        ToXrgb8888(static_cast<ShmBuffer*>(frame->buffer)->Area(), frame->drawn);
        const PixelRect& damage = frame->damage;
        scale->Show(target.sdl);
        wl_surface_attach(surface, static_cast<ShmBuffer*>(frame->buffer)->Buffer(), 0, 0);
        Damage(damage);
        wl_surface_commit(surface);
        wl_display_flush(display);
        backBuffer.current = false;
    }

  private:
    // At 1, one to one, where the pixels are XRGB8888 as they are (a little-endian machine): the
    // compositor is sent the back buffer's memory itself, which the game then does not write
    // until it is released. Whether it was shown so.
    bool ShowBackBuffer(WindowPixelsLock& lock, const PresentTarget& target, int width,
                        int height) {
        if (std::endian::native != std::endian::little || target.layout.Enlarges()) return false;
        const std::optional<SharedPicture> shared = lock->SharedBackBuffer();
        if (!shared || shared->picture.width != width || shared->picture.height != height)
            return false;
        wl_buffer* buffer = backBuffer.For(shm, *shared);
        if (buffer == nullptr) return false;
        PixelRect part = lock->TakeChangedShared();
        ring->Changed(part);
        if (!backBuffer.current) part = WholeArea(width, height);
        if (part.IsEmpty()) return true;
        scale->Show(target.sdl);
        wl_surface_attach(surface, buffer, 0, 0);
        Damage(part);
        wl_surface_commit(surface);
        wl_display_flush(display);
        lock->SharedHeld();
        backBuffer.current = true;
        ring->Forget();
        return true;
    }

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<WaylandPresenter*>(data);
        if (self->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
            self->shm =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        else
            self->scale->Global(registry, name, interface, version);
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        static_cast<WaylandPresenter*>(data)->scale->GlobalRemove(name);
    }
    static constexpr wl_registry_listener registryListener{Global, GlobalRemove};

    void Damage(const PixelRect& damage) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
            WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
            wl_surface_damage_buffer(surface, damage.left, damage.top, damage.right - damage.left,
                                     damage.bottom - damage.top);
        else  // in the surface's own units, which only the whole is sure to cover
            wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }

    // Releases that came in, without waiting for any. False once the connection has failed: the
    // queue then keeps its events, and nothing more is read or sent (the window reports it).
    bool DispatchOwnEvents() {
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

    // XRGB8888 is defined by its bytes, blue first: what was drawn of a buffer in the bitmaps'
    // format is rewritten so (black, the rest of a buffer, reads the same either way).
    static void ToXrgb8888(const PixelArea& area, const PixelRect& part) {
        if (part.IsEmpty()) return;
        for (int y = part.top; y < part.bottom; ++y)
            ToLittleEndianWords(area.pixels + y * area.pitch + part.left,
                                std::size_t(part.right - part.left));
    }

    wl_display* display;
    wl_surface* surface;  // SDL's
    wl_event_queue* queue;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    std::unique_ptr<WaylandScale> scale = std::make_unique<WaylandScale>();
    // The window's pixels and its display's size, as TakeRescaled last found them.
    struct Scaled {
        PointSize pixels;
        std::optional<PointSize> display;
        bool operator==(const Scaled&) const = default;
    } scaled;
    int made = 0;  // errno of the last buffer that could not be made
    BackBufferBuffers backBuffer;
    std::unique_ptr<BufferRing> ring = std::make_unique<BufferRing>([this](int width, int height) {
        std::unique_ptr<RingBuffer> buffer = ShmBuffer::Make(shm, width, height, ring.get());
        if (buffer == nullptr) made = errno;
        return buffer;
    });
};

}  // namespace

std::unique_ptr<Presenter> MakeWaylandPresenter(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    auto presenter = std::make_unique<WaylandPresenter>(info.info.wl.display, info.info.wl.surface);
    if (!presenter->HasShm()) return nullptr;
    return presenter;
}

}  // namespace platform
