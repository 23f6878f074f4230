// Plays the real game program on the test run's X server: starts it, types with XTEST key
// events, reads the window's pixels back as text and waits for the program's end.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The window's picture read back: 30 rows of text (decoded with the game's font, trailing
// spaces dropped) and the colours of every cell's ink and background.
struct screen {
  std::vector<std::string> lines;         // rows 1-30 at [0]-[29]; empty when nothing could be read
  std::vector<std::uint32_t> ink, paper;  // 0xRRGGBB per cell, row-major
  int width = 0, height = 0;              // the window's size
  std::uint32_t outside = 0;              // a colour seen outside the 640x480 picture, if any

  bool read() const { return !lines.empty(); }
  std::string row(int r) const { return read() ? lines[r - 1] : std::string(); }
  std::string text() const;  // the 30 rows joined by '\n'
  // True when every cell is drawn in these colours (blank cells: the background only).
  bool all_in(std::uint32_t ink_colour, std::uint32_t paper_colour) const;
};

// Decodes a 640x480 picture (0xRRGGBB, row-major from the top left) into text.
screen decode(const std::vector<std::uint32_t>& pixels, int stride);

// Runs `program` with `environment` as its whole environment; returns its exit code and what
// it wrote on stderr.
struct finished {
  int exit_code = -1;
  std::string errors;
};
finished run_to_end(const std::string& program, const std::vector<std::string>& environment);

// The X server that the test fixture started (its display name is in a file), or the one
// that HALVANE_TEST_DISPLAY names.
std::string test_display();

// A compositing manager (xcompmgr) on the test's X server from construction to destruction:
// every window is drawn off screen and composited, as on a compositing desktop.
class compositing_manager {
 public:
  compositing_manager();
  ~compositing_manager();
  compositing_manager(const compositing_manager&) = delete;
  compositing_manager& operator=(const compositing_manager&) = delete;

 private:
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

class running_game {
 public:
  // Starts the program (the game unless told otherwise) with these extra environment entries
  // ("NAME=value") and waits for its window.
  explicit running_game(std::vector<std::string> environment = {},
                        std::string program = HALVANE_PROGRAM);
  ~running_game();
  running_game(const running_game&) = delete;
  running_game& operator=(const running_game&) = delete;

  pid_t pid() const { return pid_; }
  Window window_id() const { return window_; }

  screen read_screen();
  // Reads the window until `done` holds or `timeout` passes; returns the last screen read.
  screen wait_for(const std::function<bool(const screen&)>& done, milliseconds timeout = 10s);
  // Waits until row `r` reads exactly `text`.
  screen wait_for_row(int r, const std::string& text, milliseconds timeout = 10s);

  // Real keyboard events through XTEST, to the window that has the input focus.
  void key_down(KeySym k);
  void key_up(KeySym k);
  void key_down_code(unsigned keycode);
  void key_up_code(unsigned keycode);
  // Presses the keys in order and releases them in reverse order.
  void tap(std::initializer_list<KeySym> chord);
  // Types bytes: letters, digits, space, '\r' (Enter) and '\b' (Backspace); upper case with
  // Shift.
  void type(const std::string& s);
  // Types the same bytes as `type`, but as one burst: every event is queued on the X
  // connection and the server takes them back to back, with one round trip at the end.
  void type_burst(const std::string& s);
  // Taps `chord` every `gap` until `done` holds on the screen (for a key wait that may begin
  // only after the screen shows).
  screen tap_until(std::initializer_list<KeySym> chord,
                   const std::function<bool(const screen&)>& done, milliseconds timeout = 10s,
                   milliseconds gap = 250ms);

  // Asks the window to close, as a window manager does when the player clicks its close box.
  void close_window();
  void resize_window(int width, int height);
  // Lays a white window over the game's window and takes it away again, so that the game's
  // window must repaint itself.
  void cover_and_uncover();
  // Gives the keyboard focus to a small window of the test's own beside the game's window, as
  // when the player switches to another program; the keys typed then go there. focus_back
  // gives the focus to the game's window again and takes the other window away.
  void focus_elsewhere();
  void focus_back();

  // The exit code once the program ended by itself within `timeout`; nullopt otherwise.
  std::optional<int> wait_exit(milliseconds timeout = 10s);
  // Taps `chord` until the program ends; returns its exit code.
  std::optional<int> tap_until_exit(std::initializer_list<KeySym> chord,
                                    milliseconds timeout = 10s);

 private:
  void sync();
  void focus_on(Window w);
  Display* display_ = nullptr;
  Window window_ = 0;
  Window elsewhere_ = 0;  // the window that has the focus after focus_elsewhere
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

}  // namespace window_test
