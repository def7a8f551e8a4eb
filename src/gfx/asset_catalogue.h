// Every picture of the game, loaded once at start-up into the arrays of gfx/assets.h. Sprite masks
// missing on disk are made from their sprites and written back, so later starts load them.
#pragma once

#include <string>

// Called once by the start-up, on the game thread, after the window's back buffer exists and the
// stage is read. Missing or broken files leave their entries empty; nothing here stops the game.
void LoadAssets();

// The file of each entry, as the game spells it (backslash separators).
std::string SpritePath(int type, int frame);
std::string SpriteMaskPath(int type, int frame);
std::string TilePath(int tile);
std::string DigitPath(int digit);
std::string DigitMaskPath(int digit);
