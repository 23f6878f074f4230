// Measures the real program on an X server (HALVANE_TEST_DISPLAY names it): used by
// bench/measure.sh. Each mode prints one line of "name=value" figures.
//
//   x_probe cpu SECONDS XSERVER_PID SCREEN PROGRAM
//       SCREEN is a screen of the game (PROGRAM) that it is taken to: prompt, help (its first
//       wait, for any key), help_after_key (the help screen after a Shift press has ended its
//       first wait: the second wait, for a key that gives a character), inventory, coffee (the
//       MAKE COFFEE screen) or end (the end prompt after QUIT). Or SCREEN is bare (PROGRAM
//       draws by itself) or xterm (PROGRAM runs in `xterm -geometry 80x30 -e PROGRAM`; the
//       figures are xterm's and PROGRAM's together). Over SECONDS: the CPU of the program and
//       of the X server, in percent of one core, and their sum; the wake-ups a second of the
//       whole program (the context switches of all its threads) and of the X server; and the
//       program's resident memory.
//   x_probe pair SECONDS GAME BARE
//       The game at the prompt and the bare window running at the same time, side by side on
//       the screen, measured over the same SECONDS, so that both meet the same load of the
//       machine: the CPU of each (the X server serves both and is left out), in percent of one
//       core, and their ratio.
//   x_probe launch COUNT ROW PROGRAM
//       Starts the program COUNT times; the time from the start to its first frame on the
//       window, told by green ink on text row ROW (3 for the game's introduction, 1 for the
//       bare window), median, fastest and slowest, in ms.
//   x_probe latency COUNT PROGRAM
//       At the prompt, COUNT single key presses; the time from the press reaching the X server
//       to the frame that shows it, median and 95th percentile, in ms.
//   x_probe soak SECONDS SCREEN PROGRAM
//       Resident memory on SCREEN (as for cpu) at the start and every minute; with SCREEN
//       prompt it runs until the countdown has run out. Prints one line a minute.
// The window tests' harness starts the game and leads it to its screens. CPU comes from each
// thread's time on a CPU in nanoseconds (/proc/PID/task/TID/schedstat), or, where that is
// missing or a thread ended during the measurement, from the process's clock ticks.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_harness.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
using window_test::running_game;
using window_test::screen;

const char* const any_key = "Press any key to continue";

double ms_since(clock_type::time_point t) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

// The fields of /proc/PID/stat after the program's name: the process's state (field 3) first.
// Empty when the process is gone.
std::vector<std::string> stat_fields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// utime + stime of a process (all its threads, also those that ended), in clock ticks.
long long cpu_ticks(pid_t pid) {
  const std::vector<std::string> f = stat_fields(pid);
  if (f.size() < 13) throw std::runtime_error("no /proc stat for a pid");
  return std::stoll(f[14 - 3]) + std::stoll(f[15 - 3]);
}

// The numeric entries of a /proc directory.
std::vector<pid_t> numbered_entries(const std::string& dir) {
  std::vector<pid_t> ids;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return ids;
  while (const dirent* e = readdir(d)) {
    char* end = nullptr;
    const long id = std::strtol(e->d_name, &end, 10);
    if (end != e->d_name && *end == '\0') ids.push_back(static_cast<pid_t>(id));
  }
  closedir(d);
  return ids;
}

// One thread: its time on a CPU in ns (-1 when the kernel does not say) and its context
// switches, voluntary and not: each is a wake-up or a preemption.
struct task_counts {
  long long cpu_ns = -1;
  long long switches = 0;
};

task_counts read_task(const std::string& dir) {
  task_counts t;
  std::ifstream schedstat(dir + "/schedstat");
  if (!(schedstat >> t.cpu_ns)) t.cpu_ns = -1;
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:")) {
      t.switches += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return t;
}

// A process at one moment: its clock ticks and each of its threads.
struct process_sample {
  long long ticks = 0;
  std::map<pid_t, task_counts> tasks;
};

