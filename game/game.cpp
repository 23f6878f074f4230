#include "game/game.h"

namespace game {

void run_game() {}

}  // namespace game
