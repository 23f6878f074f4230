/*
 * Runs the game as a child process on the test X server and drives it the way a player would. The
 * constructor finds the game's window by comparing the root's top-level windows named "Untitled"
 * before and after the start. Key methods send XTEST events, and read_screen takes the window's
 * pixels and turns each cell back into a byte by matching its bitmap against the game's own font.
 * An Xlib error handler, installed by the constructor, sets a shared flag that read_screen clears
 * and checks, so an unreadable window gives an empty screen.
 */
#include "tests/window/x_harness.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "console/cells.h"
#include "console/window/font.h"

extern char** environ;

namespace window_test {
namespace {

using clock = std::chrono::steady_clock;

// Set only by note_x_error and cleared by read_screen, so a failed request made while reading is
// seen as "nothing read" rather than going to Xlib's default handler, which ends the test program.
bool x_error_seen = false;
int note_x_error(Display*, XErrorEvent*) {
  x_error_seen = true;
  return 0;
}

// Glyph bitmaps of the printable ASCII bytes, as the window draws them.
const std::map<console::window::glyph, char>& glyph_bytes() {
  // Built once, on first use. If two bytes drew the same bitmap, emplace keeps the first one,
  // which is the lower byte.
  static const std::map<console::window::glyph, char> table = [] {
    std::map<console::window::glyph, char> t;
    for (int b = 32; b < 127; ++b) t.emplace(console::window::font_glyphs[b], static_cast<char>(b));
    return t;
  }();
  return table;
}

// Only direct children of the root are searched. If XQueryTree fails, the result is an empty set,
// so the caller simply sees no window yet.
std::set<Window> untitled_windows(Display* d) {
  std::set<Window> found;
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) {
    return found;
  }
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, "Untitled") == 0) found.insert(children[i]);
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// For printable ASCII the X keysym has the byte's own value, for example 'a' gives 0x61. Carriage
// return and backspace are not keysyms, so they are mapped to the keys that produce them.
KeySym keysym_of(char c) {
  switch (c) {
    case '\r':
      return XK_Return;
    case '\b':
      return XK_BackSpace;
    case ' ':
      return XK_space;
    default:
      return static_cast<KeySym>(static_cast<unsigned char>(c));
  }
}

}  // namespace

std::string screen::text() const {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) s += '\n';
    s += lines[i];
  }
  return s;
}

// An empty screen never passes. A blank cell has ink equal to paper (see decode), so it is
// accepted by the second test.
bool screen::all_in(std::uint32_t ink_colour, std::uint32_t paper_colour) const {
  if (!read()) return false;
  for (std::size_t i = 0; i < paper.size(); ++i) {
    if (paper[i] != paper_colour) return false;
    if (ink[i] != ink_colour && ink[i] != paper_colour) return false;
  }
  return true;
}

// For each cell the most frequent colour is taken as the background. Every other pixel sets a bit,
// with the leftmost pixel as the high bit (0x80 >> x), and the last such pixel's colour is
// recorded as the ink. A bitmap not in the font table becomes '\x7f', which no table entry can
// produce. A row of only spaces becomes empty, because find_last_not_of gives npos and npos + 1
// wraps to 0.
screen decode(const std::vector<std::uint32_t>& pixels, int stride) {
  using namespace console;
  screen s;
  s.lines.assign(rows, std::string());
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      std::map<std::uint32_t, int> counts;
      // `stride` is the row length of `pixels`, so a buffer wider than 640 can be passed. For
      // example, read_screen passes 800 for an 800-pixel-wide window, and only its top-left
      // picture is decoded.
      const std::size_t origin = static_cast<std::size_t>(row * cell_height) * stride +
                                 static_cast<std::size_t>(column * cell_width);
      for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) ++counts[pixels[origin + y * stride + x]];
      }
      // Ties go to the first maximum in map order, which is the lowest colour value.
      auto most = std::max_element(counts.begin(), counts.end(),
                                   [](auto& a, auto& b) { return a.second < b.second; });
      const std::uint32_t paper = most->first;
      std::uint32_t ink = paper;
      window::glyph bits{};
      for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
          const std::uint32_t p = pixels[origin + y * stride + x];
          if (p != paper) {
            ink = p;
            bits[y] = static_cast<std::uint8_t>(bits[y] | (0x80u >> x));
          }
        }
      }
      auto found = glyph_bytes().find(bits);
      line += found != glyph_bytes().end() ? found->second : '\x7f';
      s.ink.push_back(ink);
      s.paper.push_back(paper);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    s.lines[row] = line;
  }
  return s;
}

