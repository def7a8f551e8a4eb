// Sprite masks made from a sprite's sampled pixels, for sprites that have no mask file yet. Called
// by the asset catalogue at start-up, on the game thread.
#pragma once

// Waits until scratchPicture is sampled, then draws its mask into the top-left corner of
// frameCanvas (and so of the back buffer): white where the sprite is exactly black, black
// elsewhere. There is no time limit: the caller has just loaded scratchPicture with sampling on.
void BuildSpriteMask();
