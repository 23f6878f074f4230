/*
 * Storage for the shared state; the flags and limits stay 0 until run_game sets them.
 */
#include "game/state.h"

namespace game {

float has_water = 0;
float has_pouch = 0;
float has_mug = 0;
float has_maker = 0;

float limit_minutes = 0;
float limit_seconds = 0;
float time_limit = 0;

double deadline = 0;

console::text command_text;

}  // namespace game
