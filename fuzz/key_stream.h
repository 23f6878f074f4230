// A byte stream read as one whole game's worth of keyboard: the time of day the program starts
// at, then key presses and releases of every kind, bursts and gaps of time, each at its
// virtual time. The fuzz target plays the game from it; the seed maker writes streams in it.
//
// Layout: two bytes set the start time of day (see start_time_of_day), then one step after
// another. A step is one byte, its kind in the high four bits and a small parameter in the low
// four, followed by the argument bytes its kind reads (missing bytes read as 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/core.h"

namespace fuzz {

inline constexpr std::int64_t ms = 1'000'000;  // nanoseconds
inline constexpr std::int64_t seconds = 1000 * ms;
inline constexpr std::int64_t day_ms = 86'400'000;

// Bounds that keep one run short: steps read per stream, floods of the key-hit queue per
// stream, and the virtual time after which the run is halted wherever the game is.
inline constexpr std::size_t max_steps = 4096;
inline constexpr int max_floods = 2;
inline constexpr std::int64_t max_run_ns = 20 * 60 * seconds;
// How long the game goes on after the last event before it is halted.
inline constexpr std::int64_t settle_ns = 3 * seconds;

// Step kinds.
enum step : std::uint8_t {
  tap = 0x0,       // + key: press, hold 20 ms + p * 10 ms, release, then 20 ms
  tap_2 = 0x1,     // the same (keystrokes are the commonest step)
  tap_3 = 0x2,     // the same
  press = 0x3,     // + key: press only; then (p + 1) * 10 ms
  release = 0x4,   // + key: release only; then (p + 1) * 10 ms
  phrase = 0x5,    // + n: types phrases[n] and Enter, 100 ms a key; p & 1 lower case,
                   //   p & 2 with spaces around it
  gap = 0x6,       // + n: (n + 1) * (p + 1) * 10 ms, up to 41 s
  long_gap = 0x7,  // + n: n seconds + p * 16 s, up to 8 min
  midnight = 0x8,  // + n: to the moment the clock reads midnight, plus (p - 8) * n ms
  flood = 0x9,     // + n + key: 8191 + n presses of the key at one moment, every second one
                   //   followed by its release when p & 1; at most max_floods per stream
  burst = 0xA,     // + n: 16 + n % 48 keystrokes of letters and spaces at 1 ms apart
  repeat = 0xB,    // + n + key: the key held down: 1 + n % 64 presses 30 ms apart, one release
  shifted = 0xC,   // + key: Shift held around a keystroke of the key
  special = 0xD,   // p 0-13: Alt+Enter; p 14-15: Pause (pauses until the next press)
  idle = 0xE,      // + n: nothing for (n + 1) * 100 ms
  tap_4 = 0xF,     // the same as tap
};

// The key of an argument byte: any key of the keyboard, in one table (see key_stream.cpp).
console::key_event key_press(std::uint8_t arg);
console::key_event key_release(std::uint8_t arg);
std::size_t key_count();
// The argument byte of the key whose press gives key-hit code `code` (for writing streams).
std::uint8_t key_arg(int code);

// The commands a player would type, for the phrase step.
extern const std::vector<std::string> phrases;

struct timed_event {
  std::int64_t at_ns = 0;
  console::key_event event;
};

struct script {
  double start_time_of_day = 0;     // seconds since midnight, to the millisecond
  std::vector<timed_event> events;  // in order of time
  std::int64_t halt_after_ns = settle_ns;
};

// Odd values of the first two bytes start the program within the last 22 minutes before
// midnight, even ones anywhere in the day.
double start_time_of_day(std::uint8_t b0, std::uint8_t b1);

script decode(std::span<const std::uint8_t> bytes);

}  // namespace fuzz