// Only stderr is captured; stdout is inherited. The pipe is read to end of file before waitpid, so
// this blocks until every holder of the pipe's write end has closed it.
finished run_to_end(const std::string& program, const std::vector<std::string>& environment) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // The copies give execve the writable char* it takes.
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  // The parent must close its write end, or the read loop below would never see end of file.
  close(pipe_fds[1]);
  finished f;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    f.errors.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal reads as 128 plus the signal number, for example SIGKILL (9) gives 137, the
  // same convention as wait_exit.
  f.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return f;
}

// The fixture's file holds only the display number, so a file containing 99 gives ":99".
std::string test_display() {
  if (const char* given = std::getenv("HALVANE_TEST_DISPLAY")) return given;  // a run by hand
  std::ifstream in(WINDOW_TEST_STATE_DIR "/display");
  std::string number;
  if (!(in >> number)) throw std::runtime_error("no X server: the window_x fixture did not run");
  return ":" + number;
}

// Forks xcompmgr on the test display and polls every 10 ms until it owns the compositing
// selection. It throws if the child has already exited or 10 seconds pass.
compositing_manager::compositing_manager() {
  const std::string name = test_display();
  display_ = XOpenDisplay(name.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open " + name);
  pid_ = fork();
  if (pid_ == 0) {
    setenv("DISPLAY", name.c_str(), 1);
    execlp("xcompmgr", "xcompmgr", nullptr);
    _exit(127);
  }
  // It owns the screen's compositing selection once it composites.
  const Atom selection = XInternAtom(display_, "_NET_WM_CM_S0", False);
  const auto deadline = clock::now() + 10s;
  while (XGetSelectionOwner(display_, selection) == 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_ || clock::now() > deadline) {
      throw std::runtime_error("xcompmgr did not start (install xcompmgr)");
    }
    std::this_thread::sleep_for(10ms);
  }
}

