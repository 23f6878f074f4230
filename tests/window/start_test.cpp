// The game started as the only client of an X server that resets when its last client leaves,
// the X server's default and the way xvfb-run, xinit and kiosk sessions run it. Each launch has
// a server of its own, so that the game is always its first client and the test never
// connects while the game starts: a second client would keep the server from resetting.
// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// Launches of the game, each on a new server. A start whose display check closed before
// freeglut connected failed here in about 1 launch of 5 (measured: 53 of 240), so 40 launches
// all pass on it fewer than once in 5,000 runs.
constexpr int launches = 40;

// The server and the game share one processor, as on a one-processor machine. There the
// check's close and freeglut's connect meet the server's reset far more often than when the
// server has a processor to itself: on an idle machine that failed 0 of 120 launches.
int one_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) return cpu;
    }
  }
  return 0;
}

void run_on(int cpu) {
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(cpu, &only);
  sched_setaffinity(0, sizeof only, &only);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An Xvfb started without -noreset, in a scratch folder that keeps its log and the game's
// stderr. -displayfd tells when it takes clients, with no connection of the test's.
class resetting_server {
 public:
  explicit resetting_server(int cpu) {
    char pattern[] = "/tmp/halvane-start-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      run_on(cpu);
      const int log = open((folder_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 1);
      dup2(log, 2);
      close(ready[0]);
      std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 20'000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
      throw std::runtime_error("Xvfb did not start: " + read_file(folder_ / "xvfb.log"));
    }
    name_ = ":" + number;
  }
  ~resetting_server() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  resetting_server(const resetting_server&) = delete;
  resetting_server& operator=(const resetting_server&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string name_;
};

pid_t start_game(const resetting_server& server, int cpu) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) entries.emplace_back(*e);
  }
  entries.push_back("DISPLAY=" + server.name());
  const std::string errors = (server.folder() / "game.err").string();
  const pid_t pid = fork();
  if (pid == 0) {
    run_on(cpu);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = HALVANE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  return pid;
}

int threads_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("Threads:")) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// Waits until the game is past its start without connecting to the server: its third thread
// comes only once freeglut has its connection. The game and display threads start after the
// window exists; before them the process has at most the GL driver's thread that the window's
// making starts (and ThreadSanitizer's own). A launch that fails exits 1 before any of them.
// Returns the exit code if the game ended instead.
std::optional<int> wait_past_start(pid_t pid) {
  const auto deadline = clock_type::now() + 60s;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (threads_of(pid) >= 3 || clock_type::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
}

bool untitled_window_mapped(Display* d) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  bool mapped = false;
  for (unsigned i = 0; i < count && !mapped; ++i) {
    char* name = nullptr;
    XWindowAttributes a{};
    if (XFetchName(d, children[i], &name) && name != nullptr) {
      mapped = std::strcmp(name, "Untitled") == 0 && XGetWindowAttributes(d, children[i], &a) &&
               a.map_state == IsViewable;
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

bool window_comes_up(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  const auto deadline = clock_type::now() + 30s;
  bool mapped = false;
  while (!(mapped = untitled_window_mapped(d)) && clock_type::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  XCloseDisplay(d);
  return mapped;
}

TEST(start, as_the_only_client_of_a_resetting_x_server_opens_the_window_every_time) {
  const int cpu = one_processor();
  int failed = 0;
  for (int launch = 1; launch <= launches; ++launch) {
    resetting_server server(cpu);
    const pid_t game = start_game(server, cpu);
    if (const std::optional<int> code = wait_past_start(game)) {
      ++failed;
      ADD_FAILURE() << "launch " << launch << " ended with exit code " << *code << ": "
                    << read_file(server.folder() / "game.err");
      continue;
    }
    EXPECT_TRUE(window_comes_up(server.name())) << "launch " << launch;
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  EXPECT_EQ(failed, 0) << "of " << launches << " launches";
}

}  // namespace
