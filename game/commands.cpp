// The command routine and the game's word table.
#include <array>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "game/routines.h"
#include "game/state.h"
#include "game/texts.h"

namespace game {
namespace {

// One command: the entry fires when the whole trimmed, upper-cased line equals one of its phrases
// and every flag in condition is 1; an empty condition always holds.
struct command_entry {
  std::vector<std::string_view> phrases;  // the whole command, upper case
  // Pointers into the state flags, read at each test rather than copied into the table.
  std::vector<const float*> condition;    // item flags that must each be 1
  void (*response)();
};

// Tested in this order, every entry for every command.
const std::array<command_entry, 8> command_table = {{
    {{"END", "QUIT", "EXIT", "Q"}, {}, [] { console::end_program(); }},
    {{"HELP", "H"}, {}, show_help},
    {{"INVENTORY", "INV", "ITEMS", "I"}, {}, show_inventory},
    {{"POUR WATER INTO COFFEE MAKER"}, {&has_water, &has_maker}, pour_water},
    {{"PUT COFFEE INTO COFFEE MAKER"}, {&has_pouch, &has_maker}, put_coffee},
    {{"PLACE CUP ON TRAY"}, {&has_mug, &has_maker}, place_cup},
    {{"MAKE COFFEE"}, {&has_water, &has_pouch, &has_mug, &has_maker}, make_coffee},
    {{"DRINK COFFEE"},
     {&has_mug},
     [] {
       console::clear_screen();
       win_ending();
     }},
}};

bool matches(const command_entry& entry) {
  bool said = false;
  for (std::string_view phrase : entry.phrases) {
    // No early exit: every phrase is compared in full, so a part such as "HEL" runs nothing.
    if (command_text == phrase) said = true;
  }
  bool holds = true;
  for (const float* flag : entry.condition) {
    if (*flag != 1) holds = false;
  }
  return said && holds;
}

}  // namespace

void handle_command() {
  console::print_text(texts::prompt, console::line_end::no);
  command_text = read_timed_line();
  // Upper-casing and trimming both ends let " help " match the phrase "HELP".
  command_text = console::trim_left(console::trim_right(console::to_upper(command_text)));
  for (const command_entry& entry : command_table) {
    // No break, so every matching entry runs in table order; as no phrase repeats across entries,
    // one line runs at most one response, and an unknown line runs none.
    if (matches(entry)) entry.response();
  }
}

}  // namespace game
