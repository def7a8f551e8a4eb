/*
 * Works out how many pixels a Wayland window covers, and has the compositor show a buffer of that
 * many pixels at the window's size in points. Registry events enter through Global, which binds
 * what it knows; listeners then store each output's report and the surface's preferred scale, and
 * the size queries read those. Follow makes a viewport only where SDL does not follow the scale
 * itself. While the viewport is null, sizes come from SDL and Show does nothing. Follow needs the
 * globals dispatched first, since it uses the viewporter bound by then.
 */
#include "platform/display/wayland_scale.h"

#include <SDL.h>
#include <fractional-scale-v1-client.h>
#include <viewporter-client.h>
#include <wayland-client.h>
#include <xdg-output-unstable-v1-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

bool SdlFollowsWaylandScale() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    // The version is that of the library loaded at run time, not of the headers, so the answer can
    // differ between machines running one build.
    return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 28, 0);
}

// The logical size wins, being in points already. Without it the current mode is divided by the
// whole scale: 2560x1440 at 2 gives 1280x720. Null until either size has arrived.
std::optional<PointSize> OutputPoints(const OutputReport& output) {
    if (output.logicalWidth > 0 && output.logicalHeight > 0)
        return PointSize{output.logicalWidth, output.logicalHeight};
    if (output.modeWidth <= 0 || output.modeHeight <= 0) return std::nullopt;
    const int scale = std::max(1, output.wholeScale);
    return PointSize{output.modeWidth / scale, output.modeHeight / scale};
}

// The longer sides are compared, so rotation does not matter: a 3840x2160 mode shown as 1440x2560
// points gives 3840 / 2560 = 1.5. With no mode known, the whole scale stands in, at least 1.
double OutputScale(const OutputReport& output) {
    const std::optional<PointSize> points = OutputPoints(output);
    if (!points || output.modeWidth <= 0 || output.modeHeight <= 0)
        return std::max(1, output.wholeScale);
    // A transform of a quarter turn swaps the mode's sides, not the logical size's.
    return double(std::max(output.modeWidth, output.modeHeight)) /
           std::max(points->width, points->height);
}

// Halves round away from zero: 1001 points at 1.5 are 1501.5, so 1502 pixels.
int PixelsAtScale(int points, double scale) {
    return static_cast<int>(std::lround(points * scale));
}

namespace {

// The preferred scale's unit.
constexpr double fractionalUnit = 120.0;

// Its address is the data of its listeners, so it is kept behind a unique_ptr and stays put when
// the vector grows.
struct Output {
    std::uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    OutputReport report;
};

}  // namespace

struct WaylandScale::Objects {
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager = nullptr;
    zxdg_output_manager_v1* xdgManager = nullptr;
    // In the compositor's order, SDL's order of its displays.
    std::vector<std::unique_ptr<Output>> outputs;
    // Ours where SDL does not follow the scale: null otherwise.
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    double preferred = 0;  // the compositor's preferred scale for the surface, 0 until it says
    PointSize shownOn;     // the viewport's destination

    // Called both when an output appears and when the manager does, as either may be announced
    // first; the check on xdg keeps it to one object for an output.
    void Describe(Output* output) {
        if (xdgManager == nullptr || output->xdg != nullptr) return;
        output->xdg = zxdg_output_manager_v1_get_xdg_output(xdgManager, output->output);
        zxdg_output_v1_add_listener(output->xdg, &xdgListener, output);
    }
    // Destroys the proxies only; the caller then drops the record. Once they are gone, no event
    // can reach it.
    void Forget(Output* output) {
        if (output->xdg != nullptr) zxdg_output_v1_destroy(output->xdg);
        wl_output_destroy(output->output);
    }

    // Unused, but it must exist: libwayland aborts on an event whose listener entry is null.
    static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, const char*, const char*, std::int32_t) {}
    // An output may list modes it is not using; only the current one counts, and a later change
    // overwrites it.
    static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t) {
        if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
        OutputReport& report = static_cast<Output*>(data)->report;
        report.modeWidth = width;
        report.modeHeight = height;
    }
    static void Done(void*, wl_output*) {}
    static void Scale(void* data, wl_output*, std::int32_t factor) {
        static_cast<Output*>(data)->report.wholeScale = factor;
    }
    // Bound at version 2, which has no name nor description.
    static constexpr wl_output_listener outputListener{Geometry, Mode,    Done,
                                                       Scale,    nullptr, nullptr};

    static void LogicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
    static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
        OutputReport& report = static_cast<Output*>(data)->report;
        report.logicalWidth = width;
        report.logicalHeight = height;
    }
    static void XdgDone(void*, zxdg_output_v1*) {}
    static void Name(void*, zxdg_output_v1*, const char*) {}
    static void Description(void*, zxdg_output_v1*, const char*) {}
    static constexpr zxdg_output_v1_listener xdgListener{LogicalPosition, LogicalSize, XdgDone,
                                                         Name, Description};

    // The event carries 120ths: 180 becomes 1.5.
    static void Preferred(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
        static_cast<Objects*>(data)->preferred = scale / fractionalUnit;
    }
    static constexpr wp_fractional_scale_v1_listener fractionalListener{Preferred};
};

WaylandScale::WaylandScale() : objects(std::make_unique<Objects>()) {}

