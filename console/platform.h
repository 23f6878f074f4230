// The seam between the console core and the outside world.
//
// The core pulls time and waits through `platform`; the outside world pushes keys, closes and
// display cycles into the core through `core`'s input side (core.h). Two platforms implement
// it: the freeglut window and the simulated platform that the tests use.
#pragma once

#include <cstdint>
#include <string>

#include "console/cells.h"

namespace console {

// A run-time error, reported at the statement after the call that recorded it.
struct error_report {
  int number = 0;
  unsigned line = 0;  // the line of the game's call
  std::string operation;
  std::string message;
};

class platform {
 public:
  virtual ~platform() = default;

  // A steady clock in nanoseconds that also counts time spent in suspend.
  virtual std::int64_t steady_ns() = 0;
  // The local time of day, in milliseconds since midnight. Read once, when the run starts.
  virtual std::int64_t time_of_day_ms() = 0;

  // Game thread only, never with the core's lock held. Blocks until the steady clock reaches
  // `until_ns` or until wake() is called, whichever comes first; may also return early.
  virtual void wait_until(std::int64_t until_ns) = 0;
  // Any thread: ends the current or the next wait_until at once.
  virtual void wake() = 0;
  // Game thread: gives the processor to other threads for a moment.
  virtual void yield() = 0;

  // Any thread, called with the core's lock held so that frames arrive in order: take a copy
  // and return quickly.
  virtual void show_frame(const frame& f) = 0;

  // Game thread, called with the core's lock held: the display side, which stopped its cycles
  // when core::display_cycle said it had nothing to do, has work again. It resumes at the next
  // cycle of its grid, the one it would have run had it never stopped. Return quickly.
  virtual void wake_display() = 0;

  // Game thread, without the core's lock: shows the error over the presented frame and asks
  // whether to go on. The keys that answer it reach neither key queue.
  virtual bool ask_continue(const error_report& report) = 0;
};

}  // namespace console
