/*
 * Drives HandlePlayerKeys one poll at a time with the keys in the fixture's held set, then reads
 * the shared entity tables and latches. The latches last from call to call and tell a new press
 * from a held key, so a test that presses again first polls once with held empty.
 */
#include "game/controls.h"

#include "combat/bomb.h"
#include "key_fixture.h"

using ControlsTest = KeysTest;

TEST_F(ControlsTest, IsKeyDownKeepsOnlyTheDownBit) {
    // -32767 is 0x8001 in 16 bits, the down bit and the lowest one. Without the lowest it is
    // 0x8000, or -32768.
    keyStateSource = [](int vk) -> std::int16_t { return vk == platform::vkX ? -32767 : 1; };
    EXPECT_EQ(IsKeyDown(platform::vkX), -32768);
    EXPECT_EQ(IsKeyDown(platform::vkZ), 0);  // the pressed-since bit alone is not down
}

TEST_F(ControlsTest, HeldFireKeyFiresOncePerPress) {
    held = {platform::vkX};
    for (int frame = 0; frame < 5; ++frame) HandlePlayerKeys();
    EXPECT_EQ(ShotsInFlight(), 1);
    held.clear();
    HandlePlayerKeys();
    EXPECT_EQ(fireLatch, 0);
    held = {platform::vkX};
    HandlePlayerKeys();
    EXPECT_EQ(ShotsInFlight(), 2);
}

TEST_F(ControlsTest, BombPressDuringAFallIsUsedUp) {
    held = {platform::vkZ};
    HandlePlayerKeys();
    EXPECT_EQ(entityType[bombSlot], shotType);
    held.clear();
    HandlePlayerKeys();
    held = {platform::vkZ};
    HandlePlayerKeys();  // taken while the bomb falls
    EXPECT_EQ(bombLatch, 1);
    entityType[bombSlot] = 0;  // landed
    // Z has stayed down and bombLatch is still set, so the empty slot alone brings no new bomb.
    HandlePlayerKeys();
    EXPECT_EQ(entityType[bombSlot], 0);
    held.clear();
    HandlePlayerKeys();
    held = {platform::vkZ};
    HandlePlayerKeys();
    EXPECT_EQ(entityType[bombSlot], shotType);
}

TEST_F(ControlsTest, ShotAndBombStartFromThePositionBeforeTheMove) {
    held = {platform::vkX, platform::vkZ, platform::vkLeft};
    HandlePlayerKeys();
    EXPECT_EQ(entityX[6], 238);
    EXPECT_EQ(entityX[bombSlot], 238);
    // One poll moves the ship by 16: 238 - 16 = 222.
    EXPECT_EQ(entityX[playerSlot], 222);
    EXPECT_EQ(entityX[sightSlot], 222);
}

TEST_F(ControlsTest, ShipBoundsAndSight) {
    struct Case {
        std::set<int> keys;
        double x, y;
        double toX, toY;
    };
    using namespace platform;
    // With opposite keys, up counts before down and left before right: from y 160 up is refused
    // and down gives 176, while from 400 the two cancel out.
    const Case cases[] = {
        {{vkLeft}, 14, 400, -2, 400},          {{vkLeft}, -2, 400, -2, 400},
        {{vkRight}, 462, 400, 478, 400},       {{vkRight}, 478, 400, 478, 400},
        {{vkUp}, 238, 176, 238, 160},          {{vkUp}, 238, 160, 238, 160},
        {{vkDown}, 238, 416, 238, 432},        {{vkDown}, 238, 432, 238, 432},
        {{vkUp, vkDown}, 238, 400, 238, 400},  {{vkUp, vkDown}, 238, 160, 238, 176},
        {{vkLeft, vkRight}, -2, 400, 14, 400},
    };
    for (const Case& c : cases) {
        PlaceShip(c.x, c.y);
        held = c.keys;
        HandlePlayerKeys();
        EXPECT_EQ(entityX[playerSlot], c.toX) << c.x << ", " << c.y;
        EXPECT_EQ(entityY[playerSlot], c.toY) << c.x << ", " << c.y;
        EXPECT_EQ(entityX[sightSlot], c.toX);
        EXPECT_EQ(entityY[sightSlot], c.toY - 150);
    }
    // Repeated frames settle where the table says.
    PlaceShip(238, 160);
    held = {vkUp, vkDown};
    for (int frame = 0; frame < 3; ++frame) HandlePlayerKeys();
    EXPECT_EQ(entityY[playerSlot], 176);
}

TEST_F(ControlsTest, SightFollowsOnlyAlongTheAxisThatMoved) {
    PlaceShip(238, 400);
    // The sight is put out of line with the ship, so an axis that gets updated shows.
    entityX[sightSlot] = 50;
    entityY[sightSlot] = 60;
    held = {platform::vkUp};
    HandlePlayerKeys();
    EXPECT_EQ(entityX[sightSlot], 50);
    // Taken from the ship's new place, 400 - 16 - 150 = 234, not from the sight's old 60.
    EXPECT_EQ(entityY[sightSlot], 234);
}
