#include "console/window/window_app.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "console/core.h"
#include "console/window/gl_view.h"
#include "console/window/key_capture.h"
#include "console/window/key_map.h"
#include "console/window/window_platform.h"

namespace console::window {
namespace {

// Everything the main thread's callbacks reach. Only the main thread touches it, except the
// fields marked atomic and the platform and core, which are thread-safe.
struct app {
  window_platform platform;
  core console{platform};
  key_tracker keys;

  Display* display = nullptr;
  int window = 0;
  bool window_open = false;  // false once the player closed it
  bool running = false;      // the close callback means the player only while this holds

  std::optional<key_capture> captured;  // every key event, before freeglut sees it
  gl_view view;
  std::uint64_t seen_version = 0;

  std::atomic<bool> game_done{false};
  std::atomic<bool> display_stop{false};
  program_result result;  // written by the game thread before game_done
};

app* the_app = nullptr;

x_key look_up(XKeyEvent& e) {
  char text[8] = {};
  KeySym keysym = NoSymbol;
  const int n = XLookupString(&e, text, sizeof text, &keysym, nullptr);
  return x_key{e.keycode, keysym, std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0),
               e.state};
}

// The answer a key gives to the error box: Y goes on, N ends; other keys give none.
std::optional<bool> answer_of(const x_key& k) {
  if (k.text == "y" || k.text == "Y") return true;
  if (k.text == "n" || k.text == "N") return false;
  return std::nullopt;
}

void handle_keys(app& a) {
  std::deque<XEvent>& events = a.captured->events();
  while (!events.empty()) {
    if (events.front().type == FocusOut) {
      // The keys that are down are let go elsewhere: they are up from here, with no release
      // for any queue, as nothing was let go in the window.
      events.pop_front();
      a.keys.focus_lost();
      continue;
    }
    XKeyEvent e = events.front().xkey;
    events.pop_front();
    x_key k = look_up(e);
    if (e.type == KeyRelease) {
      // X auto-repeat without detectable repeat sends a release and a press with the same
      // time: drop the release, so that a held key repeats as presses alone. Where the server
      // repeats detectably, such a pair is a real keystroke (a fast generated one) and stays.
      if (!a.captured->repeats_detectably() && !events.empty()) {
        const XEvent& next = events.front();
        if (next.type == KeyPress && next.xkey.keycode == e.keycode && next.xkey.time == e.time) {
          continue;
        }
      }
      if (auto r = a.keys.release(k)) a.console.key_event(*r);
      continue;
    }
    if (a.platform.asking()) {
      // The error box is up: its keys reach neither queue, and nor do their releases. Only
      // Ctrl+Break still stops the program at once.
      if (auto go_on = answer_of(k)) {
        a.platform.answer(*go_on);
      } else if (const struct key_event p = translate_press(k); p.role == key_role::brk) {
        a.console.key_event(p);
        a.platform.answer(true);  // the core's next check finds the stop
      }
      a.keys.swallow(k.keycode);
      continue;
    }
    if (auto p = a.keys.press(k)) a.console.key_event(*p);
  }
}

// Draws the picture the platform holds when it changed.
void present(app& a) {
  if (a.platform.picture_version() == a.seen_version) return;
  window_platform::picture p = a.platform.current_picture();
  a.seen_version = p.version;
  a.view.show(p.page);
}

void on_display() {
  // An exposed window gets the last picture drawn, never the live page 0.
  if (the_app != nullptr && the_app->window_open) the_app->view.repaint();
}

void on_reshape(int w, int h) {
  if (the_app == nullptr) return;
  the_app->view.resize(w, h);
}

void on_close() {
  if (the_app == nullptr || !the_app->running) return;
  the_app->window_open = false;
  the_app->console.request_stop(stop_cause::closed);
  the_app->platform.close_questions();
}

[[noreturn]] void on_freeglut_error(const char* format, va_list args) {
  std::fputs("halvane: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  _exit(1);
}

void on_freeglut_warning(const char* format, va_list args) {
  std::fputs("halvane: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

// The display freeglut will open: its -display option, or $DISPLAY.
const char* display_name(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) return argv[i + 1];
  }
  return std::getenv("DISPLAY");
}

// The program runs in its own folder, whatever folder it was started from. Nothing here reads
// files, so a folder that cannot be entered changes nothing else.
void enter_program_folder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) std::filesystem::current_path(program.parent_path(), failed);
}