// Waiting for the selection to become free, for at most 5 seconds, keeps a following test from
// meeting a compositor that is still leaving.
compositing_manager::~compositing_manager() {
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Gone once the selection is free again.
  const Atom selection = XInternAtom(display_, "_NET_WM_CM_S0", False);
  const auto deadline = clock::now() + 5s;
  while (XGetSelectionOwner(display_, selection) != 0 && clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  XCloseDisplay(display_);
}

// Windows that already existed are recorded first, so a window left over from another program is
// never taken as the game's.
running_game::running_game(std::vector<std::string> environment, std::string program) {
  XSetErrorHandler(note_x_error);
  const std::string name = test_display();
  display_ = XOpenDisplay(name.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open " + name);
  const std::set<Window> before = untitled_windows(display_);

  environment.push_back("DISPLAY=" + name);
  std::vector<std::string> entries;
  // The game reads the first of two entries of one name: the test's own DISPLAY stays out.
  for (char** e = environ; *e != nullptr; ++e) {
    if (!std::string_view(*e).starts_with("DISPLAY=")) entries.emplace_back(*e);
  }
  // DISPLAY for the test server is the last entry, after the inherited environment and the
  // caller's extras.
  for (auto& extra : environment) entries.push_back(extra);
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }

  const auto deadline = clock::now() + 10s;
  while (window_ == 0) {
    for (Window w : untitled_windows(display_)) {
      XWindowAttributes a{};
      // Only a viewable window is taken, since the focus and pixel requests below need a mapped
      // window.
      if (!before.contains(w) && XGetWindowAttributes(display_, w, &a) &&
          a.map_state == IsViewable) {
        window_ = w;
      }
    }
    if (window_ != 0) break;
    // wait_exit(0ms) also records the exit code, so a game that ends at start-up fails at once
    // rather than after the full 10 seconds.
    if (wait_exit(0ms) || clock::now() > deadline) {
      throw std::runtime_error("the game's window did not come up");
    }
    std::this_thread::sleep_for(10ms);
  }
  // The keys go to the window under the pointer (and to the one that has the focus).
  XTestFakeMotionEvent(display_, DefaultScreen(display_), 320, 240, CurrentTime);
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  sync();
}

// If the game already exited, wait_exit has reaped it; otherwise it is killed and reaped here, so
// no zombie process is left.
running_game::~running_game() {
  if (!wait_exit(0ms)) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
}

void running_game::sync() {
  XSync(display_, False);
}

screen running_game::read_screen() {
  x_error_seen = false;
  XWindowAttributes a{};
  // The flag is checked after the request so that a window that has already gone gives an empty
  // screen.
  if (!XGetWindowAttributes(display_, window_, &a) || x_error_seen) return {};
  XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  sync();
  if (image == nullptr || x_error_seen) return {};
  // The buffer is at least 640x480 and filled with 0 where the window is smaller, so decode never
  // reads past its end. A non-zero pixel beyond 640x480 is kept in `outside`; it is the last such
  // pixel in scan order.
  const int w = std::max(a.width, console::screen_width_px);
  const int h = std::max(a.height, console::screen_height_px);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
  std::uint32_t outside = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto p = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      pixels[static_cast<std::size_t>(y) * w + x] = p;
      if ((x >= console::screen_width_px || y >= console::screen_height_px) && p != 0) {
        outside = p;
      }
    }
  }
  XDestroyImage(image);
  screen s = decode(pixels, w);
  s.width = a.width;
  s.height = a.height;
  s.outside = outside;
  return s;
}

// At least one read is made before the deadline is checked. On a timeout the last screen is still
// returned, so callers must test it again.
screen running_game::wait_for(const std::function<bool(const screen&)>& done,
                              milliseconds timeout) {
  const auto deadline = clock::now() + timeout;
  for (;;) {
    screen s = read_screen();
    if (s.read() && done(s)) return s;
    if (clock::now() > deadline) return s;
    std::this_thread::sleep_for(20ms);
  }
}

screen running_game::wait_for_row(int r, const std::string& text, milliseconds timeout) {
  return wait_for([&](const screen& s) { return s.row(r) == text; }, timeout);
}

void running_game::key_down_code(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  sync();
}

void running_game::key_up_code(unsigned keycode) {
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  sync();
}

void running_game::key_down(KeySym k) {
  key_down_code(XKeysymToKeycode(display_, k));
}

void running_game::key_up(KeySym k) {
  key_up_code(XKeysymToKeycode(display_, k));
}

// For example, {Control_L, c} gives Control down, c down, c up, Control up.
void running_game::tap(std::initializer_list<KeySym> chord) {
  for (KeySym k : chord) key_down(k);
  for (auto k = std::rbegin(chord); k != std::rend(chord); ++k) key_up(*k);
}

void running_game::type(const std::string& s) {
  for (char c : s) {
    const KeySym k = keysym_of(c);
    const KeyCode code = XKeysymToKeycode(display_, k);
    // Shift is needed when the key's unshifted keysym differs from the wanted one. 'A' (0x41) sits
    // on the key whose level 0 is 'a', so Shift is held.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != k;
    if (shifted) key_down(XK_Shift_L);
    key_down_code(code);
    key_up_code(code);
    if (shifted) key_up(XK_Shift_L);
  }
}

// Unlike type, there is no round trip per event, so the game may receive the whole string before
// it draws again.
void running_game::type_burst(const std::string& s) {
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  for (char c : s) {
    const KeySym k = keysym_of(c);
    const KeyCode code = XKeysymToKeycode(display_, k);
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != k;
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  }
  sync();
}