// Objects go before the managers that made them. The owner must do this while the event queue they
// belong to still exists, as WaylandPresenter does.
WaylandScale::~WaylandScale() {
    if (objects->fractional != nullptr) wp_fractional_scale_v1_destroy(objects->fractional);
    if (objects->viewport != nullptr) wp_viewport_destroy(objects->viewport);
    for (const std::unique_ptr<Output>& output : objects->outputs) objects->Forget(output.get());
    if (objects->xdgManager != nullptr) zxdg_output_manager_v1_destroy(objects->xdgManager);
    if (objects->fractionalManager != nullptr)
        wp_fractional_scale_manager_v1_destroy(objects->fractionalManager);
    if (objects->viewporter != nullptr) wp_viewporter_destroy(objects->viewporter);
}

void WaylandScale::Global(wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
    const auto bind = [registry, name](const wl_interface& kind, std::uint32_t wanted) {
        return wl_registry_bind(registry, name, &kind, wanted);
    };
    Objects& own = *objects;
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->name = name;
        // The lower of the two versions: binding above the advertised one is a protocol error, and
        // above 2 events would come that the listener has no entry for.
        output->output = static_cast<wl_output*>(bind(wl_output_interface, std::min(version, 2u)));
        wl_output_add_listener(output->output, &Objects::outputListener, output.get());
        own.Describe(output.get());
        own.outputs.push_back(std::move(output));
    } else if (own.xdgManager == nullptr &&
               std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        own.xdgManager = static_cast<zxdg_output_manager_v1*>(
            bind(zxdg_output_manager_v1_interface, std::min(version, 3u)));
        // Outputs announced before the manager get their logical size from here on.
        for (const std::unique_ptr<Output>& output : own.outputs) own.Describe(output.get());
    } else if (own.viewporter == nullptr &&
               std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        own.viewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    } else if (own.fractionalManager == nullptr &&
               std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        own.fractionalManager = static_cast<wp_fractional_scale_manager_v1*>(
            bind(wp_fractional_scale_manager_v1_interface, 1));
    }
}

void WaylandScale::GlobalRemove(std::uint32_t name) {
    std::vector<std::unique_ptr<Output>>& outputs = objects->outputs;
    // The name may be of another kind of global, which is ignored. Erasing an output moves the
    // later ones down an index.
    const auto gone =
        std::ranges::find(outputs, name, [](const auto& output) { return output->name; });
    if (gone == outputs.end()) return;
    objects->Forget(gone->get());
    outputs.erase(gone);
}

// To be called once for a surface, as a second viewport on it is a protocol error. Without the
// fractional manager, preferred stays 0 and SizeInPixels uses the output's scale.
void WaylandScale::Follow(wl_surface* surface) {
    Objects& own = *objects;
    // Without a viewport the buffer's pixels are the surface's points: the window stays at 1.
    if (SdlFollowsWaylandScale() || own.viewporter == nullptr) return;
    own.viewport = wp_viewporter_get_viewport(own.viewporter, surface);
    if (own.fractionalManager == nullptr) return;
    own.fractional =
        wp_fractional_scale_manager_v1_get_fractional_scale(own.fractionalManager, surface);
    wp_fractional_scale_v1_add_listener(own.fractional, &Objects::fractionalListener, &own);
}

void WaylandScale::SizeInPoints(SDL_Window* sdl, int& width, int& height) const {
    SDL_GetWindowSize(sdl, &width, &height);
    // SDL sizes a fullscreen window by its display's first size; the compositor by the output's.
    if (objects->viewport == nullptr || (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) == 0)
        return;
    if (const std::optional<PointSize> output = OutputSize(SDL_GetWindowDisplayIndex(sdl))) {
        width = output->width;
        height = output->height;
    }
}

void WaylandScale::SizeInPixels(SDL_Window* sdl, int& width, int& height) const {
    const Objects& own = *objects;
    if (own.viewport == nullptr) return SDL_GetWindowSizeInPixels(sdl, &width, &height);
    // The compositor's preferred scale comes first, then that of the output at SDL's display
    // index, then 1. At 1.25, 1280x720 points become 1600x900 pixels.
    double scale = own.preferred;
    if (scale <= 0) {
        const int display = SDL_GetWindowDisplayIndex(sdl);
        scale = display >= 0 && display < static_cast<int>(own.outputs.size())
                    ? OutputScale(own.outputs[display]->report)
                    : 1.0;
    }
    SizeInPoints(sdl, width, height);
    width = PixelsAtScale(width, scale);
    height = PixelsAtScale(height, scale);
}

// The destination takes effect with the surface's next commit, so this comes before it. It is sent
// only when changed, and never empty, which the protocol forbids.
void WaylandScale::Show(SDL_Window* sdl) {
    Objects& own = *objects;
    if (own.viewport == nullptr) return;
    PointSize points;
    SizeInPoints(sdl, points.width, points.height);
    if (points == own.shownOn || points.width <= 0 || points.height <= 0) return;
    own.shownOn = points;
    wp_viewport_set_destination(own.viewport, points.width, points.height);
}

std::optional<PointSize> WaylandScale::OutputSize(int display) const {
    const std::vector<std::unique_ptr<Output>>& outputs = objects->outputs;
    // SDL gives a negative index on failure, and its list may be longer than ours.
    if (display < 0 || display >= static_cast<int>(outputs.size())) return std::nullopt;
    return OutputPoints(outputs[display]->report);
}

}  // namespace platform
