// The game's main routine: start-up, the introduction, then command after command.
#include "console/console.h"
#include "game/game.h"
#include "game/routines.h"
#include "game/state.h"
#include "game/texts.h"

namespace game {

void show_introduction() {
  for (const char* line : texts::introduction) print_line(line);
  // A key already waiting ends it at once: nothing is drained first.
  wait_key_press();
}

void run_game() {
  has_pouch = 1;
  has_mug = 1;
  has_water = 1;
  has_maker = 1;
  console::set_screen_mode(640, 480, 16);
  console::set_text_colours(2, 0);
  console::clear_screen();
  limit_minutes = 5;
  limit_seconds = 0;
  time_limit = limit_minutes * 60 + limit_seconds;

  show_introduction();
  // The five minutes start with the key that left the introduction.
  deadline = console::clock_seconds(0.001) + time_limit;

  for (;;) {
    draw_title_screen();
    handle_command();
  }
}

}  // namespace game
