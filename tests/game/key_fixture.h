// A played keyboard: the keys in `held` are down for every poll.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "game/controls.h"
#include "host/sound.h"
#include "platform/window/keyboard.h"

class KeysTest : public ::testing::Test {
  protected:
    // Static, so that the lambda given to keyStateSource can read it without a capture.
    static inline std::set<int> held;

    void SetUp() override {
        held.clear();
        // -32768 is the down bit alone, without the pressed-since bit.
        keyStateSource = [](int vk) -> std::int16_t { return held.count(vk) ? -32768 : 0; };
        soundEffectListener = [](std::string_view) {};
        entityType.fill(0);
        shotInFlight.fill(0);
        fireLatch = bombLatch = 0;
        dotMove = 1;
        PlaceShip(238, 400);
    }
    // The hooks are globals that outlive the test, so the real key source goes back in.
    void TearDown() override {
        keyStateSource = platform::GetAsyncKeyState;
        soundEffectListener = nullptr;
    }

    // Ship and sight share shipType, and only entityFrame tells them apart. The sight sits 150
    // above the ship.
    static void PlaceShip(double x, double y) {
        entityType[playerSlot] = shipType;
        entityFrame[playerSlot] = shipFrame;
        entityX[playerSlot] = x;
        entityY[playerSlot] = y;
        entityType[sightSlot] = shipType;
        entityFrame[sightSlot] = sightFrame;
        entityX[sightSlot] = x;
        entityY[sightSlot] = y - 150;
    }
    static int ShotsInFlight() { return shotInFlight[0] + shotInFlight[1] + shotInFlight[2]; }
};
