/*
 * Implements the session fixture and the expected-screen helpers. Script methods only schedule
 * keys and events on the simulated platform and move the cursor. The frame callback installed by
 * the constructor fills the registered looks while `play()` runs, so scripting and looks come
 * before `play()` and `page()`/`built_at()` after it. Screen helpers build row maps that `shows()`
 * compares with the page text and colours. The destructor turns any run-time errors the platform
 * recorded into test failures.
 */
#include "tests/game/game_session.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

#include "game/game.h"

namespace game_test {

session::session(double start_time_of_day) : platform_(start_time_of_day) {
  platform_.keep_frames(8);
  platform_.on_frame([this](const console::frame& f) {
    for (look_spec& l : looks_) {
      // A plain look keeps overwriting its page with every frame built at or before `at`, so the
      // newest such frame is what remains.
      if (!l.after) {
        if (f.built_at_ns <= l.at) {
          l.page = f.page;
          l.built_at = f.built_at_ns;
        }
      } else if (f.built_at_ns >= l.at && !l.page && l.count++ == l.nth) {
        l.page = f.page;
        l.built_at = f.built_at_ns;
      }
    }
  });
}

session::~session() {
  // Runs when the test's session goes out of scope, after its expectations, so errors from the run
  // still fail the test.
  for (const console::error_report& e : platform_.errors()) {
    ADD_FAILURE() << "run-time error " << e.number << " in " << e.operation << " at line " << e.line
                  << ": " << e.message;
  }
}

void session::take_introduction(char c) {
  platform_.tap(introduction_key_at, c);
  // Typing after the introduction aligns from this key.
  origin_ = introduction_key_at;
  cursor_ = introduction_key_at;
}

void session::align_for_typing() {
  const std::int64_t half_gap = typing_gap / 2;
  // Moves the cursor forward, never back and by less than one gap, to half a gap past a multiple
  // of the gap from the origin. With origin and cursor at 110 ms, offset 0 gives +50, so typing
  // starts at 160 ms. Adding `typing_gap` before `%` keeps the step non-negative when the offset
  // exceeds half a gap.
  std::int64_t offset = (cursor_ - origin_) % typing_gap;
  cursor_ += (half_gap - offset + typing_gap) % typing_gap;
}

void session::type(const std::string& s, std::int64_t gap) {
  align_for_typing();
  platform_.type(cursor_, s, gap, 40 * ms);
  // The cursor ends one gap past the last key, at the slot a following key would take.
  cursor_ += static_cast<std::int64_t>(s.size()) * gap;
}

void session::command(const std::string& s) {
  type(s + "\r");
  // `type` left the cursor one default gap past the Enter, so this puts it exactly 300 ms after
  // the Enter.
  cursor_ += 300 * ms - typing_gap;
}

void session::key(char c) {
  key_at(cursor_, c);
}

void session::key_at(std::int64_t t, char c) {
  platform_.tap(t, c);
  // A screen-ending key restarts the input passes, so later typing aligns from here.
  origin_ = t;
  cursor_ = t + 300 * ms;
}

void session::event(const console::key_event& e) {
  // Unlike `key`, an event leaves the origin alone, so typing afterwards keeps its old alignment.
  platform_.at(cursor_, e);
  cursor_ += 300 * ms;
}

void session::events_at(std::int64_t t, const std::vector<console::key_event>& es) {
  // Adds every event at the same instant and leaves the cursor where it is.
  for (const console::key_event& e : es) platform_.at(t, e);
}

int session::look_at(std::int64_t t) {
  // Fields in `look_spec` order: at, after, nth, count, page, built_at. The returned index is the
  // handle for `page()` and `built_at()`.
  looks_.push_back({t, false, 0, 0, std::nullopt, 0});
  return static_cast<int>(looks_.size()) - 1;
}

int session::look_after(std::int64_t t, int nth) {
  looks_.push_back({t, true, nth, 0, std::nullopt, 0});
  return static_cast<int>(looks_.size()) - 1;
}

sim::result session::play(std::int64_t more) {
  // The run stops when the game ends, or at `more` past the cursor.
  return platform_.run(game::run_game, cursor_ + more);
}

const console::page_cells& session::page(int look) const {
  const look_spec& l = looks_.at(static_cast<std::size_t>(look));
  // A look gets no page if no frame fell in its range, for example a `look_after` past the game's
  // end.
  if (!l.page) throw std::logic_error("no frame was shown for this look");
  return *l.page;
}

std::int64_t session::built_at(int look) const {
  // Stays 0 when no frame was captured.
  return looks_.at(static_cast<std::size_t>(look)).built_at;
}

// ---- Screens ----

std::string screen_of(const rows& r) {
  std::string out;
  for (int row = 1; row <= console::rows; ++row) {
    auto it = r.find(row);
    std::string line = it == r.end() ? "" : it->second;
    // For an empty or all-space line `find_last_not_of` gives npos, and npos + 1 wraps to 0, so
    // the line is cleared.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (row < console::rows) out += '\n';
  }
  return out;
}

std::string countdown_row(const std::string& text) {
  return std::string(31, ' ') + text;
}

std::string countdown_text(std::int64_t remaining_ms) {
  char text[32];
  // For 299'467 ms this gives "   4:59.467"; for 300'000 it gives "   5: 0.000".
  std::snprintf(text, sizeof text, " %3lld:%2lld.%03lld",
                static_cast<long long>(remaining_ms / 60'000),
                static_cast<long long>(remaining_ms % 60'000 / 1000),
                static_cast<long long>(remaining_ms % 1000));
  return text;
}

std::string countdown_at(std::int64_t t) {
  // Nanoseconds divided by `ms` truncate to whole milliseconds, counted down from five minutes.
  return countdown_text(300'000 - (t - introduction_key_at) / ms);
}

rows introduction_rows() {
  return {
      {3, "After a late night of playing video games and watching reruns of Night Court."},
      {4, "You wanted to call in sick and not wanting to waste a day just on staying up"},
      {5, "late. So with no one in sight, you decided why not make yourself a cup of"},
      {6, "coffee. Maybe this will keep you up long enough until your second wind kicks"},
      {7, "in. Besides, whats the worse that can happen in making a cup of coffee?"},
  };
}

rows title_rows(const std::string& countdown, const std::string& typed) {
  rows r = {
      {4, R"(   /~~~~~~~~/|)"},
      {5, R"(   / /######/ / |)"},
      {6, R"(  / /______/ /  |)"},
      {7, R"( ============ /||)"},
      {8, R"( |__________|/ ||        Halvane)"},
      {9, R"(  |\__,,__/    ||        Version 1.4)"},
      {10, R"(  | __,,__     ||        Written by)"},
      {11, R"(  |_\====/%____||        the Halvane team)"},
      {12, R"(  | /~~~~\ %  / |)"},
      {13, R"( _|/      \%_/  |)"},
      {14, R"(| |        | | /)"},
      {15, R"(|__\______/__|/)"},
      {16, R"(~~~~~~~~~~~~~~)"},
      {18, "If you are stuck just type HELP."},
      {20, "> " + typed},
  };
  if (!countdown.empty()) r[2] = countdown_row(countdown);
  return r;
}

rows title_rows_counting(const console::page_cells& page, const std::string& typed) {
  rows r = title_rows("", typed);
  // Same form as `countdown_row(countdown_text(...))`. If row 2 does not match, it stays absent,
  // so `shows` expects it empty and reports the page's actual row 2.
  static const std::regex countdown_form(R"( {31} {1,3}\d{1,3}:[ \d]\d\.\d{3})");
  std::string row2 = sim::row_text(page, 2);
  row2.erase(row2.find_last_not_of(' ') + 1);
  if (std::regex_match(row2, countdown_form)) r[2] = row2;
  return r;
}

rows help_rows() {
  return {
      {1, "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME..."},
      {3, "EXAMINE (OBJECT)             - EXAMINE AN OBJECT"},
      {4, "USE (OBJECT)                 - USE AN OBJECT"},
      {5, "INVENTORY                    - VIEW YOUR INVENTORY"},
      {6, "DRINK                        - DRINK COFFEE"},
      {7, "HELP                         - VIEW THIS SCREEN"},
      {8, "END                          - END GAME"},
      {10, "PRESS ANY KEY..."},
  };
}

rows inventory_rows() {
  return {
      {1, "INVENTORY..."},
      {3, "A cup cold water."},
      {4, "A pouch serving pouch of fine ground up Columbian coffee beans."},
      {5, "A single cup coffee maker."},
      {6, "A run of the mill white mug."},
      {8, "PRESS ANY KEY..."},
  };
}

rows win_rows() {
  return with_end_prompt({
      {1, "You smell the aroma coming from the cup and as you take this is in."},
      {2, "You place your lips over the rim and take a sip. Finally the rich"},
      {3, "taste of the hot coffee begins to wake you up. Finally the start"},
      {4, "to the perfect day."},
      {6, "Thank you for playing."},
      {7, "Halvane V1.4"},
  });
}

rows time_out_rows() {
  return {
      {1, "The coffee isn't ready yet, your boss walks in, and looks at you like an"},
      {2, "idoit. -What, you don't know how to make a cup of coffee? That's it, pack"},
      {3, "up your things, you are fired.-"},
      {5, "Well, now your out of a job and still no coffee. Tough luck..."},
  };
}

rows with_end_prompt(rows r) {
  r[30] = "Press any key to continue";
  return r;
}

::testing::AssertionResult shows(const console::page_cells& page, const rows& expected) {
  const std::string actual = sim::screen_text(page);
  const std::string wanted = screen_of(expected);
  if (actual != wanted) {
    return ::testing::AssertionFailure() << "the screen shows\n"
                                         << actual << "\n---- instead of ----\n"
                                         << wanted;
  }
  // Colours are checked only once the text matches; 2 and 0 are the green and black the header
  // promises.
  if (!sim::all_cells_in(page, 2, 0)) {
    return ::testing::AssertionFailure() << "the screen is not green on black throughout";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ended_with_exit_code_0(const sim::result& r) {
  // The exit code is only looked at once the program is known to have ended at its prompt.
  if (r.program.cause != console::stop_cause::ended) {
    return ::testing::AssertionFailure() << "the program did not end at its prompt (cause "
                                         << static_cast<int>(r.program.cause) << ")";
  }
  if (r.program.exit_code != 0) {
    return ::testing::AssertionFailure() << "exit code " << r.program.exit_code;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace game_test
