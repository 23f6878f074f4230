// The help and inventory screens, the coffee-making story and the win ending.
#include <span>

#include "console/console.h"
#include "game/routines.h"
#include "game/state.h"
#include "game/texts.h"

namespace game {
namespace {

void print_with_line_end(const console::text& s) {
  console::print_text(s, console::line_end::yes);
}

// A story screen of the coffee making, held until a fresh key.
void show_story(std::span<const char* const> lines) {
  console::clear_screen();
  for (const char* line : lines) print_with_line_end(line);
  drain_key_buffer();
  wait_key_press();
}

}  // namespace

// Two keys: any press ends the first wait (a modifier alone too), and it is drained with
// the command's keys, so only a fresh key that gives a character ends the screen.
void show_help() {
  console::clear_screen();
  for (const char* line : texts::help) print_with_line_end(line);
  console::wait_for_key();
  drain_key_buffer();
  wait_key_press();
}

void show_inventory() {
  console::clear_screen();
  print_with_line_end(texts::inventory_heading);
  print_with_line_end("");
  if (has_water == 1) print_with_line_end(texts::water);
  if (has_pouch == 1) print_with_line_end(texts::pouch);
  if (has_maker == 1) print_with_line_end(texts::maker);
  if (has_mug == 1) print_with_line_end(texts::mug);
  print_with_line_end("");
  print_with_line_end(texts::press_any_key);
  drain_key_buffer();
  wait_key_press();
}

void pour_water() {
  show_story(texts::pour_water);
}
void put_coffee() {
  show_story(texts::put_coffee);
}
void place_cup() {
  show_story(texts::place_cup);
}
void make_coffee() {
  show_story(texts::make_coffee);
}

void win_ending() {
  console::set_text_colours(2, 0);
  console::clear_screen();
  for (const char* line : texts::win_story) print_line(line);
  console::print_text("", console::line_end::yes);
  print_line(texts::win_thanks);
  print_line(texts::win_title);
  // Nothing drained: a key left from typing the command ends this at once, and
  // end_program throws the rest away before its own wait.
  wait_key_press();
  console::end_program();
}

}  // namespace game
