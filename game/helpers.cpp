/*
 * Key and print helpers shared by the screens: one loop on console::read_key empties the buffer,
 * another waits for a key.
 */
#include "console/console.h"
#include "game/routines.h"

namespace game {

void drain_key_buffer() {
  while (!console::read_key().empty()) {
  }
}

void wait_key_press() {
  while (console::read_key().empty()) {
  }
}

void print_line(const console::text& s, console::where at) {
  console::print_text(s, console::line_end::no, at);
  console::print_text("", console::line_end::yes, at);
}

}  // namespace game
