// Writes the fuzz target's seed corpus: a few whole games in the key-stream format, each
// played here first to the ending it was made for.
//
//   make_seeds DIR   writes DIR/<name> for every seed; fails when a seed misses its ending.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "fuzz/game_checks.h"
#include "fuzz/key_stream.h"

namespace {

using fuzz::outcome;

class stream {
 public:
  // `before_midnight_ms` > 0 starts that long before midnight; otherwise at 10:00:00.
  explicit stream(std::int64_t before_midnight_ms = 0) {
    // Even values: (u / 2) * 2637 ms into the day; odd: day - 1 - (u / 2) * 40 ms.
    unsigned u = before_midnight_ms > 0
                     ? static_cast<unsigned>((before_midnight_ms - 1) / 40) * 2 + 1
                     : 13652 * 2;  // 13652 * 2637 ms = 10:00:00.324
    bytes_ = {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u & 0xFF)};
  }
  stream& step(fuzz::step kind, int p, std::initializer_list<int> args = {}) {
    bytes_.push_back(static_cast<std::uint8_t>(kind << 4 | p));
    for (int a : args) bytes_.push_back(static_cast<std::uint8_t>(a));
    return *this;
  }
  stream& key(int code) { return step(fuzz::tap, 4, {fuzz::key_arg(code)}); }
  stream& command(const std::string& text) {
    for (std::size_t i = 0; i < fuzz::phrases.size(); ++i) {
      if (fuzz::phrases[i] == text) return step(fuzz::phrase, 0, {static_cast<int>(i)});
    }
    std::fprintf(stderr, "no phrase %s\n", text.c_str());
    std::exit(2);
  }
  stream& pause(int tenths) { return step(fuzz::idle, 0, {tenths - 1}); }  // tenths of a second
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct seed {
  const char* name;
  stream s;
  outcome expected;
};

std::vector<seed> seeds() {
  namespace scan = console::scan;
  std::vector<seed> all;
  all.push_back(
      {"win", stream().key(' ').pause(5).command("DRINK COFFEE").pause(5).key('x'), outcome::won});
  all.push_back(
      {"quit", stream().key('\r').pause(5).command("Q").pause(5).key('q'), outcome::quit});
  // Five minutes and more at the prompt.
  all.push_back({"time_out", stream().key(' ').pause(5).step(fuzz::long_gap, 4, {255}).key('x'),
                 outcome::timed_out});
  // Starts two minutes before midnight; the countdown runs on across it; the coffee is made.
  all.push_back({"midnight",
                 stream(120'000)
                     .key(' ')
                     .pause(5)
                     .command("HELP")
                     .key(' ')
                     .key('x')
                     .step(fuzz::midnight, 8 + 2, {250})
                     .command("INVENTORY")
                     .key('x')
                     .command("POUR WATER INTO COFFEE MAKER")
                     .key('x')
                     .command("DRINK COFFEE")
                     .pause(5)
                     .key('x'),
                 outcome::won});
  // Every key of the keyboard typed at the prompt, keys held down, Shift, bursts past the
  // character buffer, then a command that matches nothing, and quit.
  stream every_key;
  every_key.key(' ').pause(5);
  for (std::size_t a = 0; a < fuzz::key_count(); ++a) {
    every_key.step(fuzz::tap, 2, {static_cast<int>(a)});
  }
  every_key.key('\r')
      .pause(5)
      .step(fuzz::shifted, 0, {fuzz::key_arg('h')})
      .step(fuzz::repeat, 0, {20, fuzz::key_arg(console::code_of_scan(scan::left))})
      .step(fuzz::burst, 0, {30})
      .step(fuzz::special, 0)
      .key('\b')
      .key('\r')
      .pause(40)  // the burst's codes are taken one a pass
      .command("QUIT")
      .pause(5)
      .key('x');
  all.push_back({"every_key", every_key, outcome::quit});
  // A flood of the key-hit queue at the prompt: the echo grows long and scrolls until the
  // time runs out.
  all.push_back({"flood",
                 stream()
                     .key(' ')
                     .pause(5)
                     .step(fuzz::flood, 1, {40, fuzz::key_arg('k')})
                     .step(fuzz::long_gap, 4, {255})
                     .key('x'),
                 outcome::timed_out});
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  int failures = 0;
  for (const seed& s : seeds()) {
    const outcome got = fuzz::play(fuzz::decode(s.s.bytes()));
    std::printf("%-10s %4zu bytes: %s\n", s.name, s.s.bytes().size(), fuzz::name_of(got));
    if (got != s.expected) {
      std::fprintf(stderr, "%s: expected %s\n", s.name, fuzz::name_of(s.expected));
      ++failures;
    }
    std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.s.bytes().data()),
              static_cast<std::streamsize>(s.s.bytes().size()));
  }
  return failures == 0 ? 0 : 1;
}
