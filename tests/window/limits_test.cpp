// The real program at the edges of its input: a flood of key events past what the key-hit
// queue holds, bursts past the character buffer, a typed line long enough to scroll the
// screen, and the window closed on every kind of screen and in the middle of a burst.
//
// The timed input takes one key-hit code per pass, 30 passes a second, and every keystroke
// gives two codes. Keys typed faster wait in the queue, so these tests type in bursts and then
// wait on the window's pixels for the passes to catch up. In a burst the server gives every
// event the same time, and the window takes a release followed by a press of the same key at
// the same time for auto-repeat (it drops the release), so the bursts never type one key
// twice in a row where the codes are counted.
// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/window/x_harness.h"

namespace window_test {
namespace {

const char* const any_key = "Press any key to continue";
const char* const hint = "If you are stuck just type HELP.";

bool shows_introduction(const screen& s) {
  return s.row(3) ==
             "After a late night of playing video games and watching reruns of Night Court." &&
         s.row(8).empty();
}

std::string upper_case(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool shows_countdown(const std::string& row) {
  static const std::regex countdown(" {31}   [0-4]:[ 1-5][0-9]\\.[0-9]{3}");
  return std::regex_match(row, countdown);
}

bool at_prompt(const screen& s) {
  return shows_countdown(s.row(2)) && s.row(18) == hint && s.row(20).starts_with(">");
}

bool at_empty_prompt(const screen& s) {
  return at_prompt(s) && s.row(20) == ">";
}

void to_first_prompt(running_game& game) {
  ASSERT_TRUE(shows_introduction(game.wait_for(shows_introduction)));
  game.tap({XK_Return});
  ASSERT_TRUE(at_empty_prompt(game.wait_for(at_empty_prompt)));
}

// `keystrokes` keys from `pair`, alternating.
std::string alternating(const char* pair, std::size_t keystrokes) {
  std::string s;
  for (std::size_t i = 0; i < keystrokes; ++i) s += pair[i % 2];
  return s;
}

// Keys that give a character but are never typed into a command: they fill the queues and
// take passes without changing the echo.
std::string digits(std::size_t keystrokes) {
  return alternating("12", keystrokes);
}

TEST(key_flood, past_the_key_hit_queue_drops_the_oldest_codes_and_the_game_goes_on) {
  running_game game;
  to_first_prompt(game);

  // One burst of 4,318 keystrokes, 8,636 codes. The queue keeps the newest 8,191: everything
  // from the release of the first B on. So the passes type CBCBCBCBC and then take the digits
  // behind it and the Enter, which ends an unknown command; the next input empties the rest.
  // The ten keys A and D lie among the dropped codes. Had the queue kept its oldest codes
  // instead (or kept them all), the digits in front would take ten seconds of passes and then
  // ADADADADAD would be typed. While the burst arrives, the passes take codes from the front
  // of the queue; one of them may fall just when the front sweeps over the A's and D's, and
  // type one of them.
  const std::string b_on = alternating("bc", 10) + digits(40) + "\r" + digits(4045);
  ASSERT_EQ(2 * b_on.size(), 8192u);  // the first B's press is the one code too many
  game.type_burst(digits(150) + alternating("ad", 10) + digits(50) + b_on);

  const std::regex expected("> [AD]?CBCBCBCBC");
  std::size_t most_dropped = 0;
  std::string last_echo;
  auto note = [&](const screen& now) {
    const std::string echo = now.row(20);
    const auto dropped = static_cast<std::size_t>(
        std::count_if(echo.begin(), echo.end(), [](char c) { return c == 'A' || c == 'D'; }));
    most_dropped = std::max(most_dropped, dropped);
    if (echo.size() > 2) last_echo = echo;
  };
  screen s = game.wait_for(
      [&](const screen& now) {
        note(now);
        return std::regex_match(now.row(20), expected);
      },
      15s);
  ASSERT_TRUE(std::regex_match(s.row(20), expected)) << s.text();
  // Once the Enter is taken, the title screen and an empty prompt come back.
  s = game.wait_for(
      [&](const screen& now) {
        note(now);
        return at_empty_prompt(now);
      },
      15s);
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();
  EXPECT_LE(most_dropped, 1u);
  EXPECT_TRUE(std::regex_match(last_echo, expected)) << last_echo;

  // The game still answers.
  game.type("quit\r");
  s = game.wait_for_row(30, any_key);
  ASSERT_EQ(s.row(30), any_key) << s.text();
  EXPECT_EQ(s.row(20), "> QUIT");
  EXPECT_EQ(game.tap_until_exit({XK_Return}), 0);
}

TEST(key_burst, past_the_character_buffer_types_the_whole_command_and_ends_no_wait) {
  running_game game;
  to_first_prompt(game);

  // 29 keys at once: the character buffer keeps 15 of them, the key-hit queue all. The
  // command is typed whole, and the screen it opens waits for a key pressed after it.
  game.type_burst("pour water into coffee maker\r");
  const std::string poured = "You pour the cup of water into the coffee maker.";
  screen s = game.wait_for_row(1, poured);
  ASSERT_EQ(s.row(1), poured) << s.text();
  s = game.wait_for([&](const screen& now) { return now.row(1) != poured; }, 500ms);
  ASSERT_EQ(s.row(1), poured) << s.text();

  // 40 keys on the waiting screen: the first ends it, the rest fill the buffer past its 15
  // and are emptied by the next input, and none of them is a key that types.
  game.type_burst(digits(40));
  s = game.wait_for(at_empty_prompt);
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();

  game.type_burst("drink coffee\r");
  s = game.wait_for_row(30, any_key);
  ASSERT_EQ(s.row(30), any_key) << s.text();
  EXPECT_EQ(s.row(6), "Thank you for playing.");
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

TEST(long_line, past_the_scroll_edge_scrolls_one_row_and_backspace_brings_the_screen_back) {
  running_game game;
  to_first_prompt(game);
  const screen rest = game.read_screen();
  ASSERT_TRUE(at_empty_prompt(rest)) << rest.text();

  // 700 letters: the echo starts on row 21, fills rows 21 to 28 and 60 columns of row 29, and
  // its line end needs row 30, so the frame shows the screen scrolled up by one row. Then a
  // pause of digits (a couple of seconds to look at it) and 60 Backspaces back to 640
  // letters, which end on row 28 and need no scroll. At two passes a keystroke this takes
  // about 53 s.
  const std::string letters = alternating("ab", 700);
  game.type_burst(letters + digits(30) + alternating("\b1", 120));
  const std::string echo = upper_case(letters);
  // The echo's rows from `first` on: `full_rows` rows of 80 characters, then the rest.
  auto echo_rows = [&](const screen& s, int first, int full_rows, std::size_t rest_length) {
    for (int r = 0; r < full_rows; ++r) {
      if (s.row(first + r) != echo.substr(static_cast<std::size_t>(r) * 80, 80)) return false;
    }
    return s.row(first + full_rows) ==
           echo.substr(static_cast<std::size_t>(full_rows) * 80, rest_length);
  };

  screen s = game.wait_for(
      [&](const screen& now) { return now.row(19) == ">" && echo_rows(now, 20, 8, 60); }, 70s);
  ASSERT_TRUE(s.row(19) == ">" && echo_rows(s, 20, 8, 60)) << s.text();
  // Scrolled by exactly one row: each row of the title shows one row higher, the countdown
  // still on row 2, and the row below the echo is empty.
  EXPECT_TRUE(s.row(1).empty()) << s.text();
  EXPECT_TRUE(shows_countdown(s.row(2))) << s.row(2);
  for (int r = 3; r <= 18; ++r) EXPECT_EQ(s.row(r), rest.row(r + 1)) << "row " << r;
  EXPECT_TRUE(s.row(29).empty()) << s.row(29);
  EXPECT_TRUE(s.row(30).empty()) << s.row(30);

  s = game.wait_for(
      [&](const screen& now) { return now.row(20) == ">" && echo_rows(now, 21, 7, 80); }, 15s);
  ASSERT_TRUE(s.row(20) == ">" && echo_rows(s, 21, 7, 80)) << s.text();
  // Back at rest: the title where it stood.
  EXPECT_TRUE(at_prompt(s)) << s.text();
  for (int r = 1; r <= 19; ++r) {
    if (r != 2) {
      EXPECT_EQ(s.row(r), rest.row(r)) << "row " << r;
    }
  }
  EXPECT_TRUE(s.row(29).empty()) << s.row(29);

  // The 640 letters are an unknown command: the title and an empty prompt come back.
  game.type("\r");
  s = game.wait_for(at_empty_prompt);
  EXPECT_TRUE(at_empty_prompt(s)) << s.text();
}

// Closing the window on the screens the play tests do not close it on (they cover the
// introduction, the prompt and the help screen), and while keys pour in: the program ends
// promptly with exit code 0 every time.
struct close_case {
  const char* name;
  std::vector<std::string> environment;
  void (*reach)(running_game&);
  void (*close)(running_game&);
};

void PrintTo(const close_case& c, std::ostream* os) {
  *os << c.name;
}

void close_now(running_game& g) {
  g.close_window();
}

// Reaches the screen that `command` opens: the wait is over once `row` shows `text`.
void after_command(running_game& g, const std::string& command, int row, const std::string& text) {
  to_first_prompt(g);
  if (::testing::Test::HasFatalFailure()) return;
  g.type(command + "\r");
  const screen s = g.wait_for_row(row, text);
  ASSERT_EQ(s.row(row), text) << s.text();
}

const char* const faketime_library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

class closing_on_every_screen : public ::testing::TestWithParam<close_case> {};

TEST_P(closing_on_every_screen, ends_the_program_promptly_with_exit_code_0) {
  if (!GetParam().environment.empty()) {
    ASSERT_EQ(access(faketime_library, R_OK), 0) << faketime_library << " is missing";
  }
  running_game game(GetParam().environment);
  GetParam().reach(game);
  if (HasFatalFailure()) return;
  GetParam().close(game);
  EXPECT_EQ(game.wait_exit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    window, closing_on_every_screen,
    ::testing::Values(
        close_case{"inventory",
                   {},
                   [](running_game& g) { after_command(g, "inventory", 8, "PRESS ANY KEY..."); },
                   close_now},
        close_case{"coffee_screen",
                   {},
                   [](running_game& g) {
                     after_command(g, "make coffee", 3,
                                   "and a sense of excitement overcomes you. It's almost ready...");
                   },
                   close_now},
        close_case{"win_prompt",
                   {},
                   [](running_game& g) { after_command(g, "drink coffee", 30, any_key); },
                   close_now},
        close_case{"quit_prompt",
                   {},
                   [](running_game& g) { after_command(g, "quit", 30, any_key); },
                   close_now},
        // Five minutes pass in 15 seconds.
        close_case{"time_out_prompt",
                   {std::string("LD_PRELOAD=") + faketime_library, "FAKETIME=+0 x20"},
                   [](running_game& g) {
                     to_first_prompt(g);
                     if (::testing::Test::HasFatalFailure()) return;
                     const screen s = g.wait_for_row(30, any_key, 40s);
                     ASSERT_EQ(s.row(30), any_key) << s.text();
                     ASSERT_EQ(s.row(3), "up your things, you are fired.-") << s.text();
                   },
                   close_now},
        // The close comes between two halves of a flood of keys that the prompt takes in.
        close_case{"key_burst_at_the_prompt",
                   {},
                   to_first_prompt,
                   [](running_game& g) {
                     g.type_burst(std::string(1000, 'a') + digits(2000));
                     g.close_window();
                     g.type_burst(digits(2000));
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace window_test
