// The real program on a real X server: typed with XTEST key events, read back from the
// window's pixels.
// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <regex>
#include <thread>

#include "tests/window/x_harness.h"

namespace window_test {
namespace {

constexpr std::uint32_t green = 0x00AA00, black = 0x000000;
const char* const any_key = "Press any key to continue";

bool shows_introduction(const screen& s) {
  return s.row(1).empty() && s.row(2).empty() &&
         s.row(3) ==
             "After a late night of playing video games and watching reruns of Night Court." &&
         s.row(7) == "in. Besides, whats the worse that can happen in making a cup of coffee?" &&
         s.row(8).empty();
}

// The title screen with the timed input running: its countdown stands on row 2.
bool at_prompt(const screen& s) {
  static const std::regex countdown(" {31}   [0-4]:[ 1-5][0-9]\\.[0-9]{3}");
  return std::regex_match(s.row(2), countdown) && s.row(18) == "If you are stuck just type HELP." &&
         s.row(20).starts_with(">");
}

bool at_empty_prompt(const screen& s) {
  return at_prompt(s) && s.row(20) == ">";
}

// Starts the game and leaves the introduction, so that the first prompt waits for a command.
void to_first_prompt(running_game& game) {
  ASSERT_TRUE(shows_introduction(game.wait_for(shows_introduction)));
  game.tap({XK_Return});
  ASSERT_TRUE(at_empty_prompt(game.wait_for(at_empty_prompt)));
}

TEST(play, introduction_waits_for_a_key_that_gives_a_character_then_the_title_comes) {
  running_game game;
  screen s = game.wait_for(shows_introduction);
  ASSERT_TRUE(shows_introduction(s)) << s.text();
  EXPECT_TRUE(s.all_in(green, black));

  // Modifiers alone reach only the key-hit queue: the introduction stays.
  game.tap({XK_Shift_L});
  game.tap({XK_Control_L});
  game.tap({XK_Alt_L});
  game.tap({XK_Caps_Lock});
  game.tap({XK_Caps_Lock});
  s = game.wait_for([](const screen& now) { return !shows_introduction(now); }, 600ms);
  EXPECT_TRUE(shows_introduction(s)) << s.text();

  // A bigger window keeps the picture at its top-left corner, black around it.
  game.resize_window(800, 600);
  s = game.wait_for([](const screen& now) { return now.width == 800 && shows_introduction(now); });
  EXPECT_TRUE(shows_introduction(s)) << s.text();
  EXPECT_EQ(s.outside, black);

  // Uncovered, the window paints its last frame again.
  game.cover_and_uncover();
  s = game.wait_for([](const screen& now) { return now.all_in(green, black); });
  EXPECT_TRUE(shows_introduction(s) && s.all_in(green, black)) << s.text();

  game.tap({XK_a});
  s = game.wait_for(at_empty_prompt);
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();
  EXPECT_EQ(s.row(8), " |__________|/ ||        Halvane");
  EXPECT_EQ(s.row(9), "  |\\__,,__/    ||        Version 1.4");
  EXPECT_EQ(s.row(16), "~~~~~~~~~~~~~~");
  EXPECT_TRUE(s.all_in(green, black));
}

TEST(play, each_kind_of_command_screen_shows_and_gives_way_to_the_title) {
  running_game game;
  to_first_prompt(game);

  // The echo grows as the command is typed, upper-cased.
  game.type("hel");
  screen s = game.wait_for([](const screen& now) { return now.row(20) == "> HEL"; });
  ASSERT_EQ(s.row(20), "> HEL") << s.text();
  game.type("p\r");
  s = game.wait_for_row(10, "PRESS ANY KEY...");
  ASSERT_EQ(s.row(1), "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...") << s.text();
  EXPECT_EQ(s.row(3), "EXAMINE (OBJECT)             - EXAMINE AN OBJECT");
  EXPECT_EQ(s.row(8), "END                          - END GAME");
  s = game.tap_until({XK_space}, at_empty_prompt);
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();

  game.type("inventory\r");
  s = game.wait_for_row(8, "PRESS ANY KEY...");
  ASSERT_EQ(s.row(1), "INVENTORY...") << s.text();
  EXPECT_EQ(s.row(3), "A cup cold water.");
  EXPECT_EQ(s.row(4), "A pouch serving pouch of fine ground up Columbian coffee beans.");
  EXPECT_EQ(s.row(5), "A single cup coffee maker.");
  EXPECT_EQ(s.row(6), "A run of the mill white mug.");
  s = game.tap_until({XK_Down}, at_empty_prompt);  // an extended key ends it too
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();

  game.type("  Make Coffee \r");
  s = game.wait_for_row(3, "and a sense of excitement overcomes you. It's almost ready...");
  ASSERT_EQ(s.row(1), "With everything where it's suppose to be, you stand back, and listen as the")
      << s.text();
  EXPECT_EQ(s.row(2), "coffee maker makes you the perfect cup of coffee. The smell fills the room");
  EXPECT_TRUE(s.row(4).empty());
  EXPECT_TRUE(s.all_in(green, black));
  s = game.tap_until({XK_x}, at_empty_prompt);
  ASSERT_TRUE(at_empty_prompt(s)) << s.text();
}

TEST(play, backspace_and_ctrl_h_edit_and_a_held_key_repeats) {
  running_game game;
  to_first_prompt(game);
  game.type("ab\b");
  game.tap({XK_Control_L, XK_h});
  game.type("c");
  screen s = game.wait_for([](const screen& now) { return now.row(20) == "> C"; });
  ASSERT_EQ(s.row(20), "> C") << s.text();

  // Held down, a key repeats as further presses, each one typed.
  game.key_down(XK_z);
  s = game.wait_for([](const screen& now) { return now.row(20).starts_with("> CZZZ"); });
  game.key_up(XK_z);
  EXPECT_TRUE(s.row(20).starts_with("> CZZZ")) << s.text();
}

TEST(play, quitting_keeps_the_prompt_screen_and_ends_with_exit_code_0_after_a_key) {
  running_game game;
  to_first_prompt(game);
  game.type("quit\r");
  screen s = game.wait_for_row(30, any_key);
  ASSERT_EQ(s.row(30), any_key) << s.text();
  EXPECT_EQ(s.row(20), "> QUIT");
  EXPECT_EQ(s.row(18), "If you are stuck just type HELP.");
  EXPECT_EQ(game.tap_until_exit({XK_Return}), 0);
}

TEST(play, drinking_the_coffee_wins_and_ends_with_exit_code_0_after_a_key) {
  running_game game;
  to_first_prompt(game);
  game.type("drink coffee\r");
  screen s = game.wait_for_row(30, any_key);
  ASSERT_EQ(s.row(30), any_key) << s.text();
  EXPECT_EQ(s.row(1), "You smell the aroma coming from the cup and as you take this is in.");
  EXPECT_EQ(s.row(4), "to the perfect day.");
  EXPECT_EQ(s.row(6), "Thank you for playing.");
  EXPECT_EQ(s.row(7), "Halvane V1.4");
  EXPECT_TRUE(s.row(8).empty());
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

TEST(play, the_time_out_fires_the_player_and_ends_with_exit_code_0_after_a_key) {
  const char* faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
  ASSERT_EQ(access(faketime, R_OK), 0) << faketime << " is missing: install faketime";
  // Every clock of the program runs 20 times as fast: five minutes pass in 15 seconds.
  running_game game({std::string("LD_PRELOAD=") + faketime, "FAKETIME=+0 x20"});
  to_first_prompt(game);
  screen s = game.wait_for_row(30, any_key, 40s);
  ASSERT_EQ(s.row(30), any_key) << s.text();
  EXPECT_EQ(s.row(1), "The coffee isn't ready yet, your boss walks in, and looks at you like an");
  EXPECT_EQ(s.row(3), "up your things, you are fired.-");
  EXPECT_EQ(s.row(5), "Well, now your out of a job and still no coffee. Tough luck...");
  EXPECT_TRUE(s.row(20).empty());
  EXPECT_EQ(game.tap_until_exit({XK_Return}), 0);
}

TEST(play, pause_holds_the_game_until_a_key_that_is_swallowed) {
  running_game game;
  to_first_prompt(game);
  game.tap({XK_Pause});
  // Paused, the game draws nothing: once the pause has taken hold, the countdown stands still.
  std::this_thread::sleep_for(300ms);
  const screen before = game.read_screen();
  ASSERT_TRUE(at_prompt(before)) << before.text();
  const screen held =
      game.wait_for([&](const screen& now) { return now.row(2) != before.row(2); }, 500ms);
  EXPECT_EQ(held.row(2), before.row(2));

  // The key that ends the pause reaches no queue: the command is Q alone, and it quits.
  game.type("x");
  game.type("q\r");
  screen s = game.wait_for_row(30, any_key);
  EXPECT_EQ(s.row(20), "> Q") << s.text();
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

TEST(play, a_held_pause_key_pauses_once_and_its_repeats_neither_end_nor_restart_the_pause) {
  running_game game;
  to_first_prompt(game);
  // Held past the key-repeat delay (about 660 ms), the server repeats Pause every 40 ms. The
  // repeats of a key that is down are not the next key press: the countdown stands still all
  // through the hold and after it.
  game.key_down(XK_Pause);
  std::this_thread::sleep_for(300ms);
  const screen before = game.read_screen();
  ASSERT_TRUE(at_prompt(before)) << before.text();
  auto moved = [&](const screen& now) { return now.row(2) != before.row(2); };
  const screen held = game.wait_for(moved, 900ms);
  game.key_up(XK_Pause);
  EXPECT_EQ(held.row(2), before.row(2)) << "the game ran while Pause was held";
  const screen after = game.wait_for(moved, 500ms);
  EXPECT_EQ(after.row(2), before.row(2)) << "the game runs after Pause was held and let go";

  // A fresh press ends the pause and reaches no queue: the command is Q alone, and it quits.
  game.type("x");
  const screen running = game.wait_for(moved, 2s);
  EXPECT_NE(running.row(2), before.row(2)) << running.text();
  game.type("q\r");
  screen s = game.wait_for_row(30, any_key);
  EXPECT_EQ(s.row(20), "> Q") << s.text();
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

// Waits until the countdown stands still, as it does once a pause has taken hold: row 2 reads
// the same over 300 ms. Returns the last screen read.
screen wait_until_still(running_game& game, milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const screen before = game.read_screen();
    const screen after =
        game.wait_for([&](const screen& now) { return now.row(2) != before.row(2); }, 300ms);
    if (at_prompt(after) && after.row(2) == before.row(2)) return after;
    if (std::chrono::steady_clock::now() > deadline) return after;
  }
}

// A key pressed in the game's window and let go while another window has the focus, as Alt is
// in Alt+Tab: the game never sees its release. When the focus comes back the key is up, so its
// next press is a fresh one, not a repeat: a fresh Pause pauses, a fresh x ends the pause.
struct focus_case {
  const char* name;
  KeySym key;        // pressed here, let go in the other window
  bool pauses;       // its press paused the game
  const char* echo;  // the command line once the pause has ended
};

void PrintTo(const focus_case& c, std::ostream* os) {
  *os << c.name;
}

class focus_change : public ::testing::TestWithParam<focus_case> {};

TEST_P(focus_change, a_key_let_go_in_another_window_is_pressed_afresh_when_the_focus_is_back) {
  const focus_case& c = GetParam();
  running_game game;
  to_first_prompt(game);
  // Let go at once, before the server repeats it.
  game.key_down(c.key);
  game.focus_elsewhere();
  game.key_up(c.key);
  game.focus_back();
  if (c.pauses) {
    const screen paused = wait_until_still(game);
    ASSERT_TRUE(at_prompt(paused)) << paused.text();
    game.type("x");
    const screen running =
        game.wait_for([&](const screen& now) { return now.row(2) != paused.row(2); }, 2s);
    ASSERT_NE(running.row(2), paused.row(2)) << "the first pause did not end";
  }

  game.tap({XK_Pause});
  const screen before = wait_until_still(game);
  auto moved = [&](const screen& now) { return now.row(2) != before.row(2); };
  ASSERT_FALSE(moved(game.wait_for(moved, 500ms))) << "Pause did not pause";

  // The fresh x ends the pause and reaches no queue.
  game.type("x");
  const screen running = game.wait_for(moved, 2s);
  EXPECT_NE(running.row(2), before.row(2)) << "the pause did not end";
  EXPECT_EQ(running.row(20), c.echo) << running.text();
  game.type("\bq\r");
  screen s = game.wait_for_row(30, any_key);
  EXPECT_EQ(s.row(20), "> Q") << s.text();
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

INSTANTIATE_TEST_SUITE_P(play, focus_change,
                         ::testing::Values(focus_case{"x", XK_x, false, "> X"},
                                           focus_case{"pause", XK_Pause, true, ">"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(play, alt_enter_is_swallowed_and_ends_no_command) {
  running_game game;
  to_first_prompt(game);
  game.type("q");
  game.tap({XK_Alt_L, XK_Return});
  game.type("uit\r");
  screen s = game.wait_for_row(30, any_key);
  EXPECT_EQ(s.row(20), "> QUIT") << s.text();
  EXPECT_EQ(game.tap_until_exit({XK_space}), 0);
}

TEST(play, a_key_that_freeglut_never_reports_ends_the_wait_for_a_key) {
  running_game game;
  to_first_prompt(game);
  game.type("help\r");
  ASSERT_EQ(game.wait_for_row(10, "PRESS ANY KEY...").row(10), "PRESS ANY KEY...");
  // Caps Lock ends the help screen's wait for any key, though it gives no character; then one
  // key that gives a character leaves the screen.
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(100ms);
    game.tap({XK_Caps_Lock});
  }
  game.type("x");
  screen s = game.wait_for(at_empty_prompt, 3s);
  EXPECT_TRUE(at_empty_prompt(s)) << s.text();
}

TEST(start, without_a_display_says_so_and_exits_non_zero) {
  for (const char* display : {"DISPLAY=", "DISPLAY=:99"}) {
    const finished f = run_to_end(HALVANE_PROGRAM, {display, "PATH=/usr/bin:/bin"});
    EXPECT_EQ(f.exit_code, 1) << display;
    EXPECT_NE(f.errors.find("cannot open the display"), std::string::npos) << f.errors;
  }
}

TEST(play, ctrl_break_ends_the_program_at_once_with_exit_code_0) {
  running_game game;
  to_first_prompt(game);
  game.tap({XK_Control_L, XK_Pause});
  EXPECT_EQ(game.wait_exit(5s), 0);
}

// Where the window is closed: the program ends at once, in every kind of wait.
struct close_case {
  const char* name;
  void (*reach)(running_game&);
};

void PrintTo(const close_case& c, std::ostream* os) {
  *os << c.name;
}

class closing : public ::testing::TestWithParam<close_case> {};

TEST_P(closing, ends_the_program_at_once_with_exit_code_0) {
  running_game game;
  GetParam().reach(game);
  if (HasFatalFailure()) return;
  game.close_window();
  EXPECT_EQ(game.wait_exit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    window, closing,
    ::testing::Values(close_case{"introduction",
                                 [](running_game& g) {
                                   ASSERT_TRUE(shows_introduction(g.wait_for(shows_introduction)));
                                 }},
                      close_case{"prompt", [](running_game& g) { to_first_prompt(g); }},
                      close_case{"help_screen",
                                 [](running_game& g) {
                                   to_first_prompt(g);
                                   g.type("h\r");
                                   ASSERT_EQ(g.wait_for_row(10, "PRESS ANY KEY...").row(10),
                                             "PRESS ANY KEY...");
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

// The run-time error box: over the presented frame, answered by Y or N alone.
bool shows_error_box(const screen& s) {
  return s.text().find("| Run-time error 3 in line ") != std::string::npos &&
         s.text().find("| Cursor position off the screen") != std::string::npos &&
         s.text().find("| Continue (Y/N)?") != std::string::npos;
}

TEST(run_time_error, y_goes_on_and_neither_answer_nor_other_keys_reach_the_queues) {
  running_game probe({}, ERROR_PROBE_PROGRAM);
  ASSERT_EQ(probe.wait_for_row(1, "Before the error").row(1), "Before the error");
  screen s = probe.tap_until({XK_Return}, shows_error_box);
  ASSERT_TRUE(shows_error_box(s)) << s.text();
  EXPECT_EQ(s.row(1), "Before the error");  // the box stands over the presented frame
  probe.type("x");                          // not an answer: the box stays
  s = probe.wait_for([](const screen& now) { return !shows_error_box(now); }, 300ms);
  ASSERT_TRUE(shows_error_box(s)) << s.text();
  probe.type("y");
  s = probe.wait_for_row(2, "After the error");
  ASSERT_EQ(s.row(2), "After the error") << s.text();
  EXPECT_FALSE(shows_error_box(s));
  // Neither the x nor the y reached the character buffer: the first key read is this k.
  probe.type("k");
  s = probe.wait_for_row(3, "Key: k");
  EXPECT_EQ(s.row(3), "Key: k") << s.text();
  EXPECT_EQ(probe.tap_until_exit({XK_space}), 0);
}

// The ways out of the error box that end the program, with the exit code each gives.
struct box_end_case {
  const char* name;
  void (*act)(running_game&);
  int exit_code;
};

void PrintTo(const box_end_case& c, std::ostream* os) {
  *os << c.name;
}

class error_box_end : public ::testing::TestWithParam<box_end_case> {};

TEST_P(error_box_end, ends_the_program) {
  running_game probe({}, ERROR_PROBE_PROGRAM);
  ASSERT_TRUE(shows_error_box(probe.tap_until({XK_Return}, shows_error_box)));
  GetParam().act(probe);
  EXPECT_EQ(probe.wait_exit(5s), GetParam().exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    run_time_error, error_box_end,
    ::testing::Values(box_end_case{"declined_with_n",
                                   [](running_game& g) {
                                     g.tap({XK_Shift_L, XK_n});
                                   },
                                   1},
                      box_end_case{"ctrl_break",
                                   [](running_game& g) {
                                     g.tap({XK_Control_L, XK_Pause});
                                   },
                                   0},
                      box_end_case{"window_closed", [](running_game& g) { g.close_window(); }, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace window_test
