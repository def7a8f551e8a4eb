// The least a frame of play can cost on the game's libraries, as the yardstick for the game's own
// CPU use: one 640 x 490 window surface that gets one 512 x 474 frame copied in and presented every
// 17 ms, while the tune loops through the mixer's MIDI synthesiser with the same soundfont. With a
// factor above 1 the window is that many times as large and the frame is enlarged into it by whole
// pixels, each row widened once and then copied. Runs until its window is closed or it gets
// SIGTERM or SIGINT.
//
//   minimal_frame <tune.mid> [factor]
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int clientWidth = 640;
constexpr int clientHeight = 490;
constexpr int frameWidth = 512;
constexpr int frameHeight = 474;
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

bool QuitAsked() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int factor = argc == 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || factor < 1) {
        std::fprintf(stderr, "usage: minimal_frame <tune.mid> [factor]\n");
        return 2;
    }
    // The game's surface path: plain window surfaces, no OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal frame", 0, 0, clientWidth * factor,
                                          clientHeight * factor, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Music* tune = StartTune(argv[1]);

    std::vector<std::uint32_t> frame(std::size_t(frameWidth) * frameHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    Uint32 deadline = SDL_GetTicks();
    while (!QuitAsked()) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr) {
            CopyFrame(frame, factor, surface);
            SDL_UpdateWindowSurface(window);
        }
        deadline += framePeriodMs;
        const Uint32 now = SDL_GetTicks();
        if (static_cast<Sint32>(deadline - now) > 0)
            SDL_Delay(deadline - now);
        else
            deadline = now;
    }
    if (tune != nullptr) Mix_FreeMusic(tune);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