process_sample sample(pid_t pid) {
  process_sample p;
  p.ticks = cpu_ticks(pid);
  const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
  for (pid_t tid : numbered_entries(dir)) p.tasks[tid] = read_task(dir + std::to_string(tid));
  return p;
}

struct usage {
  double cpu_s = 0;
  long long switches = 0;
  bool from_schedstat = true;
};

// What a process used between two samples. The threads' nanoseconds when every thread has
// them and none ended in between (an ended thread's time is gone from /proc/PID/task);
// otherwise the process's ticks. Switches of a thread that ended are missed.
usage between(const process_sample& a, const process_sample& b) {
  usage u;
  long long ns = 0;
  for (const auto& [tid, before] : a.tasks) {
    if (!b.tasks.contains(tid) || before.cpu_ns < 0) u.from_schedstat = false;
  }
  for (const auto& [tid, after] : b.tasks) {
    const auto before = a.tasks.find(tid);
    const bool old = before != a.tasks.end();
    if (after.cpu_ns < 0) u.from_schedstat = false;
    ns += after.cpu_ns - (old ? before->second.cpu_ns : 0);
    u.switches += after.switches - (old ? before->second.switches : 0);
  }
  u.cpu_s = u.from_schedstat ? static_cast<double>(ns) / 1e9
                             : static_cast<double>(b.ticks - a.ticks) /
                                   static_cast<double>(sysconf(_SC_CLK_TCK));
  return u;
}

// Several processes measured as one (a terminal and the program in it).
struct group_sample {
  std::vector<process_sample> processes;
};

group_sample sample(const std::vector<pid_t>& pids) {
  group_sample g;
  for (pid_t pid : pids) g.processes.push_back(sample(pid));
  return g;
}

usage between(const group_sample& a, const group_sample& b) {
  usage sum;
  for (std::size_t i = 0; i < a.processes.size(); ++i) {
    const usage u = between(a.processes[i], b.processes[i]);
    sum.cpu_s += u.cpu_s;
    sum.switches += u.switches;
    sum.from_schedstat = sum.from_schedstat && u.from_schedstat;
  }
  return sum;
}

struct memory {
  long long rss_kb = 0, private_kb = 0;
};

memory resident(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  memory m;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    long long value = 0;
    if (!(fields >> key >> value)) continue;  // the first line names the range
    if (key == "Rss:") m.rss_kb = value;
    if (key == "Private_Clean:" || key == "Private_Dirty:") m.private_kb += value;
  }
  return m;
}

bool shows_introduction(const screen& s) {
  return s.row(3) ==
         "After a late night of playing video games and watching reruns of Night Court.";
}

bool at_empty_prompt(const screen& s) {
  return s.row(18) == "If you are stuck just type HELP." && s.row(20) == ">" &&
         s.row(2).size() == 42;
}

void expect(bool ok, const std::string& what, const screen& s) {
  if (!ok) throw std::runtime_error(what + " did not show:\n" + s.text());
}

void to_prompt(running_game& game) {
  expect(shows_introduction(game.wait_for(shows_introduction)), "the introduction",
         game.read_screen());
  game.tap({XK_Return});
  screen s = game.wait_for(at_empty_prompt);
  expect(at_empty_prompt(s), "the prompt", s);
}

