/*
 * Program entry: runs the game and returns 0 when RunGame comes back.
 */
#include "game/startup.h"

int main() {
    RunGame();
}
