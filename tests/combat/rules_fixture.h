// A clean entity table and game state for each test, with the sounds the rules start recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "combat/entity_table.h"
#include "combat/playfield.h"
#include "host/sound.h"

class RulesTest : public ::testing::Test {
  protected:
    // Static so that the listener, a lambda without captures, can reach it. It outlives each test,
    // so SetUp has to clear it.
    static inline std::vector<std::string> sounds;

    // Tests also call this between cases, which wipes anything they set earlier, dotMove included.
    void SetUp() override {
        entityType.fill(0);
        entityFrame.fill(0);
        entityX.fill(0);
        entityY.fill(0);
        shotInFlight.fill(0);
        pointsByType.fill(0);
        bombFallCounter = 0;
        score = scoreBeforeAward = 0;
        lives = 3;
        killLevel = 0;
        airKillPoints = groundKillCount = 0;
        dotMove = 1;
        sounds.clear();
        soundEffectListener = [](std::string_view path) { sounds.emplace_back(path); };
    }
    void TearDown() override { soundEffectListener = nullptr; }

    // Fills the four entity arrays only; a shot also needs its shotInFlight flag set by the test
    // before MoveShots will move it.
    static void Place(int slot, std::int16_t type, std::int16_t frame, double x, double y) {
        entityType[slot] = type;
        entityFrame[slot] = frame;
        entityX[slot] = x;
        entityY[slot] = y;
    }
};
