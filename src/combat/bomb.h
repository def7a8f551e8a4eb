// The bomb: one at a time, dropped from the ship toward the spot the sight marks, landing on the
// scrolling ground and striking the ground targets and the large target around it. Game thread
// only.
#pragma once

// The bomb into bombSlot at the ship and its marker into dropMarkerSlot at the sight; nothing while
// a bomb is in flight.
void DropBomb();
// Once per frame, after the shots and before the drawing: the bomb flies, the marker rides the
// ground, and a bomb that reaches its marker lands.
void MoveBomb();
// The landing against the large target's parts and the ground targets; called only by MoveBomb.
void ResolveBombStrike();
// The landing against the large target's exposed core, after ResolveBombStrike; only by MoveBomb.
void CheckLargeTargetCore();
