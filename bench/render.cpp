// One frame of play drawn in full, beside plain copies of the four frames it moves; and the speed
// measurement's 115 frames. Runs against the real window (under Xvfb or a desktop).
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "combat/render.h"
#include "game/settings.h"
#include "gfx/assets.h"
#include "host/sound.h"
#include "host/window_host.h"
#include "platform/raster/raster.h"
#include "platform/system/clock.h"

namespace {

void Fill(Canvas& canvas, int w, int h, platform::ColorRef color) {
    canvas.CreateBlank(0, 0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas.PutPixel(x, y, (x + y) % 5 == 0 ? 0 : color);
}

void MakeSprite(int type, int frame) {
    const int index = SpriteIndex(type, frame);
    Fill(spriteImages[index], 32, 32, 0x3080F0u + index);
    Fill(spriteMasks[index], 32, 32, 0);
    spriteImages[index].Bind();
    spriteMasks[index].Bind();
}

void Place(int slot, std::int16_t type, std::int16_t frame, double x, double y) {
    entityType[slot] = type;
    entityFrame[slot] = frame;
    entityX[slot] = x;
    entityY[slot] = y;
}

// The window, the landscape and a busy table: ship, sight, three shots, the bomb and its marker,
// and every ground target and ground blast slot filled.
// False when no window came up (no display): the benchmarks then skip instead of waiting for ever.
bool SetUpScene() {
    static int state = 0;  // 0 not tried, 1 ready, -1 no window
    if (state != 0) return state > 0;
    state = -1;
    soundEffectListener = [](std::string_view) {};
    std::thread(WindowThread).detach();
    for (int waited = 0; windowReady.load() == 0; waited += 20) {
        if (waited > 10000) return false;
        platform::Sleep(20);
    }
    frameCanvas.Bind();
    backdropCanvas.Bind();
    frameCanvas.CreateBlank(0, 0, frameWidth, frameHeight);
    backdropCanvas.CreateBlank(0, 0, frameWidth, frameHeight);
    for (int n = 0; n <= 50; ++n) {
        Fill(tileImages[n], tileSize, tileSize, 0x205020u + n * 0x030101u);
        tileImages[n].Bind();
    }
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < drawnMapColumns; ++c) stageMap[r * stageMapColumns + c] = (r + c) % 51;
    for (int type : {int(groundBlastType), 13, int(shipType), int(shotType)})
        for (int frame = 1; frame <= 4; ++frame) MakeSprite(type, frame);
    Place(playerSlot, shipType, shipFrame, 238, 400);
    Place(sightSlot, shipType, sightFrame, 238, 250);
    for (int i = 0; i < shotSlotCount; ++i)
        Place(firstShotSlot + i, shotType, 1, 200 + 20 * i, 300);
    Place(bombSlot, shotType, 2, 238, 350);
    Place(dropMarkerSlot, shipType, dropMarkerFrame, 238, 260);
    for (int j = firstGroundTargetSlot; j <= lastSlot; ++j) {
        const bool blast = j >= firstGroundBlastSlot;
        Place(j, blast ? groundBlastType : 13, 1, 24 * (j % 20), 40 + 9 * (j - 61));
    }
    dotMove = 1;
    rowSubSteps = 16;
    state = 1;
    return true;
}

bool SceneOrSkip(benchmark::State& state) {
    if (SetUpScene()) return true;
    state.SkipWithError("no window: run under Xvfb or a desktop");
    return false;
}

void BM_RenderFrame(benchmark::State& state) {
    if (!SceneOrSkip(state)) return;
    // Every 16th frame of play brings in a map row; measure the frames that do.
    mapRow = 2;
    scrollStep = 32;
    for (auto _ : state) RenderFrame();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// The present step alone (window and back buffer), to tell its share of a frame.
void BM_PresentFrame(benchmark::State& state) {
    if (!SceneOrSkip(state)) return;
    for (auto _ : state) frameCanvas.PutToScreen(0, -14, platform::srcCopy);
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

// Its two halves: the copy into the window's visible pixels, and the one into the back buffer.
void BM_PresentToWindow(benchmark::State& state) {
    if (!SceneOrSkip(state)) return;
    const platform::DeviceContext window = platform::WindowContext(mainWindow);
    for (auto _ : state) frameCanvas.Render(0, -14, 0, 0, platform::srcCopy, &window);
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMicrosecond);

void BM_PresentToBackBuffer(benchmark::State& state) {
    if (!SceneOrSkip(state)) return;
    for (auto _ : state) frameCanvas.Render(0, -14, 0, 0, platform::srcCopy, &screenDC);
}
BENCHMARK(BM_PresentToBackBuffer)->Unit(benchmark::kMicrosecond);

void BM_CopyFourFrames(benchmark::State& state) {
    const std::size_t bytes = std::size_t(frameWidth) * frameHeight * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_CopyFourFrames)->Unit(benchmark::kMicrosecond);

// The 115 measured frames of CalibrateSpeed, with the landscape and nothing but the waiting symbol.
void BM_CalibrationFrames(benchmark::State& state) {
    if (!SceneOrSkip(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        entityType.fill(0);
        shotInFlight.fill(0);
        state.ResumeTiming();
        CalibrateSpeed();
        state.PauseTiming();
        dotMove = 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CalibrationFrames)->Unit(benchmark::kMillisecond);

}  // namespace