// The display side: cycles on a grid of 16.67 ms from its start while the core has work for it,
// and sleeps while it has none, until the core wakes it; it then picks the grid up at the
// first cycle after the wake, the one it would have run had it kept cycling.
void display_thread(app& a) {
  const std::int64_t start = a.platform.steady_ns();
  const auto due = [start](std::uint64_t n) {
    return start + static_cast<std::int64_t>(n) * core::display_cycle_ns;
  };
  std::uint64_t n = 1;
  while (!a.display_stop.load(std::memory_order_acquire)) {
    if (a.platform.steady_ns() < due(n)) {
      a.platform.display_wait(due(n));
      continue;
    }
    if (a.console.display_cycle(n)) {
      ++n;
      continue;
    }
    a.platform.display_wait(std::nullopt);
    n = core::display_cycle_resumed(n, a.platform.display_woken_at() - start);
  }
}

void event_loop(app& a) {
  const int x_fd = ConnectionNumber(a.display);
  while (!a.game_done.load(std::memory_order_acquire)) {
    if (a.window_open) {
      glutMainLoopEvent();
      handle_keys(a);
    }
    if (a.game_done.load(std::memory_order_acquire)) break;
    if (a.window_open) {
      present(a);
      // XPending flushes our requests and reads what has come; key events land in the capture.
      const int queued = XPending(a.display);
      handle_keys(a);
      if (queued > 0) continue;
    }
    pollfd fds[2] = {{a.platform.notice_fd(), POLLIN, 0}, {x_fd, POLLIN, 0}};
    if (poll(fds, a.window_open ? 2 : 1, -1) < 0 && errno != EINTR) break;
    if ((fds[0].revents & POLLIN) != 0) a.platform.take_notice();
  }
}

}  // namespace

int run_window(int argc, char** argv, void (*entry)(), window_options options) {
  enter_program_folder();
  const char* name = display_name(argc, argv);
  // The check's connection stays open until freeglut has its own: an X server that resets when
  // its last client leaves (its default) would otherwise reset as the check closes, and
  // freeglut's connection could fall into that reset and fail.
  Display* check = XOpenDisplay(name);
  if (check == nullptr) {
    std::fprintf(stderr, "halvane: cannot open the display \"%s\": the game needs an X display\n",
                 name != nullptr ? name : "");
    return 1;
  }

  // The frames are small: llvmpipe's worker threads would cost more than they give.
  setenv("LP_NUM_THREADS", "0", 0);

  glutInitErrorFunc(on_freeglut_error);
  glutInitWarningFunc(on_freeglut_warning);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(screen_width_px, screen_height_px);
  glutInit(&argc, argv);
  XCloseDisplay(check);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);

  app a;
  the_app = &a;
  a.window = glutCreateWindow("Untitled");
  a.window_open = true;
  a.display = glXGetCurrentDisplay();
  a.view.start(options.partial_presents);
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutCloseFunc(on_close);

  a.captured.emplace(a.display, glXGetCurrentDrawable());
  a.running = true;

  std::thread game([&a, entry] {
    a.result = a.console.run(entry);
    a.game_done.store(true, std::memory_order_release);
    a.platform.notify_main();
  });
  std::thread display([&a] { display_thread(a); });

  event_loop(a);

  a.display_stop.store(true, std::memory_order_release);
  a.platform.stop_display();
  display.join();
  game.join();

  a.running = false;
  if (a.window_open) {
    a.captured.reset();
    glutDestroyWindow(a.window);
  }
  the_app = nullptr;
  return a.result.exit_code;
}

}  // namespace console::window
