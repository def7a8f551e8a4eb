// The window enlarged by whole factors, the display choice kept, screenshots: through the keys a
// player presses, on SDL's dummy video driver, whose one display is 1024 x 768 with no frame.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/window_pixels.h"
#include "platform/player/background_writes.h"
#include "platform/raster/raster.h"
#include "platform/raster/sharp_scale.h"
#include "platform/window/window.h"
#include "platform/window/window_drawing.h"
#include "platform/window/window_requests.h"
#include "platform/window/window_state.h"
#include "support/test_support.h"
#include "test_window.h"

namespace {

using namespace platform;
using testing_support::ReadFile;
using testing_support::ScopedVariable;
using testing_support::TempWorkDir;
using testing_support::TestWindow;
using testing_support::WaitUntil;
using testing_support::WriteFile;

std::atomic<LParam> lastMouseMove{-1};

// Repaints as the game's window does, which a present follows.
LResult Proc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == wmPaint) WindowPixelsLock{PixelsOf(window)};
    if (message == wmMouseMove) lastMouseMove = lParam;
    if (message == wmDestroy) PostQuitMessage(0);
    return DefWindowProc(window, message, wParam, lParam);
}

// A picture whose every pixel differs.
ColorRef Numbered(int x, int y) {
    return ColorRef(0x00010307u * std::uint32_t(y * 1000 + x + 1)) & 0x00FFFFFF;
}

// A window of 320 x 240 at (0, 0), three times of which fit the display, showing Numbered, in a
// home of its own.
class WindowScaleTest : public ::testing::TestWithParam<const char*> {
  protected:
    static constexpr int width = 320, height = 240;

    void SetUp() override {
        windowThread.emplace("scaled", Proc);
        window = windowThread->Handle();
        ASSERT_NE(window, nullptr) << WindowSystemError();
        ASSERT_EQ(testing_support::ThroughRenderer(window), GetParam() != nullptr);
        SetWindowPos(window, 0, 0, width, height);
        const DeviceContext screen = WindowContext(window);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(screen, x, y, Numbered(x, y));
    }
    void TearDown() override { windowThread.reset(); }

    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        testing_support::PressKey(window, key, mod, repeat);
    }

    // Presses queued all at once: the window thread takes them in a burst, their writes racing.
    void PressInABurst(const std::vector<SDL_Keycode>& keys, Uint16 mod) {
        for (const SDL_Keycode key : keys) {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = key;
            event.key.keysym.mod = mod;
            SDL_PushEvent(&event);
        }
        do {
            SendMessage(window, wmUser, 0, 0);
        } while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0);
    }

    // The window's own size, which a factor multiplies.
    std::pair<int, int> WindowSize() {
        std::pair<int, int> size;
        RunOnWindowThread(window, [&] {
            SDL_GetWindowSize(window->sdl, &size.first, &size.second);
            return LResult(0);
        });
        return size;
    }

    // Pixels of the window surface that are not the picture enlarged factor times.
    int WrongOnSurface(int factor) {
        return WrongOnSurface(width * factor, height * factor, WholeScale{factor, 0, 0});
    }

    // The game's writes of the settings file (and of screenshots) are over.
    static bool WritesOver() {
        return WaitUntil([] { return FinishDisplayWrites(); });
    }

    // Pixels of a surface of the size given that are not the picture placed there on black.
    int WrongOnSurface(int surfaceWidth, int surfaceHeight, const WholeScale& placement) {
        return testing_support::WrongOnSurface(window, surfaceWidth, surfaceHeight, placement,
                                               width, height, Numbered);
    }

    // Pixels of the 1024 x 768 surface that are not the picture enlarged sharply as placed, on
    // black.
    int WrongOnSurfaceSharp(const WholeScale& placement) {
        if (!placement.IsSharp()) return WrongOnSurface(1024, 768, placement);
        std::vector<std::uint32_t> picture(std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture[std::size_t(y) * width + x] = SwapRedBlue(Numbered(x, y));
        std::vector<std::uint32_t> expected(std::size_t(1024) * 768, 0);
        const PixelRect on =
            Intersection({placement.left, placement.top, placement.left + placement.width,
                          placement.top + placement.height},
                         WholeArea(1024, 768));
        SharpScale(width, height, placement.width, placement.height)
            .Draw(picture.data(), width,
                  {on.left - placement.left, on.top - placement.top, on.right - placement.left,
                   on.bottom - placement.top},
                  &expected[std::size_t(on.top) * 1024 + on.left], 1024);
        int wrong = 0;
        RunOnWindowThread(window, [&] {
            const SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
            if (surface == nullptr || surface->w != 1024 || surface->h != 768)
                return LResult(wrong = -1);
            for (int y = 0; y < 768; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < 1024; ++x)
                    wrong += (row[x] & 0xFFFFFF) != expected[std::size_t(y) * 1024 + x];
            }
            return LResult(0);
        });
        return wrong;
    }

    bool ShowsAt(int factor) {
        return WaitUntil([&] {
            return WindowSize() == std::pair(width * factor, height * factor) &&
                   WrongOnSurface(factor) == 0;
        });
    }

    TempWorkDir home;
    ScopedVariable homeVariable{"HOME", home.Path().c_str()};
    ScopedVariable configVariable{"XDG_CONFIG_HOME", (home.Path() / "config").c_str()};
    const std::filesystem::path settings = home.Path() / "config/vantorbel/display.conf";
    ScopedVariable presenterVariable{"VANTORBEL_PRESENTER", GetParam()};
    std::optional<TestWindow> windowThread;
    WindowHandle window = nullptr;
};

