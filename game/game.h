// The game's entry: started once on the game thread by the console runtime.
#pragma once

namespace game {

void run_game();

}  // namespace game
