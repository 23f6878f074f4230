// The screen the timed input works on, made by the game's own routines on the simulated
// platform, for the benchmarks.
#pragma once

#include <string>

#include "console/cells.h"

namespace bench {

// A typed line of `length` letters and spaces.
std::string typed_line(int length);

// Page 0 as one pass of the timed input leaves it: the title screen, the prompt, the echo of
// `typed` and the countdown.
console::page_cells prompt_page(const std::string& typed);

}  // namespace bench
