// The timed line input: the typed echo, the countdown on row 2 and the time-out ending.
#include <cmath>

#include "console/console.h"
#include "game/routines.h"
#include "game/state.h"
#include "game/texts.h"

namespace game {
namespace {

constexpr long double seconds_per_day = 86'400.0L;

// Half a millisecond: below the clock's resolution, above any rounding in the deadline.
constexpr long double clock_slack = 0.0005L;

bool is_letter_or_space(float code) {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code == 32;
}

}  // namespace

console::text read_timed_line() {
  console::text typed_text;
  float prompt_column = static_cast<float>(console::cursor_column());
  float prompt_row = static_cast<float>(console::cursor_row());
  console::copy_page(0, 1);

  // Empty both key queues: keys typed before the prompt never reach the command.
  float key_code = 0;
  for (;;) {
    key_code = static_cast<float>(console::next_key_hit());
    console::read_key();
    const bool no_key_hit = key_code == 0;
    const bool no_key = console::read_key().empty();
    if (no_key_hit && no_key) break;
  }

  do {
    console::limit_rate(30);
    console::copy_page(1, 0);
    console::move_cursor(static_cast<int>(prompt_row), static_cast<int>(prompt_column));
    console::print_text(typed_text, console::line_end::yes);
    key_code = static_cast<float>(console::next_key_hit());
    if (key_code == 8) {
      typed_text = console::left_text(typed_text, static_cast<int>(typed_text.size()) - 1);
    } else if (is_letter_or_space(key_code)) {
      typed_text = console::to_upper(typed_text + console::char_text(static_cast<int>(key_code)));
    }

    // The countdown. The clock counts the time of day and starts again from 0 at midnight,
    // while the deadline stays where it was set; a reading that leaves more than the whole
    // limit has passed midnight, and the day it lost is given back.
    long double clock_reading = console::clock_seconds(0.001);
    if (deadline - clock_reading > time_limit + clock_slack) clock_reading += seconds_per_day;
    const long double remaining_time = deadline - clock_reading;
    const long double remaining_ms = std::round(remaining_time * 1000.0L);
    const float countdown_minutes = static_cast<float>(std::floor(remaining_ms / 60'000.0L));
    const float countdown_seconds =
        static_cast<float>((remaining_ms - 60'000.0L * countdown_minutes) / 1000.0L);
    console::move_cursor(2, 32);
    console::print_formatted(texts::countdown_picture, {countdown_minutes, countdown_seconds});

    // Tested on the whole milliseconds it stands for: a pass whose clock reads the deadline
    // itself finds no time left, even where the sum that set the deadline came out a hair
    // above that reading.
    if (remaining_ms <= 0) time_out_ending();
    console::present_frame();
  } while (key_code != 13);

  console::auto_present();
  return typed_text;
}

void time_out_ending() {
  console::clear_screen();
  for (const char* line : texts::time_out) {
    if (*line == '\0') {
      console::print_text("", console::line_end::yes);
    } else {
      print_line(line);
    }
  }
  console::present_frame();
  console::end_program();
}

}  // namespace game
