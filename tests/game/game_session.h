// A whole game on the simulated platform, scripted ahead of the run, and the screens the
// player is meant to see.
//
// The script's own times keep clear of the moments where two things happen at once: its keys
// land 10 ms past a multiple of 50 ms (display cycles fall on thirds of 50 ms), and typing
// starts half a typing gap after the last key that restarted the input's 30-a-second passes,
// so that a key never arrives at the very moment a pass reads the key-hit queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/cells.h"
#include "console/core.h"
#include "console/key_codes.h"
#include "console/sim/simulated_platform.h"

namespace game_test {

namespace sim = console::sim;
using sim::ms;
using sim::seconds;

// When the fixture's introduction key comes.
inline constexpr std::int64_t introduction_key_at = 110 * ms;
inline constexpr std::int64_t typing_gap = 100 * ms;

class session {
 public:
  explicit session(double start_time_of_day = 36'000.0);
  // A game in play never makes a console operation report a run-time error.
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // ---- Script. The cursor is the time of the next scripted key. ----
  // The introduction's key, at `introduction_key_at`.
  void take_introduction(char c = ' ');
  // Types `s` ('\r' Enter, '\b' Backspace) from the cursor on, one key every `gap`; the
  // cursor then stands at the next key's slot.
  void type(const std::string& s, std::int64_t gap = typing_gap);
  // Types `s` and Enter; the cursor then stands 300 ms after the Enter.
  void command(const std::string& s);
  // A keystroke that may end a screen's wait, at the cursor; the cursor moves 300 ms on.
  void key(char c = 'x');
  void key_at(std::int64_t t, char c = 'x');
  // A single event (a press without its release, an extended key, a modifier), at the
  // cursor; the cursor moves 300 ms on.
  void event(const console::key_event& e);
  void events_at(std::int64_t t, const std::vector<console::key_event>& es);
  void wait(std::int64_t d) { cursor_ += d; }
  std::int64_t cursor() const { return cursor_; }

  // ---- Looks, registered before the run. ----
  // The newest frame shown 10 ms before the cursor: what the player sees just then.
  int look() { return look_at(cursor_ - 10 * ms); }
  int look_at(std::int64_t t);
  // The `nth` frame (from 0) built at or after `t`.
  int look_after(std::int64_t t, int nth = 0);

  // Runs the game until it ends, or `more` past the cursor.
  sim::result play(std::int64_t more = 1 * seconds);

  // ---- After the run. ----
  const console::page_cells& page(int look) const;
  std::string screen(int look) const { return sim::screen_text(page(look)); }
  std::int64_t built_at(int look) const;
  const console::page_cells& final_page() const { return platform_.final_page(); }
  sim::simulated_platform& platform() { return platform_; }

 private:
  struct look_spec {
    std::int64_t at = 0;
    bool after = false;
    int nth = 0;
    int count = 0;
    std::optional<console::page_cells> page;
    std::int64_t built_at = 0;
  };
  void align_for_typing();

  sim::simulated_platform platform_;
  std::int64_t cursor_ = 0;
  std::int64_t origin_ = 0;  // the last key after which the passes may start afresh
  std::vector<look_spec> looks_;
};

// ---- The screens, row by row (rows counted from 1; rows not named are empty). ----
using rows = std::map<int, std::string>;

// 30 rows of text, trailing spaces trimmed, as sim::screen_text gives them.
std::string screen_of(const rows& r);
// Row 2 with the countdown text from column 32.
std::string countdown_row(const std::string& text);

// The countdown text for a whole number of milliseconds left (zero or more), and for a pass
// whose clock reading is taken at run time `t` of a game whose introduction key came at
// `introduction_key_at`.
std::string countdown_text(std::int64_t remaining_ms);
std::string countdown_at(std::int64_t t);

rows introduction_rows();
// The title screen at the prompt: the typed echo behind "> " and, when given, the countdown.
rows title_rows(const std::string& countdown = "", const std::string& typed = "");
// The title screen at the prompt with whatever countdown `page` shows on row 2, so long as
// row 2 holds a countdown (text of the countdown's form from column 32) and nothing else.
rows title_rows_counting(const console::page_cells& page, const std::string& typed = "");
rows help_rows();
rows inventory_rows();
rows win_rows();
rows time_out_rows();
rows with_end_prompt(rows r);  // "Press any key to continue" on row 30

// The page shows these rows exactly, all of it green on black.
::testing::AssertionResult shows(const console::page_cells& page, const rows& expected);

::testing::AssertionResult ended_with_exit_code_0(const sim::result& r);

}  // namespace game_test
