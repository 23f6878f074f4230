#include "console/core.h"

#include <cmath>
#include <limits>

#include "console/picture.h"

namespace console {
namespace {

core* active = nullptr;  // the core whose run is in progress (the game thread's)

constexpr std::int64_t forever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t day_ns = 86'400'000'000'000;

bool is_colour(int c) {
  return c >= 0 && c < palette_size;
}
bool is_page(int p) {
  return p == 0 || p == 1;
}

}  // namespace

core& running_core() {
  return *active;
}

// What every operation holds while it runs: the core's lock, taken with the check between
// statements. On the way out it wakes the display side if the operation left it work (page 0
// changed while frames are automatic, automatic presentation turned on).
class core::statement : public core::lock {
 public:
  explicit statement(core& c) : core::lock(c.mutex_), core_(c) {}
  statement(statement&& other) noexcept : core::lock(std::move(other)), core_(other.core_) {}
  statement& operator=(statement&&) = delete;
  ~statement() {
    if (owns_lock() && !core_.stop_) core_.wake_display_if_needed_locked();
  }

 private:
  core& core_;
};

core::core(platform& p) : platform_(p) {}

program_result core::run(void (*entry)()) {
  {
    lock l(mutex_);
    // The time of day is read once; the steady clock carries it on, so a wall-clock jump
    // never disturbs a running game.
    start_steady_ns_ = platform_.steady_ns();
    start_time_of_day_ms_ = platform_.time_of_day_ms();
  }
  active = this;
  program_result result;
  try {
    entry();
  } catch (const program_stop& s) {
    result = s.result;
  }
  active = nullptr;
  return result;
}

// ---- Input side ----

void core::key_event(const struct key_event& e) {
  {
    lock l(mutex_);
    if (!e.press) {
      key_hits_.push(-e.code);  // every release reaches the key-hit queue
      return;
    }
    if (e.role == key_role::brk) {
      if (!stop_) stop_ = program_result{0, stop_cause::broken};
    } else if (paused_) {
      // A pause ends at the next fresh press, which it swallows, as it swallows the repeats
      // of the keys that are held meanwhile: they are not a next key press.
      if (!e.repeat) paused_ = false;
    } else if (e.role == key_role::pause) {
      if (!e.repeat) paused_ = true;  // a held Pause key pauses once
    } else if (e.role == key_role::plain) {
      key_hits_.push(e.code);
      if (!e.chars.empty()) keys_.push(e.chars);
      ++presses_;
    }
    // Alt+Enter is swallowed.
  }
  platform_.wake();
}

void core::request_stop(stop_cause cause) {
  {
    lock l(mutex_);
    if (!stop_) {
      int code = cause == stop_cause::declined ? 1 : cause == stop_cause::halted ? -1 : 0;
      stop_ = program_result{code, cause};
    }
  }
  platform_.wake();
}

bool core::display_cycle(std::uint64_t n) {
  bool served = false;
  bool more = false;
  {
    lock l(mutex_);
    if (n % 2 == 0) {
      ++frame_slots_;
      if (auto_present_) build_frame_locked();
      served = awaiting_frame_slot_;
      awaiting_frame_slot_ = false;
    }
    more = display_has_work_locked();
    display_asleep_ = !more;
  }
  if (served) platform_.wake();  // only present_frame waits for a frame slot
  return more;
}

bool core::display_has_work_locked() const {
  return awaiting_frame_slot_ || (auto_present_ && built_generation_ != screen_.generation());
}

void core::wake_display_if_needed_locked() {
  if (!display_asleep_ || !display_has_work_locked()) return;
  display_asleep_ = false;
  platform_.wake_display();
}

void core::build_frame_locked() {
  if (built_generation_ == screen_.generation()) return;  // generations start at 1
  built_generation_ = screen_.generation();
  frame f{screen_.visible(), ++frame_serial_, platform_.steady_ns()};
  platform_.show_frame(f);
}

// ---- The check between statements ----

core::statement core::enter(const std::source_location&, bool keeps_read_run) {
  statement l(*this);
  if (!keeps_read_run) empty_reads_ = 0;
  check(l);
  return l;
}

void core::check(lock& l) {
  for (;;) {
    if (stop_) stop(*stop_);
    if (paused_) {
      l.unlock();
      platform_.wait_until(forever);
      l.lock();
      continue;
    }
    if (pending_error_) {
      error_report report = std::move(*pending_error_);
      pending_error_.reset();
      l.unlock();
      bool go_on = platform_.ask_continue(report);
      l.lock();
      if (!go_on && !stop_) stop_ = program_result{1, stop_cause::declined};
      continue;
    }
    return;
  }
}

void core::record_error(const errors::kind& k, const char* operation,
                        const std::source_location& at) {
  if (!pending_error_) pending_error_ = error_report{k.number, at.line(), operation, k.message};
}

void core::stop(const program_result& r) {
  throw program_stop{r};
}

template <class Pred>
void core::wait(lock& l, Pred done, std::optional<std::int64_t> until_ns) {
  for (;;) {
    check(l);
    if (done()) return;
    if (until_ns && platform_.steady_ns() >= *until_ns) return;
    // What the operation did before its wait is the display side's to show meanwhile.
    wake_display_if_needed_locked();
    l.unlock();
    platform_.wait_until(until_ns.value_or(forever));
    l.lock();
  }
}

// ---- Screen ----

void core::set_screen_mode(int width, int height, int colours, const std::source_location& at) {
  statement l = enter(at);
  if (width != screen_width_px || height != screen_height_px || colours != palette_size) {
    return record_error(errors::no_such_screen_mode, "set_screen_mode", at);
  }
  screen_.reset();
}

void core::set_text_colours(int fg, int bg, const std::source_location& at) {
  statement l = enter(at);
  if (!is_colour(fg) || !is_colour(bg)) {
    return record_error(errors::colour_out_of_range, "set_text_colours", at);
  }
  screen_.set_colours(fg, bg);
}

void core::clear_screen(const std::source_location& at) {
  statement l = enter(at);
  screen_.clear();
}

void core::move_cursor(int row, int column, const std::source_location& at) {
  statement l = enter(at);
  if (row < 1 || row > rows || column < 1 || column > columns) {
    return record_error(errors::position_off_screen, "move_cursor", at);
  }
  screen_.move_cursor(row, column);
}

int core::cursor_row(const std::source_location& at) {
  statement l = enter(at);
  return screen_.row();
}

int core::cursor_column(const std::source_location& at) {
  statement l = enter(at);
  return screen_.column();
}

void core::copy_page(int from, int to, const std::source_location& at) {
  statement l = enter(at);
  if (!is_page(from) || !is_page(to)) return record_error(errors::no_such_page, "copy_page", at);
  screen_.copy_page(from, to);
}

void core::print_text(const std::string& s, bool line_end, const std::source_location& at) {
  statement l = enter(at);
  screen_.print(s, /*fit=*/true, line_end);
}

void core::print_formatted(const std::string& picture, std::initializer_list<float> numbers,
                           const std::source_location& at) {
  statement l = enter(at);
  std::optional<std::string> s = format_picture(picture, {numbers.begin(), numbers.size()});
  if (!s) return record_error(errors::picture_without_field, "print_formatted", at);
  screen_.print(*s, /*fit=*/false, /*line_end=*/true);
}

// ---- Pacing and presentation ----

void core::limit_rate(int n, const std::source_location& at) {
  statement l = enter(at);
  if (n < 1) return record_error(errors::rate_out_of_range, "limit_rate", at);
  std::int64_t due = rate_.next_due(platform_.steady_ns(), n);
  wait(
      l, [] { return false; }, due);
}

void core::present_frame(const std::source_location& at) {
  statement l = enter(at);
  if (auto_present_) {
    // Wait for the display side's next frame, built after this call, then take over. The
    // frame slot that serves the wait clears the flag.
    std::uint64_t next_slot = frame_slots_ + 1;
    awaiting_frame_slot_ = true;
    wait(l, [&] { return frame_slots_ >= next_slot; });
    auto_present_ = false;
  } else {
    build_frame_locked();
  }
}

void core::auto_present(const std::source_location& at) {
  statement l = enter(at);
  auto_present_ = true;
}

// ---- Keys and time ----

std::string core::read_key(const std::source_location& at) {
  statement l = enter(at, /*keeps_read_run=*/true);
  if (keys_.empty() && empty_reads_ >= 2) {
    // A loop made of nothing but read_key (any other operation ends the run of empty reads)
    // can only end with a key: rather than spin, wait for one. A close, Ctrl+Break or Pause
    // ends the wait too.
    wait(l, [&] { return !keys_.empty(); });
  } else {
    l.unlock();
    platform_.yield();
    l.lock();
    check(l);
  }
  std::string k = keys_.pop();
  empty_reads_ = k.empty() ? empty_reads_ + 1 : 0;
  return k;
}

int core::next_key_hit(const std::source_location& at) {
  statement l = enter(at);
  return key_hits_.pop();
}

void core::wait_for_key(const std::source_location& at) {
  statement l = enter(at);
  std::uint64_t seen = presses_;
  wait(l, [&] { return presses_ != seen; });
}

double core::seconds_since_midnight_locked() {
  std::int64_t ns = start_time_of_day_ms_ * 1'000'000 + (platform_.steady_ns() - start_steady_ns_);
  ns %= day_ns;
  if (ns < 0) ns += day_ns;
  return static_cast<double>(ns) / 1e9;
}

double core::clock_seconds(double accuracy, const std::source_location& at) {
  statement l = enter(at);
  if (!(accuracy > 0) || !std::isfinite(accuracy)) {
    record_error(errors::accuracy_out_of_range, "clock_seconds", at);
    return 0;
  }
  double t = std::round(seconds_since_midnight_locked() / accuracy) * accuracy;
  return t >= 86'400.0 ? t - 86'400.0 : t;  // rounded up to midnight: the new day's 0
}

void core::end_program(const std::source_location& at) {
  statement l = enter(at);
  screen_.clear_row(rows);
  screen_.move_cursor(rows, 1);
  screen_.print("Press any key to continue", /*fit=*/false, /*line_end=*/false);
  keys_.clear();
  auto_present_ = true;
  wait(l, [&] { return !keys_.empty(); });
  keys_.pop();
  stop(program_result{0, stop_cause::ended});
}

std::string core::char_text(int code, const std::source_location& at) {
  statement l = enter(at);
  if (code < 0 || code > 255) {
    record_error(errors::character_code_out_of_range, "char_text", at);
    return {};
  }
  return std::string(1, static_cast<char>(code));
}

// ---- Inspection ----

page_cells core::visible_page() const {
  lock l(mutex_);
  return screen_.visible();
}

bool core::auto_presenting() const {
  lock l(mutex_);
  return auto_present_;
}

std::size_t core::key_hits_waiting() const {
  lock l(mutex_);
  return key_hits_.size();
}

std::size_t core::keys_waiting() const {
  lock l(mutex_);
  return keys_.size();
}

}  // namespace console
