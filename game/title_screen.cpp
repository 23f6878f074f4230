#include "console/console.h"
#include "game/routines.h"
#include "game/texts.h"

namespace game {

// Rows 1 to 19; the prompt then goes on row 20, column 1.
void draw_title_screen() {
  console::clear_screen();
  console::print_text("", console::line_end::yes);
  console::print_text("", console::line_end::yes);
  print_line(texts::title_spacer);
  for (const char* row : texts::title_banner) print_line(row);
  print_line("");
  print_line(texts::title_hint);
  console::print_text("", console::line_end::yes);
}

}  // namespace game
