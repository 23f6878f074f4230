// Plays the whole game from a key stream on the simulated platform and checks, all through the
// run, what must hold whatever the player does. A broken rule prints what broke and aborts, so
// that the fuzzer keeps the input.
//
// - The game never waits on a half-drawn screen: whenever it waits (for a key, a frame, the
//   next pass of the timed input, or the end of a pause), page 0 is one of its screens, all
//   green on black. (Keys arrive only while the game waits, so a pause begins at a wait too.)
// - At the prompt, the rows under the prompt hold only A-Z and spaces, row 29 is empty, and
//   row 2 holds either nothing or an 11-character countdown of 0 to 5 minutes, which never
//   goes up during a game.
// - Every frame that the timed input presents itself is such a prompt screen, countdown
//   included, or the time-out screen.
// - No run-time error is ever reported, and the run ends with one of the three endings (exit
//   code 0) or is halted while the game still waits.
#pragma once

#include <cstdint>

#include "fuzz/key_stream.h"

namespace fuzz {

enum class outcome : std::uint8_t { won, quit, timed_out, halted };

const char* name_of(outcome o);

outcome play(const script& s);

}  // namespace fuzz
