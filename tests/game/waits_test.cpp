// The waits for a key: the introduction's, the help screen's two, the win's and the end
// prompt's. (The inventory and coffee screens' waits are with their screens.)
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/game_session.h"

namespace game_test {
namespace {

using console::key_event;
namespace keys = sim::keys;
namespace scan = console::scan;

class introduction_key : public ::testing::TestWithParam<key_event> {};

// Any key that gives a character or an extended key code ends the introduction, and the
// five minutes start with it.
TEST_P(introduction_key, ends_the_introduction) {
  session s;
  s.platform().at(introduction_key_at, GetParam());
  int first = s.look_after(introduction_key_at);
  s.wait(introduction_key_at + 1 * seconds);
  s.play();
  EXPECT_TRUE(shows(s.page(first), title_rows("   5: 0.000")));
}

INSTANTIATE_TEST_SUITE_P(waits, introduction_key,
                         ::testing::Values(keys::press('a'), keys::press('7'), keys::press(' '),
                                           keys::press('\r'), keys::press('\x1b'),
                                           keys::press_extended(scan::up),
                                           keys::press_extended(scan::f10)));

TEST(waits, shift_ctrl_and_alt_alone_do_not_end_the_introduction) {
  session s;
  s.events_at(introduction_key_at,
              {keys::press_modifier(scan::left_shift), keys::press_modifier(scan::left_ctrl),
               keys::press_modifier(scan::left_alt), keys::release_modifier(scan::left_alt),
               keys::press_modifier(scan::right_shift)});
  const std::int64_t key_at = introduction_key_at + 500 * ms;
  int before = s.look_at(key_at - 10 * ms);
  s.key_at(key_at);
  // The deadline is taken at the key that ends the introduction, however late it comes.
  int first = s.look_after(key_at);
  s.play();
  EXPECT_TRUE(shows(s.page(before), introduction_rows()));
  EXPECT_TRUE(shows(s.page(first), title_rows("   5: 0.000")));
}

TEST(waits, a_key_already_waiting_ends_the_introduction_at_once) {
  session s;
  s.platform().tap(0, 'x');
  int first = s.look_after(0);
  s.wait(1 * seconds);
  s.play();
  EXPECT_TRUE(shows(s.page(first), title_rows("   5: 0.000")));
}

// The help screen's first wait ends at any press, a modifier too, but not at a release;
// that key is then drained with the command's, and only a key that reaches the character
// buffer ends the second wait.
struct help_case {
  const char* name;
  std::vector<key_event> presses;
  int presses_that_leave_it_up;  // the rest, one, brings the title back
};

void PrintTo(const help_case& c, std::ostream* os) {
  *os << c.name;
}

class help_keys : public ::testing::TestWithParam<help_case> {};

TEST_P(help_keys, two_keys_leave_the_help_screen) {
  const help_case& c = GetParam();
  session s;
  s.take_introduction();
  s.command("help");
  std::vector<int> looks;
  std::int64_t last_at = 0;
  for (const key_event& e : c.presses) {
    last_at = s.cursor();
    s.event(e);
    looks.push_back(s.look());
  }
  int back = s.look_after(last_at);
  s.play();
  for (int i = 0; i < c.presses_that_leave_it_up; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shows(s.page(looks[static_cast<std::size_t>(i)]), help_rows()));
  }
  EXPECT_TRUE(shows(s.page(back), title_rows(countdown_at(last_at))));
}

INSTANTIATE_TEST_SUITE_P(
    waits, help_keys,
    ::testing::Values(help_case{"two_letters", {keys::press('x'), keys::press('y')}, 1},
                      help_case{"modifier_counts_as_the_first",
                                {keys::press_modifier(scan::left_shift), keys::press('y')},
                                1},
                      help_case{"modifier_does_not_count_as_the_second",
                                {keys::press('x'), keys::press_modifier(scan::left_shift),
                                 keys::press_modifier(scan::left_ctrl),
                                 keys::press_modifier(scan::left_alt), keys::press('y')},
                                4},
                      help_case{"release_is_no_key",
                                {keys::release('q'), keys::release_modifier(scan::left_shift),
                                 keys::press_extended(scan::down), keys::press_extended(scan::up)},
                                3}),
    [](const ::testing::TestParamInfo<help_case>& i) { return std::string(i.param.name); });

// The win's own wait takes a key left from typing the command; the end prompt drops the rest
// and ignores a modifier alone, so the game closes at the first fresh key.
TEST(waits, win_closes_at_the_first_fresh_key_that_gives_a_character) {
  session s;
  s.take_introduction();
  s.command("drink coffee");
  s.event(keys::press_modifier(scan::left_shift));
  s.event(keys::press_modifier(scan::left_alt));
  int still = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play();
  EXPECT_TRUE(shows(s.page(still), win_rows()));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

TEST(waits, end_prompt_after_quit_waits_for_a_fresh_key) {
  session s;
  s.take_introduction();
  s.command("q");
  s.event(keys::press_modifier(scan::right_ctrl));
  s.wait(10 * seconds);
  const std::int64_t key_at = s.cursor();
  s.event(keys::press_extended(scan::left));
  sim::result r = s.play();
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

}  // namespace
}  // namespace game_test
