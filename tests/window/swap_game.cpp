// The game on a window that presents every frame whole and swaps, as it does on a display that
// cannot copy part of the back buffer to the window.
#include "console/window/window_app.h"
#include "game/game.h"

int main(int argc, char** argv) {
  return console::window::run_window(argc, argv, game::run_game, {.partial_presents = false});
}
