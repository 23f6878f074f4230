// A window resized while the game runs, as a window manager's maximise and restore do: after
// the last resize the window shows the whole current frame from its top-left corner, black
// around it, and goes on showing it. Resized at the prompt, where every frame after the first
// brings only its changed rows, and on the still help screen; with and without a compositing
// manager.
// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/keysym.h>
// clang-format on

#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_harness.h"

namespace window_test {
namespace {

constexpr std::uint32_t green = 0x00AA00, black = 0x000000;

bool shows_countdown(const std::string& row) {
  static const std::regex countdown(" {31}   [0-4]:[ 1-5][0-9]\\.[0-9]{3}");
  return std::regex_match(row, countdown);
}

bool at_prompt(const screen& s) {
  return shows_countdown(s.row(2)) && s.row(18) == "If you are stuck just type HELP." &&
         s.row(20).starts_with(">");
}

bool shows_help(const screen& s) {
  return s.row(10) == "PRESS ANY KEY...";
}

struct size {
  int width, height;
};

// One resize: to `to`, after `delay` (resizes come at any moment of the frame slots). With
// `check`, the window must then show the frame and keep showing it; without, the next resize
// follows at once, as a window manager sends them while the player drags an edge.
struct step {
  size to;
  bool check = true;
  milliseconds delay = 0ms;
};

struct resize_case {
  const char* name;
  std::vector<step> steps;
  bool on_help_screen;  // the still help screen; otherwise the prompt with MAKE typed
  bool composited;
};

void PrintTo(const resize_case& c, std::ostream* os) {
  *os << c.name;
}

// Whether `s` is `frame` (read before the resize, at 640x480) on a window of `expected` size:
// all 30 rows (the countdown may have moved on) in green on black, black outside them.
bool shows_frame(const screen& s, const screen& frame, size expected) {
  if (!s.read() || s.width != expected.width || s.height != expected.height) return false;
  if (s.outside != black || !s.all_in(green, black)) return false;
  for (int r = 1; r <= 30; ++r) {
    const bool same = r == 2 && shows_countdown(frame.row(2)) ? shows_countdown(s.row(2))
                                                              : s.row(r) == frame.row(r);
    if (!same) return false;
  }
  return true;
}

class resizing : public ::testing::TestWithParam<resize_case> {};

TEST_P(resizing, shows_the_whole_frame_from_the_top_left_corner_and_keeps_showing_it) {
  const resize_case& c = GetParam();
  std::optional<compositing_manager> compositor;
  if (c.composited) compositor.emplace();
  running_game game;

  game.wait_for_row(
      3, "After a late night of playing video games and watching reruns of Night Court.");
  game.tap({XK_Return});
  screen s = game.wait_for(at_prompt);
  ASSERT_TRUE(at_prompt(s)) << s.text();
  if (c.on_help_screen) {
    game.type("help\r");
    s = game.wait_for(shows_help);
    ASSERT_TRUE(shows_help(s)) << s.text();
  } else {
    game.type("make");
    s = game.wait_for([](const screen& now) { return now.row(20) == "> MAKE"; });
    ASSERT_EQ(s.row(20), "> MAKE") << s.text();
    // Let the countdown run for a while: many frames that bring only their changed rows.
    for (int i = 0; i < 5; ++i) {
      const std::string before = s.row(2);
      s = game.wait_for([&](const screen& now) { return now.row(2) != before; });
    }
  }
  const screen frame = s;
  ASSERT_TRUE(shows_frame(frame, frame, {640, 480})) << frame.text();

  for (const step& st : c.steps) {
    std::this_thread::sleep_for(st.delay);
    game.resize_window(st.to.width, st.to.height);
    if (!st.check) continue;
    const auto shown = [&](const screen& now) { return shows_frame(now, frame, st.to); };
    s = game.wait_for(shown, 3s);
    ASSERT_TRUE(shown(s)) << "at " << st.to.width << "x" << st.to.height << ", read " << s.width
                          << "x" << s.height << ", outside " << std::hex << s.outside << ":\n"
                          << s.text();
    // And it stays right while frames go on coming (at the prompt) or none does (help screen).
    s = game.wait_for([&](const screen& now) { return !shown(now); }, 400ms);
    ASSERT_TRUE(shown(s)) << "later at " << st.to.width << "x" << st.to.height << ":\n" << s.text();
  }
}

std::vector<resize_case> cases() {
  const size restored{640, 480};
  const std::vector<resize_case> plain = {
      {"grown", {{{1000, 700}}}, false, false},
      {"taller_only", {{{640, 700}}}, false, false},
      {"wider_only", {{{900, 480}}}, false, false},
      {"grown_and_restored", {{{1000, 700}}, {restored}}, false, false},
      {"several_in_a_row",
       {{{800, 600}, false}, {{1000, 700}, false}, {{700, 520}, false}, {{1020, 760}}},
       false,
       false},
      {"many_at_any_moment",
       {{{1000, 700}, true, 0ms},
        {restored, true, 7ms},
        {{640, 700}, true, 13ms},
        {{900, 480}, true, 21ms},
        {{1020, 760}, true, 29ms},
        {{700, 500}, true, 3ms},
        {restored, true, 17ms}},
       false,
       false},
      {"help_screen_grown_and_restored", {{{1000, 700}}, {restored}}, true, false},
  };
  std::vector<resize_case> all = plain;
  for (resize_case c : plain) {
    c.composited = true;
    all.push_back(c);
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(window, resizing, ::testing::ValuesIn(cases()), [](const auto& p) {
  return std::string(p.param.name) + (p.param.composited ? "_composited" : "");
});

}  // namespace
}  // namespace window_test
