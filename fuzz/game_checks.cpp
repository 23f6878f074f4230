/*
 * Builds the game's expected screens by printing its texts onto a fresh text screen, then plays a
 * script on a simulated platform subclass that inspects the page as the run goes. A wait checks
 * that the visible page is a known waiting screen, the frame last presented, or a well-formed
 * prompt screen. A frame shown outside a wait must be a prompt screen with a countdown, or the
 * time-out screen. Each countdown read must lie within 0 to 5 minutes and never exceed the one
 * before it in the run. play then sorts the final page into an ending, and any breach goes through
 * broken, which prints the page and traps.
 */
#include "fuzz/game_checks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells.h"
#include "console/screen.h"
#include "console/sim/simulated_platform.h"
#include "game/game.h"
#include "game/texts.h"

namespace fuzz {
namespace {

using console::cell;
using console::page_cells;
namespace sim = console::sim;

constexpr std::string_view end_prompt = "Press any key to continue";
// The countdown field takes row 2, columns 32 to 42.
constexpr int countdown_row = 2;
constexpr int countdown_column = 32;
constexpr int countdown_width = 11;
// 300000 ms is 5 minutes, the highest countdown accepted.
constexpr std::int64_t full_time_ms = 300'000;

// Pages compare byte for byte: a cell is three bytes with no padding.
static_assert(sizeof(cell) == 3);
bool same_page(const page_cells& a, const page_cells& b) {
  // One memcmp over the whole cell array; this is sound only because of the no-padding assert
  // above.
  return std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

// Stderr is flushed before the trap so the message and page reach the log; the trap ends the
// process as a crash, so the fuzzer keeps the input.
[[noreturn]] void broken(const char* what, const page_cells* page = nullptr) {
  std::fprintf(stderr, "halvane_fuzz: %s\n", what);
  if (page) std::fprintf(stderr, "%s\n", sim::screen_text(*page).c_str());
  std::fflush(stderr);
  __builtin_trap();
}

// ---- The game's screens, printed line by line as the game prints them. ----

class page_printer {
 public:
  // Every expected screen starts from the same reset, green-on-black (2 on 0), cleared state that
  // the prompt checks require.
  page_printer() {
    s_.reset();
    s_.set_colours(2, 0);
    s_.clear();
  }
  page_printer& line(std::string_view text) {
    // Printing an empty string with line_end is what moves to the next row, so line("") leaves one
    // blank row.
    s_.print(text, /*fit=*/true, /*line_end=*/false);
    s_.print("", /*fit=*/true, /*line_end=*/true);
    return *this;
  }
  template <class Lines>
  page_printer& lines(const Lines& all) {
    // Each element of `all` must convert to const char*.
    for (const char* l : all) line(l);
    return *this;
  }
  // No line end, so the cursor stays just after the text, as it does after the prompt.
  page_printer& text(std::string_view t) {
    s_.print(t, /*fit=*/true, /*line_end=*/false);
    return *this;
  }
  page_cells page() const { return s_.visible(); }

 private:
  console::text_screen s_;
};

// The last row is first blanked in green on black, then only the characters are overwritten, so
// the prompt keeps those colours; the prompt takes the first 25 columns and the rest stay blank.
page_cells with_end_prompt(page_cells p) {
  for (int c = 1; c <= console::columns; ++c) p.at(console::rows, c) = cell{' ', 2, 0};
  for (std::size_t i = 0; i < end_prompt.size(); ++i) {
    p.at(console::rows, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(end_prompt[i]);
  }
  return p;
}

struct screens {
  page_cells title;  // with the prompt "> " on row 20
  page_cells win;
  page_cells time_out;
  std::vector<page_cells> waiting;  // every screen that waits for a key, endings included

  screens() {
    namespace t = game::texts;
    title = page_printer()
                .line("")
                .line("")
                .line(t::title_spacer)
                .lines(t::title_banner)
                .line("")
                .line(t::title_hint)
                .line("")
                .text(t::prompt)
                .page();
    win = page_printer().lines(t::win_story).line("").line(t::win_thanks).line(t::win_title).page();
    time_out = page_printer().lines(t::time_out).page();
    // Each ending appears both bare and with the end prompt, so a wait matches whether or not the
    // prompt has been drawn yet.
    waiting = {
        page_printer().lines(t::introduction).page(),
        page_printer().lines(t::help).page(),
        page_printer()
            .line(t::inventory_heading)
            .line("")
            .line(t::water)
            .line(t::pouch)
            .line(t::maker)
            .line(t::mug)
            .line("")
            .line(t::press_any_key)
            .page(),
        page_printer().lines(t::pour_water).page(),
        page_printer().lines(t::put_coffee).page(),
        page_printer().lines(t::place_cup).page(),
        page_printer().lines(t::make_coffee).page(),
        win,
        with_end_prompt(win),
        time_out,
        with_end_prompt(time_out),
    };
  }
};

const screens& game_screens() {
  // Built once on first use and shared by all later runs in the process.
  static const screens s;
  return s;
}

// ---- The prompt screen: the title, "> ", the echo and the countdown. ----

bool in_countdown(int row, int column) {
  return row == countdown_row && column >= countdown_column &&
         column < countdown_column + countdown_width;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A whole number right-aligned in a field: blanks, an optional minus sign, digits with no
// leading zero (a lone 0 apart).
std::optional<int> field_value(std::string_view f, bool may_be_negative) {
  // A field of blanks only gives no value.
  std::size_t i = f.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (f[i] == '-') {
    if (!may_be_negative) return std::nullopt;
    negative = true;
    ++i;
  }
  // A minus sign with no digits after it is rejected.
  if (i == f.size()) return std::nullopt;
  // A 0 is allowed only as the field's last character: "  0" gives 0, but " 05" is rejected.
  if (f[i] == '0' && i + 1 < f.size()) return std::nullopt;
  int v = 0;
  for (; i < f.size(); ++i) {
    // Blanks after the first digit also fail here, so "5 " is not a number.
    if (!is_digit(f[i])) return std::nullopt;
    v = v * 10 + (f[i] - '0');
  }
  return negative ? -v : v;
}

// The countdown text at row 2, column 32, in milliseconds, if it is one: " mmm:ss.fff".
std::optional<std::int64_t> countdown_at(const page_cells& p) {
  std::string s;
  for (int c = 0; c < countdown_width; ++c) {
    s += static_cast<char>(p.at(countdown_row, countdown_column + c).ch);
  }
  const std::string_view v = s;
  // Positions: 0 blank, 1 to 3 minutes, 4 colon, 5 to 6 seconds, 7 dot, 8 to 10 thousandths.
  if (v[0] != ' ' || v[4] != ':' || v[7] != '.') return std::nullopt;
  if (!is_digit(v[8]) || !is_digit(v[9]) || !is_digit(v[10])) return std::nullopt;
  std::optional<int> minutes = field_value(v.substr(1, 3), true);
  std::optional<int> whole_seconds = field_value(v.substr(5, 2), false);
  if (!minutes || !whole_seconds || *whole_seconds > 59) return std::nullopt;
  const int thousandths = (v[8] - '0') * 100 + (v[9] - '0') * 10 + (v[10] - '0');
  // For "   4:59.999": 4 * 60000 + 59 * 1000 + 999 = 299999 ms. A negative minutes field gives a
  // negative total, which check_countdown rejects.
  return std::int64_t{*minutes} * 60'000 + *whole_seconds * 1000 + thousandths;
}

bool is_echo(std::uint8_t ch) {
  return ch == ' ' || (ch >= 'A' && ch <= 'Z');
}

struct prompt_view {
  std::optional<std::int64_t> countdown_ms;
  bool end_prompt = false;
};

// What is wrong with `p` as a prompt screen, or nullptr when it is one.
const char* misfit_prompt_screen(const page_cells& p, prompt_view& out) {
  const page_cells& title = game_screens().title;
  // Every cell, whether text or blank, must be green on black.
  for (const cell& c : p.cells) {
    if (c.fg != 2 || c.bg != 0) return "a cell not green on black";
  }

  // Cells of a row lie next to each other, so the last row can be walked as an array from its
  // first cell.
  const cell* last_row = &p.at(console::rows, 1);
  // blank_rest covers the columns after the prompt's length.
  const bool blank_rest = std::all_of(last_row + end_prompt.size(), last_row + console::columns,
                                      [](const cell& c) { return c.ch == ' '; });
  out.end_prompt = blank_rest && std::equal(end_prompt.begin(), end_prompt.end(), last_row,
                                            [](char ch, const cell& c) { return c.ch == ch; });
  // Without the end prompt, the whole last row must be blank.
  if (!out.end_prompt && !(blank_rest && std::all_of(last_row, last_row + end_prompt.size(),
                                                     [](const cell& c) { return c.ch == ' '; }))) {
    return "row 30 holds something other than the end prompt";
  }

  // The prompt's row: row 20, or higher up when a long echo scrolled the screen.
  int prompt_row = 0;
  // The first "> " found in columns 1 to 2 of rows 1 to 20 is taken as the prompt.
  for (int r = 1; r <= 20 && prompt_row == 0; ++r) {
    if (p.at(r, 1).ch == '>' && p.at(r, 2).ch == ' ') prompt_row = r;
  }
  // For a prompt on row 17, scrolled is 3 and row r is compared with title row r + 3. With no
  // prompt found, scrolled is 20 and no title rows are compared.
  const int scrolled = prompt_row != 0 ? 20 - prompt_row : 20;

  out.countdown_ms = countdown_at(p);
  // Only a screen that has a countdown may have its prompt above row 20.
  if (!out.countdown_ms && scrolled > 0) return "a scrolled prompt screen without a countdown";
  const bool skip_countdown = out.countdown_ms.has_value();

  for (int r = 1; r < prompt_row; ++r) {
    const cell* got = &p.at(r, 1);
    const cell* want = &title.at(r + scrolled, 1);
    // On the countdown row, the first memcmp covers columns 1 to 31 and the second covers columns
    // 43 to the end, skipping the countdown's 11 cells.
    const bool same = skip_countdown && r == countdown_row
                          ? std::memcmp(got, want, sizeof(cell) * (countdown_column - 1)) == 0 &&
                                std::memcmp(got + countdown_column - 1 + countdown_width,
                                            want + countdown_column - 1 + countdown_width,
                                            sizeof(cell) * (console::columns - countdown_column +
                                                            1 - countdown_width)) == 0
                          : std::memcmp(got, want, sizeof(cell) * console::columns) == 0;
    // Row 2 gets its own message when it differs and no countdown could be read there.
    if (!same && r == countdown_row && !skip_countdown) {
      return "row 2 holds neither the title's row nor an 11-character countdown";
    }
    if (!same) return "the title rows are not the title";
  }

  bool echo_on_prompt_row = false;
  bool echo_below = false;
  // The scan starts at the prompt row, or at row 1 when no prompt was found. On the prompt row it
  // starts at column 3, after "> ".
  for (int r = std::max(prompt_row, 1); r <= console::scrolling_rows; ++r) {
    const cell* row = &p.at(r, 1);
    for (int c = r == prompt_row ? 3 : 1; c <= console::columns; ++c) {
      const std::uint8_t ch = row[c - 1].ch;
      // Countdown cells are skipped because, once the screen has scrolled far, they can fall
      // inside the echo area.
      if (ch == ' ' || (skip_countdown && in_countdown(r, c))) continue;
      if (!is_echo(ch)) return "the echo holds something other than A-Z and spaces";
      if (r == console::scrolling_rows) return "row 29 is not empty";
      (r == prompt_row ? echo_on_prompt_row : echo_below) = true;
    }
  }
  // The echo may follow the prompt on its own row or lie entirely below it, but not both.
  if (echo_on_prompt_row && echo_below) return "the echo stands both behind the prompt and below";
  return nullptr;
}

// ---- The platform that checks. ----

class checked_platform final : public sim::simulated_platform {
 public:
  // Events are scheduled with the base platform, and their times are recorded in the script's
  // order. decode sorts that order by time, which the upper_bound in check_waiting_page requires.
  explicit checked_platform(const script& s) : simulated_platform(s.start_time_of_day) {
    keep_frames(1);
    for (const timed_event& e : s.events) {
      at(e.at_ns, e.event);
      event_times_.push_back(e.at_ns);
    }
  }

  // The page is checked before the base wait runs; in_wait_ marks frames shown during the wait so
  // that show_frame skips them.
  void wait_until(std::int64_t until_ns) override {
    check_waiting_page();
    in_wait_ = true;
    simulated_platform::wait_until(until_ns);
    in_wait_ = false;
  }

  // The base platform records the frame first, so frames_shown already counts it.
  void show_frame(const console::frame& f) override {
    simulated_platform::show_frame(f);
    // Frames built outside a wait are the ones the timed input presents itself.
    if (!in_wait_) check_presented_frame(f.page);
  }

 private:
  void check_countdown(std::int64_t value_ms, const page_cells& p) {
    // Both the range and the no-rise rule span the whole run, because last_countdown_ms_ is never
    // reset.
    if (value_ms < 0 || value_ms > full_time_ms) broken("a countdown out of 0 to 5 minutes", &p);
    if (last_countdown_ms_ && value_ms > *last_countdown_ms_) broken("the countdown went up", &p);
    last_countdown_ms_ = value_ms;
  }

  void check_presented_frame(const page_cells& p) {
    // The page is stored before any check, so a later wait on this same page is skipped rather
    // than judged again as a waiting page.
    last_presented_ = p;
    if (same_page(p, game_screens().time_out)) return;
    prompt_view v;
    if (const char* why = misfit_prompt_screen(p, v)) broken(why, &p);
    if (!v.countdown_ms) broken("a frame of the timed input without its countdown", &p);
    if (v.end_prompt) broken("the end prompt in a frame of the timed input", &p);
    check_countdown(*v.countdown_ms, p);
  }

  // The page is looked at when keys arrived or frames were shown since the last look, and
  // now and then besides, so that long waits stay cheap.
  void check_waiting_page() {
    // Counts the events timed at or before now, that is, the keys already delivered.
    const auto delivered = static_cast<std::size_t>(
        std::upper_bound(event_times_.begin(), event_times_.end(), now_ns()) -
        event_times_.begin());
    const bool changed = delivered != delivered_seen_ || frames_shown() != frames_seen_;
    // With no new keys or frames, only every 64th wait looks at the page: 63 quiet waits return
    // here and the 64th goes on.
    if (!changed && ++quiet_waits_ % 64 != 0) return;
    delivered_seen_ = delivered;
    frames_seen_ = frames_shown();

    const page_cells p = running_core()->visible_page();
    // A page identical to the frame last presented was already checked in show_frame.
    if (same_page(p, last_presented_)) return;  // the pass's frame, checked as it was presented
    const auto& waiting = game_screens().waiting;
    for (const page_cells& w : waiting) {
      if (same_page(p, w)) return;
    }
    prompt_view v;
    if (const char* why = misfit_prompt_screen(p, v)) broken(why, &p);
    // Waiting pages may lack a countdown, but any countdown that is present must still be in range
    // and not higher than the last.
    if (v.countdown_ms) check_countdown(*v.countdown_ms, p);
  }

  std::vector<std::int64_t> event_times_;
  std::size_t delivered_seen_ = 0;
  std::uint64_t frames_seen_ = 0;
  std::uint64_t quiet_waits_ = 0;
  std::optional<std::int64_t> last_countdown_ms_;
  page_cells last_presented_{};
  bool in_wait_ = false;
};

}  // namespace

// The halted case breaks out of the switch to the final return, so any value not listed there also
// gives "halted".
const char* name_of(outcome o) {
  switch (o) {
    case outcome::won:
      return "won";
    case outcome::quit:
      return "quit";
    case outcome::timed_out:
      return "timed out";
    case outcome::halted:
      break;
  }
  return "halted";
}

outcome play(const script& s) {
  checked_platform platform(s);
  const sim::result r = platform.run(game::run_game, s.halt_after_ns);
  const page_cells& last = platform.final_page();
  // Any reported run-time error fails the input, whatever the outcome.
  if (!platform.errors().empty()) broken("a run-time error was reported", &last);

  // A halted run is accepted without checking its final page.
  if (r.program.cause == console::stop_cause::halted) return outcome::halted;
  if (r.program.cause != console::stop_cause::ended) broken("the program stopped otherwise");
  if (r.program.exit_code != 0) broken("the exit code is not 0", &last);
  // The win and time-out endings count only with the end prompt drawn.
  if (same_page(last, with_end_prompt(game_screens().win))) return outcome::won;
  if (same_page(last, with_end_prompt(game_screens().time_out))) return outcome::timed_out;
  prompt_view v;
  // Quit is a well-formed prompt screen that shows the end prompt.
  if (misfit_prompt_screen(last, v) == nullptr && v.end_prompt) return outcome::quit;
  // broken is noreturn, so no return value is needed after it.
  broken("the program ended on a screen of none of its endings", &last);
}

}  // namespace fuzz
