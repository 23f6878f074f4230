// The window's side of the console seam: clocks, the game thread's waits, and the mailboxes
// that carry frames and run-time error questions to the main thread, which draws.
//
// Threads: the game thread waits in wait_until and ask_continue; show_frame comes from the
// display thread or the game thread with the core's lock held; the main thread (event loop)
// takes pictures and answers questions. Every shared field is behind `mutex_`, a leaf lock that
// is never held while calling into the core.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "console/cells.h"
#include "console/platform.h"

namespace console::window {

class window_platform final : public platform {
 public:
  window_platform();
  ~window_platform() override;
  window_platform(const window_platform&) = delete;
  window_platform& operator=(const window_platform&) = delete;

  // ---- platform ----
  std::int64_t steady_ns() override;
  std::int64_t time_of_day_ms() override;
  void wait_until(std::int64_t until_ns) override;
  void wake() override;
  void yield() override;
  void show_frame(const frame& f) override;
  void wake_display() override;
  bool ask_continue(const error_report& report) override;

  // ---- Display thread ----
  // Sleeps until the steady clock reaches `until_ns` (or, with no time, until woken), or
  // until wake_display() or stop_display(); may also return early.
  void display_wait(std::optional<std::int64_t> until_ns);
  // When wake_display() was last called, on the steady clock.
  std::int64_t display_woken_at() const { return display_woken_at_.load(); }
  // Any thread: ends the display thread's current or next wait.
  void stop_display();

  // ---- Main thread ----
  // Readable when the main thread has something to look at: a new frame, a question opened
  // or closed, or the end of the game thread. take_notice() empties it.
  int notice_fd() const { return notice_fd_; }
  void take_notice();
  void notify_main();

  // What the window should show: the last presented frame, with the error box over it while
  // a question is open. `version` changes whenever that picture may have changed.
  struct picture {
    page_cells page;
    std::uint64_t version = 0;
  };
  picture current_picture();
  std::uint64_t picture_version();

  bool asking();
  // The player's answer to the open question (Y or N).
  void answer(bool go_on);
  // The window is gone: an open or later question returns at once, as if answered "go on", so
  // that the core's next check ends the program as closed.
  void close_questions();

 private:
  int wake_fd_ = -1;     // the game thread's waits
  int notice_fd_ = -1;   // the main thread's loop
  int display_fd_ = -1;  // the display thread's waits
  std::atomic<std::int64_t> display_woken_at_{0};

  std::mutex mutex_;
  std::condition_variable answered_;
  page_cells presented_{};
  std::uint64_t version_ = 0;
  std::optional<error_report> question_;
  std::optional<bool> answer_;
  bool closed_ = false;
};

}  // namespace console::window