// Takes the game to a screen that stays until a key (see the cpu mode), or to the prompt.
void to_screen(running_game& game, const std::string& which) {
  to_prompt(game);
  if (which == "prompt") return;
  screen s;
  if (which == "help" || which == "help_after_key") {
    game.type("help\r");
    s = game.wait_for_row(10, "PRESS ANY KEY...");
    expect(s.row(10) == "PRESS ANY KEY...", "the help screen", s);
    if (which == "help_after_key") {
      // Shift alone ends the wait for any key and gives no character: the screen stays, in
      // its second wait.
      std::this_thread::sleep_for(200ms);
      game.tap({XK_Shift_L});
      std::this_thread::sleep_for(200ms);
      s = game.read_screen();
      expect(s.row(10) == "PRESS ANY KEY...", "the help screen after Shift", s);
    }
  } else if (which == "inventory") {
    game.type("inventory\r");
    s = game.wait_for([](const screen& t) {
      return t.row(1) == "INVENTORY..." &&
             std::find(t.lines.begin(), t.lines.end(), "PRESS ANY KEY...") != t.lines.end();
    });
    expect(s.row(1) == "INVENTORY...", "the inventory screen", s);
  } else if (which == "coffee") {
    game.type("make coffee\r");
    s = game.wait_for_row(3, "and a sense of excitement overcomes you. It's almost ready...");
    expect(s.row(3).starts_with("and a sense"), "the coffee screen", s);
  } else if (which == "end") {
    game.type("quit\r");
    s = game.wait_for_row(30, any_key);
    expect(s.row(30) == any_key, "the end prompt", s);
  } else {
    throw std::runtime_error("unknown screen " + which);
  }
}

// The processes whose parent is `pid`, and theirs, and so on.
std::vector<pid_t> descendants(pid_t pid) {
  std::map<pid_t, pid_t> parent;
  for (pid_t p : numbered_entries("/proc")) {
    const std::vector<std::string> f = stat_fields(p);
    if (f.size() > 1) parent[p] = static_cast<pid_t>(std::stol(f[4 - 3]));  // field 4: ppid
  }
  std::vector<pid_t> found{pid};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (const auto& [child, of] : parent) {
      if (of == found[i]) found.push_back(child);
    }
  }
  found.erase(found.begin());
  return found;
}

// A program that draws by itself (the bare window, or a terminal running a printer): started
// with these arguments, given a second to settle after its first frames (or, with `children`,
// after that many programs of its own have started).
class plain_program {
 public:
  explicit plain_program(std::vector<std::string> argv, std::size_t children = 0) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", window_test::test_display().c_str(), 1);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    const auto t0 = clock_type::now();
    while (children > 0 && descendants(pid_).size() < children && ms_since(t0) < 10'000) {
      std::this_thread::sleep_for(10ms);
    }
    children_ = descendants(pid_);
    if (children_.size() < children) fail(argv[0] + " started nothing");
    std::this_thread::sleep_for(1s);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      fail(argv[0] + " ended early");
    }
  }
  ~plain_program() { stop(); }
  plain_program(const plain_program&) = delete;
  plain_program& operator=(const plain_program&) = delete;
  pid_t pid() const { return pid_; }
  // The program and the programs it started.
  std::vector<pid_t> group() const {
    std::vector<pid_t> all{pid_};
    all.insert(all.end(), children_.begin(), children_.end());
    return all;
  }

 private:
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    for (pid_t child : children_) kill(child, SIGTERM);  // a terminal's program, if still there
  }
  [[noreturn]] void fail(const std::string& what) {
    stop();
    throw std::runtime_error(what);
  }
  pid_t pid_ = -1;
  std::vector<pid_t> children_;
};

double percent(double cpu_s, double wall_s) {
  return 100.0 * cpu_s / wall_s;
}

void measure_cpu(double seconds, const std::vector<pid_t>& program, pid_t x_server) {
  const group_sample p0 = sample(program);
  const process_sample x0 = sample(x_server);
  const auto t0 = clock_type::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const group_sample p1 = sample(program);
  const process_sample x1 = sample(x_server);
  const double wall = ms_since(t0) / 1000.0;
  const usage p = between(p0, p1), x = between(x0, x1);
  const memory m = resident(program.front());
  std::printf(
      "program_cpu_pct=%.3f xserver_cpu_pct=%.3f total_cpu_pct=%.3f wakeups_per_s=%.1f "
      "xserver_wakeups_per_s=%.1f cpu_from=%s seconds=%.1f rss_kb=%lld private_kb=%lld\n",
      percent(p.cpu_s, wall), percent(x.cpu_s, wall), percent(p.cpu_s + x.cpu_s, wall),
      static_cast<double>(p.switches) / wall, static_cast<double>(x.switches) / wall,
      p.from_schedstat && x.from_schedstat ? "schedstat" : "ticks", wall, m.rss_kb, m.private_kb);
}

