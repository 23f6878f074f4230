// The box that shows a run-time error over the presented frame and asks whether to go on.
//
// It is drawn into a copy of the presented cells, never into page 0, so that the picture the
// player saw comes back unchanged when the box goes.
#pragma once

#include "console/cells.h"
#include "console/platform.h"

namespace console::window {

// `presented` with the error box over its middle rows: the error number, the line of the
// game's call and the message, then the question "Continue (Y/N)?".
page_cells with_error_box(const page_cells& presented, const error_report& report);

}  // namespace console::window
