/*
 * Runs the game's own prompt setup once on a simulated platform and returns the resulting page 0.
 * prompt_page stores the text in typed_now before the run, because one_pass can only read it from
 * there.
 */
#include "bench/prompt_screen.h"

#include "console/console.h"
#include "console/sim/simulated_platform.h"
#include "game/routines.h"
#include "game/texts.h"

namespace bench {
namespace {

std::string typed_now;

void one_pass() {
  console::set_screen_mode(640, 480, 16);
  console::set_text_colours(2, 0);
  game::draw_title_screen();
  console::print_text(game::texts::prompt, console::line_end::no);
  console::copy_page(0, 1);
  console::copy_page(1, 0);
  console::move_cursor(20, 3);
  console::print_text(typed_now, console::line_end::yes);
  console::move_cursor(2, 32);
  console::print_formatted(game::texts::countdown_picture, {4.0f, 59.987f});
}

}  // namespace

std::string typed_line(int length) {
  const std::string words = "POUR WATER INTO COFFEE MAKER ";
  std::string s;
  // The 29-character word list repeats, so length 32 gives the full list followed by "POU".
  for (int i = 0; i < length; ++i) s += words[static_cast<std::size_t>(i) % words.size()];
  return s;
}

console::page_cells prompt_page(const std::string& typed) {
  typed_now = typed;
  console::sim::simulated_platform p;
  p.run(one_pass);
  return p.final_page();
}

}  // namespace bench