screen running_game::tap_until(std::initializer_list<KeySym> chord,
                               const std::function<bool(const screen&)>& done, milliseconds timeout,
                               milliseconds gap) {
  const auto deadline = clock::now() + timeout;
  for (;;) {
    tap(chord);
    screen s = wait_for(done, gap);
    // The deadline is checked only after each gap, so the total can run past `timeout` by up to
    // one gap.
    if ((s.read() && done(s)) || clock::now() > deadline) return s;
  }
}

// WM_DELETE_WINDOW is sent straight to the game's window. With an empty event mask, XSendEvent
// delivers it to the client that created the window.
void running_game::close_window() {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &e);
  sync();
}

void running_game::cover_and_uncover() {
  const int screen_number = DefaultScreen(display_);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(display_, screen_number);
  // Override-redirect keeps a window manager from moving or decorating the cover, and its 700x500
  // size at the origin spans the 640x480 picture.
  const Window cover =
      XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 700, 500, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(display_, cover);
  sync();
  // Wait until the cover stands: the game's window then reads white.
  const auto deadline = clock::now() + 5s;
  while (clock::now() < deadline) {
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), 10, 10, 1, 1, AllPlanes, ZPixmap);
    // The root's pixel at (10,10) is sampled because it shows what is on screen there, not the
    // game window's own contents.
    const bool white = image != nullptr && (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
    if (image != nullptr) XDestroyImage(image);
    if (white) break;
    std::this_thread::sleep_for(5ms);
  }
  XDestroyWindow(display_, cover);
  sync();
}

void running_game::focus_on(Window w) {
  XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
  sync();
  // The server moves the focus as it takes the request; the game's window is told in the same
  // order as it is told of the keys, so a key sent after this reaches the new focus alone.
  const auto deadline = clock::now() + 5s;
  for (;;) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == w) return;
    if (clock::now() > deadline) throw std::runtime_error("the focus did not move");
    std::this_thread::sleep_for(5ms);
  }
}

// The window is mapped and waited on until viewable before focus_on, since the server refuses
// input focus for an unviewable window.
void running_game::focus_elsewhere() {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  // Beside the game's window, away from the pointer: the keys go to the focus window itself.
  elsewhere_ = XCreateWindow(display_, DefaultRootWindow(display_), 700, 0, 100, 100, 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(display_, elsewhere_);
  sync();
  const auto deadline = clock::now() + 5s;
  for (XWindowAttributes w{};
       !XGetWindowAttributes(display_, elsewhere_, &w) || w.map_state != IsViewable;) {
    if (clock::now() > deadline) throw std::runtime_error("the other window did not come up");
    std::this_thread::sleep_for(5ms);
  }
  focus_on(elsewhere_);
}

// The focus is moved before the other window is destroyed; otherwise it would first revert to the
// pointer root.
void running_game::focus_back() {
  focus_on(window_);
  if (elsewhere_ != 0) XDestroyWindow(display_, elsewhere_);
  elsewhere_ = 0;
  sync();
}

void running_game::resize_window(int width, int height) {
  XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  sync();
}

// The code is cached because waitpid can reap a child only once. A later call would find no child,
// so it could never report the exit again.
std::optional<int> running_game::wait_exit(milliseconds timeout) {
  if (exit_code_) return exit_code_;
  const auto deadline = clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    // With a zero timeout this makes exactly one check.
    if (clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

std::optional<int> running_game::tap_until_exit(std::initializer_list<KeySym> chord,
                                                milliseconds timeout) {
  const auto deadline = clock::now() + timeout;
  for (;;) {
    tap(chord);
    // Each tap is followed by up to 250 ms of waiting for the program to end.
    if (auto code = wait_exit(250ms)) return code;
    if (clock::now() > deadline) return std::nullopt;
  }
}

}  // namespace window_test
