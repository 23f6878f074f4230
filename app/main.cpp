// The game program: the console runtime on its freeglut window, running the game.
#include "console/window/window_app.h"
#include "game/game.h"

int main(int argc, char** argv) {
  return console::window::run_window(argc, argv, game::run_game);
}
