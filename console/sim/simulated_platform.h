// The simulated platform: the console core on a virtual clock, for tests.
//
// Everything runs on the test's thread. The virtual clock moves only when the core waits
// (pacing, key waits) or the test's game works (work()): each wait moves it on to the wait's
// end, the next scripted event or the next display cycle, whichever comes first, and lets that
// happen, so a whole game plays in milliseconds and nothing deadlocks. The display cycles fall
// on a grid of core::display_cycle_ns from the start; while the core says the display side has
// no work, none runs, until the core wakes it.
// Scripted key events and closes are delivered at their virtual times. Frames are kept for
// inspection; the program's end comes back to the test as a result instead of ending the
// process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/core.h"
#include "console/platform.h"

namespace console::sim {

inline constexpr std::int64_t ms = 1'000'000;  // nanoseconds
inline constexpr std::int64_t seconds = 1000 * ms;

// Ready-made key events, as the window would translate them.
namespace keys {
key_event press(char c);  // a key that gives character c (code c, the byte c)
key_event release(char c);
key_event press_extended(int scan_code);  // code scan*256, buffer key '\0'+scan
key_event release_extended(int scan_code);
key_event press_modifier(int scan_code);  // code scan*256, nothing in the buffer
key_event release_modifier(int scan_code);
key_event press_role(key_role role, int scan_code);  // Pause, Ctrl+Break, Alt+Enter
key_event release_role(key_role role, int scan_code);
}  // namespace keys

struct result {
  program_result program;
  std::int64_t ended_at_ns = 0;
};

class simulated_platform : public platform {
 public:
  // `start_time_of_day` in seconds since local midnight, to the millisecond.
  explicit simulated_platform(double start_time_of_day = 36'000.0);

  // ---- Script (before run). Times are virtual nanoseconds since the run's start. ----
  void at(std::int64_t t_ns, const key_event& e);
  void close_at(std::int64_t t_ns);
  // A keystroke: press at t, release `hold` later. Returns the time of the release.
  std::int64_t tap(std::int64_t t_ns, char c, std::int64_t hold_ns = 40 * ms);
  // Types `s` (bytes; '\r' is Enter, '\b' Backspace) from t on, one keystroke every `gap`.
  // Returns the time just after the last release.
  std::int64_t type(std::int64_t t_ns, const std::string& s, std::int64_t gap_ns = 100 * ms,
                    std::int64_t hold_ns = 40 * ms);
  // Answers for run-time error prompts, in order; when they run out the answer is "continue".
  void answer_errors(std::vector<bool> answers) { answers_ = std::move(answers); }
  // How many frames to keep (the newest); all are counted.
  void keep_frames(std::size_t n) { keep_ = n; }
  // Called for every frame shown, as it is shown, with the core's lock held: it must not
  // call into the core.
  void on_frame(std::function<void(const frame&)> f) { on_frame_ = std::move(f); }

  // Runs `entry` until it ends or the virtual clock passes `halt_after_ns`, at which point
  // the run is halted (stop_cause::halted) wherever the game is.
  result run(void (*entry)(), std::int64_t halt_after_ns = 3600 * seconds);
  // Called by the test's game between console operations: the game computes for `d_ns`
  // without a wait. The clock moves on by that much, and meanwhile the scripted events
  // arrive and the display side runs its cycles, as the window's threads do beside a busy game.
  void work(std::int64_t d_ns);

  // ---- Inspection (during callbacks or after run). ----
  std::int64_t now_ns() const { return now_; }
  const std::deque<frame>& frames() const { return frames_; }
  std::uint64_t frames_shown() const { return shown_; }
  // The display cycles run so far, and the waits of the game thread.
  std::uint64_t display_cycles_run() const { return cycles_run_; }
  std::uint64_t waits() const { return waits_; }
  const frame& last_frame() const { return frames_.back(); }
  // Page 0 as the run left it (not necessarily presented).
  const page_cells& final_page() const { return final_page_; }
  const std::vector<error_report>& errors() const { return reports_; }
  core* running_core() const { return core_; }

  // ---- platform ----
  std::int64_t steady_ns() override { return now_; }
  std::int64_t time_of_day_ms() override { return start_tod_ms_; }
  void wait_until(std::int64_t until_ns) override;
  void wake() override {}
  void yield() override {}
  void show_frame(const frame& f) override;
  void wake_display() override;
  bool ask_continue(const error_report& report) override;

 private:
  struct scripted {
    std::int64_t at_ns;
    std::uint64_t order;  // keeps events at the same time in script order
    bool close;
    key_event event;
  };
  void add(std::int64_t t_ns, bool close, const key_event& e);
  void deliver_due();
  // Moves the clock on to `until_ns`, the next scripted event or the next display cycle,
  // whichever comes first, and lets that happen.
  void step(std::int64_t until_ns);

  std::int64_t start_tod_ms_;
  std::int64_t now_ = 0;
  std::int64_t next_cycle_ns_ = core::display_cycle_ns;
  bool display_awake_ = true;
  std::uint64_t cycles_run_ = 0;
  std::uint64_t waits_ = 0;
  std::int64_t halt_at_ = 0;
  bool halted_ = false;
  std::vector<scripted> script_;  // kept sorted by (at_ns, order)
  std::size_t next_event_ = 0;
  std::uint64_t order_ = 0;
  std::vector<bool> answers_;
  std::size_t next_answer_ = 0;
  std::vector<error_report> reports_;
  std::deque<frame> frames_;
  std::size_t keep_ = 1024;
  std::uint64_t shown_ = 0;
  std::function<void(const frame&)> on_frame_;
  page_cells final_page_{};
  core* core_ = nullptr;
};

// A page as 30 lines of text, each without trailing spaces, joined by '\n'.
std::string screen_text(const page_cells& page);
// One row as text (80 characters, trailing spaces kept).
std::string row_text(const page_cells& page, int row);
// True when every cell, blank or not, has these colours.
bool all_cells_in(const page_cells& page, int fg, int bg);

}  // namespace console::sim
