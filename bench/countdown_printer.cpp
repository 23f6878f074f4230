// The terminal peer of the game's prompt for bench/measure.sh: in a terminal, prints the same
// countdown text as the game (" ###:##.###", from 5:00.000 down) at row 2, column 32, 30
// times a second on a steady schedule, flushing each time. It prints nothing else and runs
// until it is stopped; at zero it goes on printing 0: 0.000.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

int main() {
  using clock = std::chrono::steady_clock;
  constexpr std::int64_t limit_ms = 5 * 60'000;
  std::fputs("\x1b[2J", stdout);  // a clear screen, as the game's prompt starts on one
  std::fflush(stdout);
  const clock::time_point start = clock::now();
  for (std::int64_t n = 1;; ++n) {
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(n * 100'000'000 / 3));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    const std::int64_t left = std::max<std::int64_t>(0, limit_ms - elapsed);
    // Minutes right-aligned in three places, seconds in two, then the milliseconds: the text
    // the game's picture makes of the same time.
    std::printf("\x1b[2;32H %3d:%2d.%03d", static_cast<int>(left / 60'000),
                static_cast<int>(left % 60'000 / 1000), static_cast<int>(left % 1000));
    std::fflush(stdout);
  }
}