TEST_P(WindowScaleTest, ControlPlusAndMinusStepTheFactorAndTheGameSeesNoChange) {
    ASSERT_TRUE(ShowsAt(1));
    Press(SDLK_EQUALS, KMOD_LCTRL);
    EXPECT_TRUE(ShowsAt(2));
    EXPECT_EQ(ClientWidth(window), width);
    EXPECT_EQ(ClientHeight(window), height);
    Press(SDLK_KP_PLUS, KMOD_RCTRL);
    EXPECT_TRUE(ShowsAt(3));
    Press(SDLK_PLUS, KMOD_LCTRL);      // 4 x 240 is more than the display's 768
    Press(SDLK_MINUS, KMOD_LCTRL, 1);  // a held key's repeat
    Press(SDLK_MINUS);                 // without Ctrl
    EXPECT_TRUE(ShowsAt(3));
    EXPECT_EQ(ClientWidth(window), width);

    // The mouse in client pixels, as at 1.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window->sdlId;
    motion.motion.x = 3 * 100 + 2;
    motion.motion.y = 3 * 60 + 1;
    SDL_PushEvent(&motion);
    EXPECT_TRUE(WaitUntil([] { return lastMouseMove == ((60 << 16) | 100); }));

    // What the game draws at a factor shows enlarged.
    const DeviceContext screen = WindowContext(window);
    SetPixel(screen, 5, 7, 0x00FFFFFF);
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurface(3) == 9; }));
    SetPixel(screen, 5, 7, Numbered(5, 7));

    Press(SDLK_KP_MINUS, KMOD_LCTRL);
    EXPECT_TRUE(ShowsAt(2));
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(settings) == FormatDisplaySettings(DisplayChoice{2, false});
    }));
    Press(SDLK_MINUS, KMOD_LCTRL);
    Press(SDLK_MINUS, KMOD_LCTRL);  // below 1: nothing
    EXPECT_TRUE(ShowsAt(1));
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(settings) == FormatDisplaySettings(DisplayChoice{1, false});
    }));
}

