// The console core: one object per run that owns the pages, the cursor and colours, the two
// key queues, the presentation state, the pacing schedule, the clock and the pending run-time
// error. It holds no GL and no windowing code; it meets the world through `platform`.
//
// Threads: the game thread calls the operations (through console.h); the platform's event
// side calls key_event() and request_stop(); its display side calls display_cycle() every
// 16.67 ms while it has work, and sleeps while it has none. One mutex guards all shared state;
// the core never holds it while it waits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>

#include "console/cells.h"
#include "console/errors.h"
#include "console/key_queues.h"
#include "console/pacing.h"
#include "console/platform.h"
#include "console/screen.h"

namespace console {

// What a key does besides queueing.
enum class key_role : std::uint8_t {
  plain,
  pause,      // pauses the program until the next fresh key press (press swallowed)
  brk,        // Ctrl+Break: stops the program (press swallowed)
  alt_enter,  // swallowed
};

// One key press or release, as the platform translated it.
struct key_event {
  bool press = true;
  int code = 0;       // the key-hit code of the press (positive); a release queues -code
  std::string chars;  // a press's character-buffer key: "", one byte, or '\0' + scan code
  key_role role = key_role::plain;
  bool repeat = false;  // a press of a key that is already down: a typematic repeat
};

enum class stop_cause : std::uint8_t {
  ended,     // end_program took its key
  closed,    // the window was closed
  broken,    // Ctrl+Break
  declined,  // the player declined to go on after a run-time error
  halted,    // the platform stopped the run (the simulated platform's time limit)
};

struct program_result {
  int exit_code = 0;
  stop_cause cause = stop_cause::ended;
};

// Thrown on the game thread to end the program; caught by run_program only.
struct program_stop {
  program_result result;
};

class core {
 public:
  explicit core(platform& p);
  core(const core&) = delete;
  core& operator=(const core&) = delete;

  // Runs `entry` (the game's main routine) on the calling thread, which becomes the game
  // thread, and returns how the program ended. While it runs, the operations of console.h act
  // on this core. One run at a time per process.
  program_result run(void (*entry)());

  // ---- Input side: any thread. ----
  void key_event(const struct key_event& e);
  void request_stop(stop_cause cause);
  // Display cycle `n` of the display side's grid, which has a cycle every display_cycle_ns
  // from its start (n = 1 the first). Every second one (n even) is a frame slot: it builds a
  // frame from page 0 while automatic presentation is on and page 0 has changed, and ends the
  // wait of a present_frame. Returns whether the display side still has work: while it has
  // none, it runs no cycle until platform::wake_display().
  bool display_cycle(std::uint64_t n);
  static constexpr std::int64_t display_cycle_ns = 16'666'667;
  // The cycle a display side that slept after cycle `last_run` resumes at, woken
  // `woken_since_start_ns` after the grid's start: the first of the grid after the wake (one
  // that falls on that very moment has run already), the cycle it would have run had it kept
  // cycling, so the cycles it slept through are not run back to back. Never one that has run:
  // a wait that ends without a wake, or a wake from before the last cycle, gives the next one.
  static constexpr std::uint64_t display_cycle_resumed(std::uint64_t last_run,
                                                       std::int64_t woken_since_start_ns) {
    if (woken_since_start_ns < 0) return last_run + 1;
    const auto after_wake = static_cast<std::uint64_t>(woken_since_start_ns / display_cycle_ns) + 1;
    return after_wake > last_run ? after_wake : last_run + 1;
  }

  // ---- Game side: the operations of console.h. ----
  void set_screen_mode(int width, int height, int colours, const std::source_location& at);
  void set_text_colours(int fg, int bg, const std::source_location& at);
  void clear_screen(const std::source_location& at);
  void move_cursor(int row, int column, const std::source_location& at);
  int cursor_row(const std::source_location& at);
  int cursor_column(const std::source_location& at);
  void copy_page(int from, int to, const std::source_location& at);
  void print_text(const std::string& s, bool line_end, const std::source_location& at);
  void print_formatted(const std::string& picture, std::initializer_list<float> numbers,
                       const std::source_location& at);
  void limit_rate(int n, const std::source_location& at);
  void present_frame(const std::source_location& at);
  void auto_present(const std::source_location& at);
  std::string read_key(const std::source_location& at);
  int next_key_hit(const std::source_location& at);
  void wait_for_key(const std::source_location& at);
  double clock_seconds(double accuracy, const std::source_location& at);
  [[noreturn]] void end_program(const std::source_location& at);
  std::string char_text(int code, const std::source_location& at);

  // ---- Inspection, for platforms and tests. ----
  page_cells visible_page() const;
  bool auto_presenting() const;
  std::size_t key_hits_waiting() const;
  std::size_t keys_waiting() const;

 private:
  using lock = std::unique_lock<std::mutex>;
  class statement;

  // The check between statements, made first by every operation. `keeps_read_run` is true
  // only for read_key, whose run of empty reads any other operation ends.
  statement enter(const std::source_location& at, bool keeps_read_run = false);
  void check(lock& l);
  void record_error(const errors::kind& k, const char* operation, const std::source_location& at);
  [[noreturn]] void stop(const program_result& r);
  // Blocks the game thread until `done()` holds, or the clock reaches `until_ns` (if given),
  // passing the check between statements on every wake.
  template <class Pred>
  void wait(lock& l, Pred done, std::optional<std::int64_t> until_ns = std::nullopt);
  void build_frame_locked();
  // Whether the display side has work: a frame to build or a present_frame to serve.
  bool display_has_work_locked() const;
  void wake_display_if_needed_locked();
  double seconds_since_midnight_locked();

  platform& platform_;
  mutable std::mutex mutex_;

  text_screen screen_;
  key_hit_queue key_hits_;
  character_buffer keys_;
  rate_limiter rate_;

  // Presentation.
  bool auto_present_ = true;
  std::uint64_t built_generation_ = 0;  // page 0's generation in the last frame built; 0: none
  std::uint64_t frame_serial_ = 0;
  std::uint64_t frame_slots_ = 0;     // frame slots the display side has run
  bool awaiting_frame_slot_ = false;  // present_frame waits for the display's next frame
  bool display_asleep_ = false;       // the display side runs no cycles until woken

  // Keys and stops.
  std::uint64_t presses_ = 0;  // presses that reached the key-hit queue
  bool paused_ = false;
  std::optional<program_result> stop_;
  int empty_reads_ = 0;  // back-to-back empty read_key calls

  // Clock: the time of day read once at start, run on from the steady clock.
  std::int64_t start_steady_ns_ = 0;
  std::int64_t start_time_of_day_ms_ = 0;

  std::optional<error_report> pending_error_;
};

// The core whose run is in progress; the operations of console.h act on it.
core& running_core();

}  // namespace console