void measure_pair(double seconds, const std::string& game_path, const std::string& bare_path) {
  running_game game({}, game_path);
  to_screen(game, "prompt");
  // Beside the game's window (640x480 at the top left), not over it.
  plain_program bare({bare_path, "-geometry", "640x480+640+0"});
  const process_sample g0 = sample(game.pid()), b0 = sample(bare.pid());
  const auto t0 = clock_type::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const process_sample g1 = sample(game.pid()), b1 = sample(bare.pid());
  const double wall = ms_since(t0) / 1000.0;
  const usage gu = between(g0, g1), bu = between(b0, b1);
  const double g = percent(gu.cpu_s, wall), b = percent(bu.cpu_s, wall);
  std::printf("game_cpu_pct=%.2f bare_cpu_pct=%.2f ratio=%.2f cpu_from=%s seconds=%.1f\n", g, b,
              b > 0 ? g / b : 0.0, gu.from_schedstat && bu.from_schedstat ? "schedstat" : "ticks",
              wall);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const double rank = p / 100.0 * static_cast<double>(v.size() - 1);
  const auto low = static_cast<std::size_t>(rank);
  const std::size_t high = std::min(low + 1, v.size() - 1);
  return v[low] + (v[high] - v[low]) * (rank - static_cast<double>(low));
}

// The windows on the server's root now.
std::set<Window> windows_now(Display* d) {
  std::set<Window> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) found.insert(children[i]);
    if (children != nullptr) XFree(children);
  }
  return found;
}

bool x_error = false;
int note_error(Display*, XErrorEvent*) {
  x_error = true;
  return 0;
}

// True when text row `row` (from 1) of the window holds ink of the game's green anywhere.
bool row_has_green(Display* d, Window w, int row) {
  x_error = false;
  XImage* image = XGetImage(d, w, 0, (row - 1) * 16, 640, 16, AllPlanes, ZPixmap);
  XSync(d, False);
  if (image == nullptr || x_error) return false;
  bool green = false;
  for (int y = 0; y < 16 && !green; ++y) {
    for (int x = 0; x < 640 && !green; ++x) green = (XGetPixel(image, x, y) & 0xFFFFFF) == 0x00AA00;
  }
  XDestroyImage(image);
  return green;
}

void launch_times(int count, int row, const std::string& program) {
  Display* d = XOpenDisplay(window_test::test_display().c_str());
  if (d == nullptr) throw std::runtime_error("cannot open the display");
  XSetErrorHandler(note_error);
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const std::set<Window> before = windows_now(d);
    const auto t0 = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", window_test::test_display().c_str(), 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    double shown = -1;
    while (shown < 0 && ms_since(t0) < 10'000) {
      for (Window w : windows_now(d)) {
        if (!before.contains(w) && row_has_green(d, w, row)) shown = ms_since(t0);
      }
      if (shown < 0) std::this_thread::sleep_for(500us);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (shown < 0) throw std::runtime_error("no introduction within 10 s");
    times.push_back(shown);
    // Until its window is gone.
    while (windows_now(d).size() > before.size()) std::this_thread::sleep_for(2ms);
  }
  XCloseDisplay(d);
  std::printf("launches=%d median_ms=%.1f max_ms=%.1f min_ms=%.1f\n", count, percentile(times, 50),
              *std::max_element(times.begin(), times.end()),
              *std::min_element(times.begin(), times.end()));
}