TEST_P(WindowScaleTest, FullscreenFromAFactorComesBackToItAndIgnoresTheFactorKeys) {
    Press(SDLK_EQUALS, KMOD_LCTRL);
    ASSERT_TRUE(ShowsAt(2));
    Press(SDLK_F11);
    EXPECT_TRUE(WaitUntil([&] { return WindowSize() == std::pair(1024, 768); }));
    EXPECT_EQ(ClientWidth(window), width);
    Press(SDLK_EQUALS, KMOD_LCTRL);
    Press(SDLK_MINUS, KMOD_LCTRL);
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(settings) == FormatDisplaySettings(DisplayChoice{2, true});
    }));
    Press(SDLK_F11);
    EXPECT_TRUE(ShowsAt(2));
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(settings) == FormatDisplaySettings(DisplayChoice{2, false});
    }));
}

// Three times 320 x 240 fits 1024 x 768; the 200 columns and 180 rows play draws are centred, the
// mouse reads the same placement. Whole factors alone, as chosen in the file.
TEST_P(WindowScaleTest, FullscreenShowsThePictureFittedWithPlayCentredAndTheMouseFollows) {
    WriteFile(settings, "scaling = whole\n");
    RestoreDisplayChoice(window);
    SetWindowPlayfield(window, 200, 180);
    Press(SDLK_RETURN, KMOD_LALT);
    const WholeScale placement{3, (1024 - 200 * 3) / 2, (768 - 180 * 3) / 2};
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurface(1024, 768, placement) == 0; }));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window->sdlId;
    motion.motion.x = placement.left + 3 * 100 + 2;
    motion.motion.y = placement.top + 3 * 60 + 1;
    SDL_PushEvent(&motion);
    EXPECT_TRUE(WaitUntil([] { return lastMouseMove == ((60 << 16) | 100); }));
    Press(SDLK_F11);
    EXPECT_TRUE(ShowsAt(1));
}

// Sharp, the 180 rows play draws fill the display's 768 (320 x 240 at 768 / 180, its 200 columns
// centred, the rest cut off), the mouse reads the same placement; F10 shows whole factors and
// back, each choice kept. SDL's renderer enlarges by whole factors alone.
TEST_P(WindowScaleTest, FullscreenSharpFillsTheScreenAndF10SwitchesToWholeFactors) {
    SetWindowPlayfield(window, 200, 180);
    Press(SDLK_F11);
    const WholeScale whole{3, (1024 - 200 * 3) / 2, (768 - 180 * 3) / 2};
    const bool sharp = GetParam() == nullptr;
    const WholeScale placement = sharp ? WholeScale{4, (1024 - 853) / 2, 0, 1365, 1024} : whole;
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurfaceSharp(placement) == 0; }));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window->sdlId;
    motion.motion.x = placement.left + (sharp ? 427 : 3 * 100 + 2);  // 100.1 pixels in
    motion.motion.y = placement.top + (sharp ? 257 : 3 * 60 + 1);    // 60.2
    lastMouseMove = -1;  // not the point an earlier test left
    SDL_PushEvent(&motion);
    EXPECT_TRUE(WaitUntil([] { return lastMouseMove == ((60 << 16) | 100); }));
    Press(SDLK_F10);
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurface(1024, 768, whole) == 0; }));
    ASSERT_TRUE(WritesOver());
    EXPECT_EQ(ParseDisplaySettings(ReadFile(settings)), (DisplayChoice{1, true, Scaling::whole}));
    Press(SDLK_F10);
    EXPECT_TRUE(WaitUntil([&] { return WrongOnSurfaceSharp(placement) == 0; }));
    ASSERT_TRUE(WritesOver());
    EXPECT_EQ(ParseDisplaySettings(ReadFile(settings)), (DisplayChoice{1, true, Scaling::sharp}));
    Press(SDLK_F11);
    EXPECT_TRUE(ShowsAt(1));
}

