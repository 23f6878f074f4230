// The game's routines, one screen or step each.
#pragma once

#include "console/console.h"

namespace game {

// run_game.cpp
void show_introduction();

// title_screen.cpp
void draw_title_screen();

// commands.cpp
void handle_command();

// timed_input.cpp: one typed line, with the countdown and the time-out ending.
console::text read_timed_line();
[[noreturn]] void time_out_ending();

// screens.cpp
void show_help();
void show_inventory();
void pour_water();
void put_coffee();
void place_cup();
void make_coffee();
[[noreturn]] void win_ending();

// helpers.cpp
// Empties the character buffer, with no pause of its own; the key-hit queue is left alone.
void drain_key_buffer();
// Waits for one key to reach the character buffer and takes it. Shift, Ctrl or Alt pressed
// alone never get there.
void wait_key_press();
// One printed line of the game: the text with the fit check, then the line end.
void print_line(const console::text& s, console::where at = console::where::current());

}  // namespace game