// The cells of row 20 that hold ink: the prompt and the echo.
int inked_cells(Display* d, Window w) {
  XImage* image = XGetImage(d, w, 0, 19 * 16, 640, 16, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  int cells = 0;
  for (int column = 0; column < 80; ++column) {
    bool ink = false;
    for (int y = 0; y < 16 && !ink; ++y) {
      for (int x = column * 8; x < column * 8 + 8 && !ink; ++x) {
        ink = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
      }
    }
    cells += ink ? 1 : 0;
  }
  XDestroyImage(image);
  return cells;
}

void key_latency(int count, const std::string& program) {
  running_game game({}, program);
  to_prompt(game);
  Display* d = XOpenDisplay(window_test::test_display().c_str());
  if (d == nullptr) throw std::runtime_error("cannot open the display");
  const Window w = game.window_id();
  std::vector<double> times;
  int cells = inked_cells(d, w);  // the prompt's ">"
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    game.key_down(XK_a);  // returns once the server has taken the press
    const auto t0 = clock_type::now();
    game.key_up(XK_a);
    while (inked_cells(d, w) <= cells && ms_since(t0) < 2000) std::this_thread::sleep_for(200us);
    times.push_back(ms_since(t0));
    cells = inked_cells(d, w);
    // The release takes the next pass; then a pause of 100 to 133 ms, so that the presses
    // fall at every phase of the passes.
    seed = seed * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::microseconds(100'000 + (seed >> 8) % 33'333));
  }
  XCloseDisplay(d);
  std::printf("keys=%d median_ms=%.1f p95_ms=%.1f min_ms=%.1f max_ms=%.1f\n", count,
              percentile(times, 50), percentile(times, 95),
              *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()));
}

void soak(double seconds, const std::string& which, const std::string& program) {
  running_game game({}, program);
  to_screen(game, which);
  const auto t0 = clock_type::now();
  for (int minute = 0;; ++minute) {
    const memory m = resident(game.pid());
    std::printf("minute=%d rss_kb=%lld private_kb=%lld\n", minute, m.rss_kb, m.private_kb);
    std::fflush(stdout);
    const auto next = t0 + std::chrono::minutes(minute + 1);
    if (which == "prompt") {
      // Until the time-out screen stands, sampling once a minute on the way.
      const screen s = game.wait_for_row(
          30, any_key,
          std::chrono::duration_cast<std::chrono::milliseconds>(next - clock_type::now()));
      if (s.row(30) == any_key) {
        const memory end = resident(game.pid());
        std::printf("timed_out_after_s=%.0f rss_kb=%lld private_kb=%lld\n", ms_since(t0) / 1000,
                    end.rss_kb, end.private_kb);
        return;
      }
    } else {
      if (ms_since(t0) / 1000.0 >= seconds) return;
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "cpu") {
      const double seconds = std::stod(args[1]);
      const pid_t x_server = static_cast<pid_t>(std::stol(args[2]));
      if (args[3] == "bare") {
        plain_program bare({args[4]});
        measure_cpu(seconds, bare.group(), x_server);
      } else if (args[3] == "xterm") {
        plain_program terminal({"xterm", "-geometry", "80x30", "-e", args[4]}, 1);
        measure_cpu(seconds, terminal.group(), x_server);
      } else {
        running_game game({}, args[4]);
        to_screen(game, args[3]);
        std::this_thread::sleep_for(1s);  // past the screen's own drawing
        measure_cpu(seconds, {game.pid()}, x_server);
      }
    } else if (args.size() == 4 && args[0] == "pair") {
      measure_pair(std::stod(args[1]), args[2], args[3]);
    } else if (args.size() == 4 && args[0] == "launch") {
      launch_times(std::stoi(args[1]), std::stoi(args[2]), args[3]);
    } else if (args.size() == 3 && args[0] == "latency") {
      key_latency(std::stoi(args[1]), args[2]);
    } else if (args.size() == 4 && args[0] == "soak") {
      soak(std::stod(args[1]), args[2], args[3]);
    } else {
      std::fprintf(stderr,
                   "usage: x_probe cpu SECONDS XSERVER_PID SCREEN PROGRAM |"
                   " pair SECONDS GAME BARE | launch COUNT ROW PROGRAM | latency COUNT PROGRAM | "
                   "soak SECONDS SCREEN PROGRAM\n");
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "x_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