TEST_P(WindowScaleTest, TheKeptChoiceComesBackFittedToTheScreen) {
    const struct {
        std::string file;
        int factor;
        bool fullscreen;
    } cases[] = {
        {"window-factor = 2\n", 2, false},
        {"window-factor = 9\n", 3, false},  // the largest that fits
        {"window-factor = 1\n", 1, false},
        {"window-factor = 2\nfullscreen = yes\n", 2, true},
        {"window-factor = lots\n", 1, false},  // not understood: at 1
    };
    for (const auto& c : cases) {
        WriteFile(settings, c.file);
        testing::internal::CaptureStderr();
        RestoreDisplayChoice(window);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.empty(), c.factor != 1 || c.file.find("lots") == std::string::npos)
            << c.file << said;
        if (c.fullscreen) {
            EXPECT_TRUE(WaitUntil([&] { return WindowSize() == std::pair(1024, 768); })) << c.file;
            Press(SDLK_F11);
        }
        EXPECT_TRUE(ShowsAt(c.factor)) << c.file;
        EXPECT_EQ(ClientWidth(window), width) << c.file;
        ASSERT_TRUE(WritesOver()) << c.file;  // F11's, before the next case's file is written
    }
}

TEST_P(WindowScaleTest, TheFileEndsAsTheLastOfManyQuickPressesLeftIt) {
    // Each round flips between 1 and 2 many times and ends on the other: an older write landing
    // last shows as the wrong one.
    for (int round = 0; round < 10; ++round) {
        const int from = 1 + round % 2, to = 2 - round % 2;
        const SDL_Keycode toward = to > from ? SDLK_EQUALS : SDLK_MINUS;
        const SDL_Keycode back = to > from ? SDLK_MINUS : SDLK_EQUALS;
        std::vector<SDL_Keycode> keys;
        for (int press = 0; press < 20; ++press) keys.insert(keys.end(), {toward, back});
        keys.push_back(toward);
        PressInABurst(keys, KMOD_LCTRL);
        ASSERT_TRUE(ShowsAt(to)) << round;
        ASSERT_TRUE(WritesOver()) << round;
        EXPECT_EQ(ParseDisplaySettings(ReadFile(settings)), (DisplayChoice{to, false})) << round;
    }
}

TEST_P(WindowScaleTest, F12SavesThePictureAtOneWhateverTheFactor) {
    Press(SDLK_EQUALS, KMOD_LCTRL);
    ASSERT_TRUE(ShowsAt(2));
    ASSERT_TRUE(WaitUntil([&] {  // the factor's own write is over
        return ReadFile(settings) == FormatDisplaySettings(DisplayChoice{2, false});
    }));
    std::filesystem::remove(settings);
    Press(SDLK_F12);
    Press(SDLK_F12, KMOD_NONE, 1);  // held: one shot
    const std::filesystem::path pictures = home.Path() / "Pictures";
    std::filesystem::path shot;
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(pictures, error))
            shot = entry.path();
        if (shot.empty()) return false;
        SDL_Surface* whole = IMG_Load(shot.c_str());  // a file still being written is not
        SDL_FreeSurface(whole);
        return whole != nullptr;
    }));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* read = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(read->w, width);
    ASSERT_EQ(read->h, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(read->pixels) + y * read->pitch);
        for (int x = 0; x < width; ++x) wrong += (row[x] & 0xFFFFFF) != SwapRedBlue(Numbered(x, y));
    }
    SDL_FreeSurface(read);
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(WritesOver());  // a second shot, had the held press taken one, is written too
    int shots = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(pictures))
        ++shots;
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(std::filesystem::exists(settings));  // a screenshot changes no setting
}

