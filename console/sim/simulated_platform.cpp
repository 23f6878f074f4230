/*
 * Implements the simulated platform's script, virtual clock and records. Script entries stay
 * sorted by time and script order, and deliver_due hands each due entry to the core, as a key
 * event or as a stop for a close. step is the one place the clock moves: wait_until and work call
 * it, and it jumps to the earliest of the wait's end, the halt time, the next display cycle and
 * the next scripted event, then runs that cycle and delivers what is due. Frames, error reports
 * and the final page are kept for the test.
 */
#include "console/sim/simulated_platform.h"

#include <algorithm>
#include <cmath>

#include "console/key_codes.h"

namespace console::sim {

namespace keys {
key_event press(char c) {
  return {true, static_cast<unsigned char>(c), std::string(1, c), key_role::plain};
}
key_event release(char c) {
  return {false, static_cast<unsigned char>(c), {}, key_role::plain};
}
key_event press_extended(int scan_code) {
  return {true, code_of_scan(scan_code), extended_key(scan_code), key_role::plain};
}
key_event release_extended(int scan_code) {
  return {false, code_of_scan(scan_code), {}, key_role::plain};
}
key_event press_modifier(int scan_code) {
  return {true, code_of_scan(scan_code), {}, key_role::plain};
}
key_event release_modifier(int scan_code) {
  return {false, code_of_scan(scan_code), {}, key_role::plain};
}
key_event press_role(key_role role, int scan_code) {
  return {true, code_of_scan(scan_code), {}, role};
}
key_event release_role(key_role role, int scan_code) {
  return {false, code_of_scan(scan_code), {}, role};
}
}  // namespace keys

simulated_platform::simulated_platform(double start_time_of_day)
    : start_tod_ms_(static_cast<std::int64_t>(std::llround(start_time_of_day * 1000.0))) {}

// order_ only grows, so upper_bound puts the new entry after every entry at the same time. The
// search starts at the first undelivered entry, so an entry added during the run with a time
// already past lands there and goes out at the next deliver_due.
void simulated_platform::add(std::int64_t t_ns, bool close, const key_event& e) {
  scripted s{t_ns, order_++, close, e};
  auto later = [](const scripted& a, const scripted& b) {
    return a.at_ns < b.at_ns || (a.at_ns == b.at_ns && a.order < b.order);
  };
  auto first_undelivered = script_.begin() + static_cast<std::ptrdiff_t>(next_event_);
  script_.insert(std::upper_bound(first_undelivered, script_.end(), s, later), s);
}

void simulated_platform::at(std::int64_t t_ns, const key_event& e) {
  add(t_ns, false, e);
}

void simulated_platform::close_at(std::int64_t t_ns) {
  add(t_ns, true, key_event{});
}

std::int64_t simulated_platform::tap(std::int64_t t_ns, char c, std::int64_t hold_ns) {
  at(t_ns, keys::press(c));
  at(t_ns + hold_ns, keys::release(c));
  return t_ns + hold_ns;
}

std::int64_t simulated_platform::type(std::int64_t t_ns, const std::string& s, std::int64_t gap_ns,
                                      std::int64_t hold_ns) {
  std::int64_t t = t_ns;
  for (char c : s) {
    tap(t, c, hold_ns);
    t += gap_ns;
  }
  // For "ab" from 0 with gap 100 ms and hold 40 ms, taps fall at 0 and 100 ms and t ends at 200
  // ms, so the result is 200 - 100 + 40 = 140 ms, the last release. An empty string gives t - gap
  // + hold.
  return t - gap_ns + hold_ns;
}

result simulated_platform::run(void (*entry)(), std::int64_t halt_after_ns) {
  halt_at_ = halt_after_ns;
  core c(*this);
  core_ = &c;
  // core_ must be set before this, since deliver_due calls through it; entries at time 0 reach the
  // core before the entry starts.
  deliver_due();
  program_result r = c.run(entry);
  // Taken while the core still exists; core_ is then cleared, so running_core() returns null after
  // the run.
  final_page_ = c.visible_page();
  core_ = nullptr;
  return {r, now_};
}

void simulated_platform::deliver_due() {
  while (next_event_ < script_.size() && script_[next_event_].at_ns <= now_) {
    const scripted& s = script_[next_event_++];
    if (s.close) {
      core_->request_stop(stop_cause::closed);
    } else {
      core_->key_event(s.event);
    }
  }
}

void simulated_platform::wait_until(std::int64_t until_ns) {
  if (halted_) return;
  ++waits_;
  step(until_ns);
}

void simulated_platform::work(std::int64_t d_ns) {
  const std::int64_t until = now_ + d_ns;
  while (!halted_ && now_ < until) step(until);
}

void simulated_platform::step(std::int64_t until_ns) {
  std::int64_t next = std::min(until_ns, halt_at_);
  if (display_awake_) next = std::min(next, next_cycle_ns_);
  if (next_event_ < script_.size()) next = std::min(next, script_[next_event_].at_ns);
  // The clock never goes back. Waiting until 50 ms with an event at 30 ms stops at 30 ms and
  // delivers it, so the wait returns early.
  now_ = std::max(now_, next);
  // halted_ makes every later wait return at once and ends work's loop.
  if (now_ >= halt_at_) {
    halted_ = true;
    core_->request_stop(stop_cause::halted);
    return;
  }
  if (display_awake_ && now_ >= next_cycle_ns_) {
    // n is the cycle's index on the grid, 1 for the first; the core's answer decides whether
    // further cycles run.
    const auto n = static_cast<std::uint64_t>(next_cycle_ns_ / core::display_cycle_ns);
    next_cycle_ns_ += core::display_cycle_ns;
    ++cycles_run_;
    display_awake_ = core_->display_cycle(n);
  }
  deliver_due();
}

void simulated_platform::wake_display() {
  // A cycle that falls at this very moment has run already: a wait runs it before the game
  // goes on.
  const auto last_run = static_cast<std::uint64_t>(next_cycle_ns_ / core::display_cycle_ns) - 1;
  display_awake_ = true;
  next_cycle_ns_ = static_cast<std::int64_t>(core::display_cycle_resumed(last_run, now_)) *
                   core::display_cycle_ns;
}

void simulated_platform::show_frame(const frame& f) {
  ++shown_;
  // Only the newest keep_ frames stay, while shown_ counts them all; keep_frames(0) leaves frames_
  // empty.
  frames_.push_back(f);
  while (frames_.size() > keep_) frames_.pop_front();
  if (on_frame_) on_frame_(f);
}

bool simulated_platform::ask_continue(const error_report& report) {
  reports_.push_back(report);
  // Answers are used in order; once they run out every prompt gets true.
  return next_answer_ < answers_.size() ? answers_[next_answer_++] : true;
}

std::string row_text(const page_cells& page, int row) {
  std::string s;
  for (int c = 1; c <= columns; ++c) s += static_cast<char>(page.at(row, c).ch);
  return s;
}

std::string screen_text(const page_cells& page) {
  std::string out;
  for (int r = 1; r <= rows; ++r) {
    std::string line = row_text(page, r);
    // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the line
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < rows) out += '\n';
  }
  return out;
}

bool all_cells_in(const page_cells& page, int fg, int bg) {
  return std::all_of(page.cells.begin(), page.cells.end(),
                     [&](const cell& c) { return c.fg == fg && c.bg == bg; });
}

}  // namespace console::sim
