// Every screen of the game, exactly as the player sees it.
#include <gtest/gtest.h>

#include "tests/game/game_session.h"

namespace game_test {
namespace {

TEST(screens, introduction_stands_alone_until_its_key) {
  session s;
  int before_key = s.look_at(introduction_key_at - 10 * ms);
  s.take_introduction();
  s.play();
  EXPECT_TRUE(shows(s.page(before_key), introduction_rows()));
}

TEST(screens, title_screen_with_prompt_and_countdown) {
  session s;
  s.take_introduction();
  // The first pass reads the clock at the very instant the deadline was set.
  int first = s.look_after(introduction_key_at);
  // Thirty passes later the clock has moved on by one second.
  int second_later = s.look_at(introduction_key_at + 1000 * ms + 10 * ms);
  s.play(2 * seconds);
  EXPECT_TRUE(shows(s.page(first), title_rows("   5: 0.000")));
  EXPECT_TRUE(shows(s.page(second_later), title_rows("   4:59.000")));
}

TEST(screens, help) {
  session s;
  s.take_introduction();
  s.command("help");
  int help = s.look();
  s.play();
  EXPECT_TRUE(shows(s.page(help), help_rows()));
}

struct response_case {
  const char* command;
  rows screen;
  console::key_event ending_key;
};

void PrintTo(const response_case& c, std::ostream* os) {
  *os << c.command;
}

class response_screen : public ::testing::TestWithParam<response_case> {};

// The screen stands through the keys typed for the command (drained) and through Shift, Ctrl
// and Alt alone; one fresh key that reaches the character buffer brings the title back.
TEST_P(response_screen, stands_until_one_fresh_key) {
  const response_case& c = GetParam();
  session s;
  s.take_introduction();
  s.command(c.command);
  int screen = s.look();
  s.event(sim::keys::press_modifier(console::scan::left_shift));
  s.event(sim::keys::release_modifier(console::scan::left_shift));
  s.event(sim::keys::press_modifier(console::scan::left_ctrl));
  s.event(sim::keys::press_modifier(console::scan::left_alt));
  int after_modifiers = s.look();
  const std::int64_t ending_key_at = s.cursor();
  s.event(c.ending_key);
  int after_key = s.look_after(ending_key_at);
  s.play();

  EXPECT_TRUE(shows(s.page(screen), c.screen));
  EXPECT_TRUE(shows(s.page(after_modifiers), c.screen));
  // A fresh prompt, whose first pass reads the clock at the key.
  EXPECT_TRUE(shows(s.page(after_key), title_rows(countdown_at(ending_key_at))));
}

INSTANTIATE_TEST_SUITE_P(
    screens, response_screen,
    ::testing::Values(
        response_case{"inventory", inventory_rows(), sim::keys::press('x')},
        response_case{"pour water into coffee maker",
                      {{1, "You pour the cup of water into the coffee maker."}},
                      sim::keys::press_extended(console::scan::up)},
        response_case{"put coffee into coffee maker",
                      {{1, "You open the pouch and pour it's contents into the tray."}},
                      sim::keys::press(' ')},
        response_case{
            "place cup on tray",
            {{1, "You place the white mug on the traybe able to reach someone on this thing?"},
             {2, "But probably not, since no one's around for at least thirty miles or so."}},
            sim::keys::press('\r')},
        response_case{
            "make coffee",
            {{1, "With everything where it's suppose to be, you stand back, and listen as the"},
             {2, "coffee maker makes you the perfect cup of coffee. The smell fills the room"},
             {3, "and a sense of excitement overcomes you. It's almost ready..."}},
            sim::keys::press_extended(console::scan::f1)}));

TEST(screens, win_closes_at_one_fresh_key_with_exit_code_0) {
  session s;
  s.take_introduction();
  s.command("drink coffee");
  int win = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play(10 * seconds);
  EXPECT_TRUE(shows(s.page(win), win_rows()));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

TEST(screens, quit_leaves_the_command_and_a_frozen_countdown) {
  session s;
  s.take_introduction();
  // q u i t at 160, 260, 360, 460 ms and Enter at 560 ms, taken by the pass at 576.667 ms.
  s.command("quit");
  int quit = s.look();
  s.wait(5 * seconds);
  int later = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play(10 * seconds);
  const rows expected = with_end_prompt(title_rows("   4:59.533", "QUIT"));
  EXPECT_TRUE(shows(s.page(quit), expected));
  EXPECT_TRUE(shows(s.page(later), expected));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

TEST(screens, time_out_fires_the_player_and_ends_with_exit_code_0) {
  session s;
  s.take_introduction();
  s.command("i");
  // Back at the prompt exactly when the five minutes are up: its first pass fires the player.
  const std::int64_t up = introduction_key_at + 300 * seconds;
  s.key_at(up);
  int fired = s.look_after(up);
  int with_prompt = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play(10 * seconds);
  EXPECT_TRUE(shows(s.page(fired), time_out_rows()));
  EXPECT_TRUE(shows(s.page(with_prompt), with_end_prompt(time_out_rows())));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

}  // namespace
}  // namespace game_test
