// Resources carried inside the program.
#pragma once

#include "platform/window/window.h"

inline constexpr int gameIconResource = 102;

// The icon of the given resource number; an empty image for an unknown number.
platform::IconImage LoadIconResource(int resourceId);
