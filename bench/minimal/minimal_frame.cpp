// The least a frame of play can cost on the game's libraries, as the yardstick for the game's own
// CPU use: one 640 x 490 window surface that gets one 512 x 474 frame copied in and presented every
// 17 ms, while the tune loops through the mixer's MIDI synthesiser with the same soundfont. With a
// factor above 1 the window is that many times as large and the frame is enlarged into it by whole
// pixels, each row widened once and then copied. Runs until its window is closed or it gets
// SIGTERM or SIGINT.
//
// Where SDL has no window surface (Wayland), the frame goes through SDL's renderer instead:
// --renderer streams it into one texture of the window's 640 x 490 at 1, shown enlarged by the
// largest whole factor that fits the window and centred, as in a window that the desktop made
// fullscreen; the factor then only makes the window larger. --shm, the floor of the game's own
// path there, copies the frame's 512 x 460 playfield once into a wl_shm buffer of its own and
// damages only that (wayland_floor.h), the window enlarged by the factor or made fullscreen.
//
//   minimal_frame [--renderer | --shm] <tune.mid> [factor]
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "wayland_floor.h"

namespace {

constexpr int clientWidth = 640;
constexpr int clientHeight = 490;
constexpr int frameWidth = 512;
constexpr int frameHeight = 474;
constexpr int hiddenRows = 14;  // above the playfield, as in the game's frame
constexpr int playfieldHeight = 460;
constexpr Uint32 framePeriodMs = 17;
// The mixer settings and the soundfont choice of the game.
constexpr int sampleRate = 44100;
constexpr int channels = 2;
constexpr int chunkSamples = 1024;
constexpr const char* soundFontPaths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

void SelectSoundFont() {
    for (const char* path : soundFontPaths) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
}

// The tune, looping; nullptr when it cannot play (the frames go on without it).
Mix_Music* StartTune(const char* path) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SelectSoundFont();
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, channels, chunkSamples) != 0) return nullptr;
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    Mix_Music* music = Mix_LoadMUS(path);
    if (music == nullptr || Mix_PlayMusic(music, -1) != 0) {
        std::fprintf(stderr, "the tune does not play: %s\n", Mix_GetError());
        return music;
    }
    return music;
}

// How the frames are shown: on the window surface, through the renderer or in shm buffers of our
// own; in a window enlarged by a factor.
struct Showing {
    enum class Path { surface, renderer, shm } path = Path::surface;
    int factor = 1;
};

// The frame into the surface's top-left corner, every pixel a factor x factor square.
void CopyFrame(const std::vector<std::uint32_t>& frame, int factor, SDL_Surface* surface) {
    const int height = std::min(frameHeight, surface->h / factor);
    const int width = std::min(frameWidth, surface->w / factor);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* out = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = &frame[std::size_t(y) * frameWidth];
        auto* first =
            reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * factor * surface->pitch);
        if (factor == 1) {
            std::memcpy(first, in, std::size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) std::fill_n(first + x * factor, factor, in[x]);
        for (int i = 1; i < factor; ++i)
            std::memcpy(out + (std::size_t(y) * factor + i) * surface->pitch, first,
                        std::size_t(width) * factor * 4);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// The texture that takes the whole window's picture at 1, the frame in its top left corner.
SDL_Texture* MakeTexture(SDL_Renderer* renderer) {
    SDL_Texture* texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, clientWidth, clientHeight);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void RenderFrame(const std::vector<std::uint32_t>& frame, SDL_Renderer* renderer,
                 SDL_Texture* texture) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (int y = 0; y < clientHeight; ++y) {
        std::uint8_t* row = out + std::size_t(y) * pitch;
        std::memset(row, 0, std::size_t(clientWidth) * 4);
        if (y < frameHeight)
            std::memcpy(row, &frame[std::size_t(y) * frameWidth], std::size_t(frameWidth) * 4);
    }
    SDL_UnlockTexture(texture);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const int factor =
        std::max(1, std::min(outputWidth / clientWidth, outputHeight / clientHeight));
    const SDL_Rect place{(outputWidth - clientWidth * factor) / 2,
                         (outputHeight - clientHeight * factor) / 2, clientWidth * factor,
                         clientHeight * factor};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_RenderPresent(renderer);
}

// The options around the tune, whose path it leaves in tune; false when they are not understood.
bool ReadOptions(int argc, char** argv, Showing& showing, const char*& tune) {
    int next = 1;
    if (next < argc && std::string_view(argv[next]) == "--renderer") {
        showing.path = Showing::Path::renderer;
        ++next;
    } else if (next < argc && std::string_view(argv[next]) == "--shm") {
        showing.path = Showing::Path::shm;
        ++next;
    }
    if (next >= argc) return false;
    tune = argv[next++];
    if (next < argc) showing.factor = std::atoi(argv[next++]);
    return next == argc && showing.factor >= 1 && showing.factor <= 8;
}

bool QuitAsked() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Showing showing;
    const char* tune = nullptr;
    if (!ReadOptions(argc, argv, showing, tune)) {
        std::fprintf(stderr, "usage: minimal_frame [--renderer | --shm] <tune.mid> [factor]\n");
        return 2;
    }
    const bool usesRenderer = showing.path == Showing::Path::renderer;
    // The game's surface path: plain window surfaces, no OpenGL.
    if (!usesRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal frame", 0, 0, clientWidth * showing.factor,
                                          clientHeight * showing.factor, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<WaylandFloor> floor;
    if (usesRenderer) {
        // Made the way the game makes its own where it takes SDL's renderer.
        renderer = SDL_CreateRenderer(window, -1, 0);
        texture = renderer != nullptr ? MakeTexture(renderer) : nullptr;
        if (texture == nullptr) {
            std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
            return 1;
        }
    } else if (showing.path == Showing::Path::shm) {
        floor = WaylandFloor::Make(
            window, {frameWidth, hiddenRows, playfieldHeight, clientWidth, clientHeight});
        if (floor == nullptr) {
            std::fprintf(stderr, "--shm needs SDL's Wayland driver and a compositor's wl_shm\n");
            return 1;
        }
    } else if (SDL_GetWindowSurface(window) == nullptr) {
        // Without a surface nothing is ever drawn, and a Wayland window is never mapped.
        std::fprintf(stderr, "no window surface on this video driver (try --renderer)\n");
        return 1;
    }
    Mix_Music* music = StartTune(tune);

    std::vector<std::uint32_t> frame(std::size_t(frameWidth) * frameHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    Uint32 deadline = SDL_GetTicks();
    while (!QuitAsked()) {
        SDL_Surface* surface =
            showing.path == Showing::Path::surface ? SDL_GetWindowSurface(window) : nullptr;
        if (usesRenderer) {
            RenderFrame(frame, renderer, texture);
        } else if (floor != nullptr) {
            floor->Show(frame);
        } else if (surface != nullptr) {
            CopyFrame(frame, showing.factor, surface);
            SDL_UpdateWindowSurface(window);
        }
        deadline += framePeriodMs;
        const Uint32 now = SDL_GetTicks();
        if (static_cast<Sint32>(deadline - now) > 0)
            SDL_Delay(deadline - now);
        else
            deadline = now;
    }
    floor.reset();  // its buffers before SDL's connection
    if (music != nullptr) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
