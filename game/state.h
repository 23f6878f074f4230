// The game's state: module level, alive for the whole run, shared by the main routine, the
// command routine and the timed line input.
#pragma once

#include "console/console.h"

namespace game {

// Item flags: 1 while the player holds the item. Set once at start-up, never changed.
extern float has_water;
extern float has_pouch;
extern float has_mug;
extern float has_maker;

// The countdown's length: limit_minutes * 60 + limit_seconds = time_limit seconds.
extern float limit_minutes;
extern float limit_seconds;
extern float time_limit;

// Seconds since local midnight at which the countdown reaches zero, set once when the player
// leaves the introduction. Never brought back within the day: it may lie past 86,400.
extern double deadline;

// The last command, upper-cased and trimmed.
extern console::text command_text;

}  // namespace game
