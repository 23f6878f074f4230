// The timed input's work per pass, on the console core with the simulated platform:
// - countdown_picture: the countdown's text from its two numbers (the picture alone);
// - print_formatted_countdown: the console operation as the game calls it each pass, cursor
//   move included (check between statements, lock, picture, print);
// - timed_input_pass/N: one whole pass with N characters typed, operation for operation as
//   the game's pass makes it: restore page 1 onto page 0, echo, one key-hit read, clock,
//   countdown, present_frame. The pacing wait of limit_rate is left out (it is the wait, not
//   work); present_frame hands the frame to the simulated platform, which keeps a copy, as
//   the window's platform does. 700 characters scroll the screen (8 rows of echo and more).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/prompt_screen.h"
#include "console/console.h"
#include "console/picture.h"
#include "console/sim/simulated_platform.h"
#include "game/routines.h"
#include "game/texts.h"

namespace {

benchmark::State* running = nullptr;  // the benchmark the game thread runs
std::string typed;

constexpr std::array<std::array<float, 2>, 4> countdowns = {
    {{4, 59.987f}, {3, 7.5f}, {0, 0.05f}, {1, 0}}};

void countdown_picture(benchmark::State& state) {
  const std::string picture = game::texts::countdown_picture;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(console::format_picture(picture, countdowns[i++ % 4]));
  }
}
BENCHMARK(countdown_picture);

void set_up_prompt() {
  console::set_screen_mode(640, 480, 16);
  console::set_text_colours(2, 0);
  game::draw_title_screen();
  console::print_text(game::texts::prompt, console::line_end::no);
  console::copy_page(0, 1);
}

// Runs `entry` as the game on a simulated platform that keeps one frame.
void on_core(benchmark::State& state, void (*entry)()) {
  running = &state;
  console::sim::simulated_platform p;
  p.keep_frames(1);
  p.run(entry);
  running = nullptr;
}

void countdown_entry() {
  set_up_prompt();
  std::size_t i = 0;
  for (auto _ : *running) {
    const auto& c = countdowns[i++ % 4];
    console::move_cursor(2, 32);
    console::print_formatted(game::texts::countdown_picture, {c[0], c[1]});
  }
}

void print_formatted_countdown(benchmark::State& state) {
  on_core(state, countdown_entry);
}
BENCHMARK(print_formatted_countdown);

void pass_entry() {
  set_up_prompt();
  std::size_t i = 0;
  for (auto _ : *running) {
    console::copy_page(1, 0);
    console::move_cursor(20, 3);
    console::print_text(typed, console::line_end::yes);
    benchmark::DoNotOptimize(console::next_key_hit());
    benchmark::DoNotOptimize(console::clock_seconds(0.001));
    const auto& c = countdowns[i++ % 4];
    console::move_cursor(2, 32);
    console::print_formatted(game::texts::countdown_picture, {c[0], c[1]});
    console::present_frame();
  }
}

void timed_input_pass(benchmark::State& state) {
  typed = bench::typed_line(static_cast<int>(state.range(0)));
  on_core(state, pass_entry);
}
BENCHMARK(timed_input_pass)->Arg(0)->Arg(20)->Arg(78)->Arg(700);

}  // namespace
