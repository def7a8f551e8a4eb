// Player shots: up to three in flight, fired from the ship, flying up the screen and tested against
// the air targets. Game thread only.
#pragma once

// Starts a shot from the ship's position in the first free shot slot; nothing when all three fly.
// Called on each press of the fire key (and of SPACE during the speed measurement).
void FireShot();
// Once per frame, before the bomb and the drawing: every shot moves up 8 x dotMove, is tested for a
// hit, and retires once above the top of the frame.
void MoveShots();
// The first air target in the hit box of shot slot s is destroyed; called only by MoveShots.
void CheckShotHits(int s);