// The one placement rule: in a window the client area at the window's factor from the corner (on
// a scaled output at the largest whole factor of its pixels, centred); in fullscreen, or where a
// compositor imposes a size on a window that keeps its own, the largest whole factor with the
// playfield centred (the client area where it is shorter than the playfield).
TEST(ShownLayout, PlacesTheClientAreaInAWindowAndCentresThePlayfieldOtherwise) {
    const struct {
        ShownLayout layout;
        int areaWidth, areaHeight;
        WholeScale expected;
    } cases[] = {
        {{1, false, true, 640, 490, 512, 474}, 640, 490, {1, 0, 0}},
        {{2, false, true, 640, 490, 512, 474}, 1280, 980, {2, 0, 0}},
        {{1, false, true, 640, 490, 512, 474}, 1916, 1053, {2, 446, 52}},  // a tile
        {{2, false, false, 640, 490, 512, 474}, 1920, 1055, {2, 0, 0}},    // a window manager's
        {{1, true, true, 640, 490, 512, 474}, 1920, 1080, {2, 448, 66}},
        {{2, true, false, 638, 469, 512, 474}, 1600, 1200, {2, 288, 131}},  // inside a frame
        {{1, true, false, 640, 490, 0, 0}, 1920, 1080, {2, 320, 50}},       // no playfield told
        // On a scaled output, the window's pixels against its points.
        {{1, false, true, 640, 490, 512, 474, 640, 490}, 1280, 980, {2, 0, 0}},     // at 2
        {{1, false, true, 640, 490, 512, 474, 640, 490}, 960, 735, {1, 160, 122}},  // at 1.5
        {{2, false, true, 640, 490, 512, 474, 1280, 980}, 1920, 1470, {3, 0, 0}},
        {{1, false, true, 640, 490, 512, 474, 958, 527}, 1916, 1054, {2, 446, 53}},  // a tile at 2
    };
    for (const auto& c : cases) {
        const WholeScale placement = c.layout.PlacementOn(c.areaWidth, c.areaHeight);
        EXPECT_EQ(placement.factor, c.expected.factor) << c.areaWidth << " x " << c.areaHeight;
        EXPECT_EQ(placement.left, c.expected.left) << c.areaWidth << " x " << c.areaHeight;
        EXPECT_EQ(placement.top, c.expected.top) << c.areaWidth << " x " << c.areaHeight;
    }
}

// Sharp, what a whole factor fits only in part fills its area's tighter side: fullscreen and an
// imposed size with the playfield filling it, a scaled output's pixels with the client area; the
// window at its own size keeps its whole factor, and an area smaller than the picture has it at 1.
TEST(ShownLayout, SharpFillsWhatTheWholeFactorLeavesBlack) {
    const struct {
        ShownLayout layout;
        int areaWidth, areaHeight;
        WholeScale expected;
    } cases[] = {
        {{1, false, true, 640, 490, 512, 474, 0, 0, true}, 640, 490, {1, 0, 0}},
        {{2, false, true, 640, 490, 512, 474, 0, 0, true}, 1280, 980, {2, 0, 0}},
        {{1, false, true, 640, 490, 512, 474, 0, 0, true}, 1916, 1053, {2, 389, 0, 1421, 1088}},
        {{2, false, false, 640, 490, 512, 474, 0, 0, true}, 1920, 1055, {2, 0, 0}},
        {{1, true, false, 638, 469, 512, 474, 0, 0, true}, 1366, 768, {1, 264, 0, 1044, 768}},
        {{1, true, false, 640, 490, 512, 474, 0, 0, true}, 600, 400, {1, 44, -37}},
        {{1, false, true, 640, 490, 512, 474, 640, 490, true}, 960, 735, {1, 0, 0, 960, 735}},
        {{2, false, true, 640, 490, 512, 474, 1280, 980, true}, 1920, 1470, {3, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.layout.PlacementOn(c.areaWidth, c.areaHeight), c.expected)
            << c.areaWidth << " x " << c.areaHeight;
}

INSTANTIATE_TEST_SUITE_P(Presenters, WindowScaleTest,
                         ::testing::ValuesIn(testing_support::presenterChoices),
                         testing_support::PresenterName);

}  // namespace
