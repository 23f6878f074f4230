// The countdown on row 2 and the time-out.
#include <gtest/gtest.h>

#include <iomanip>

#include "tests/game/game_session.h"

namespace game_test {
namespace {

struct countdown_case {
  double start_time_of_day;  // the run's start; the introduction's key comes 110 ms later
  std::int64_t remaining_ms;
  const char* shown;
};

void PrintTo(const countdown_case& c, std::ostream* os) {
  *os << c.remaining_ms << " ms left, start " << std::fixed << std::setprecision(3)
      << c.start_time_of_day;
}

class countdown : public ::testing::TestWithParam<countdown_case> {};

// The first pass of an input reads the clock at the very key that left the screen before it,
// so that key's time sets the remaining time exactly.
TEST_P(countdown, stands_on_row_2_from_column_32) {
  const countdown_case& c = GetParam();
  session s(c.start_time_of_day);
  s.take_introduction();
  int shown = 0;
  if (c.remaining_ms == 300'000) {
    shown = s.look_after(introduction_key_at);
  } else {
    s.command("i");
    const std::int64_t back_at = introduction_key_at + (300'000 - c.remaining_ms) * ms;
    s.key_at(back_at);
    shown = s.look_after(back_at);
  }
  s.play();
  EXPECT_TRUE(shows(s.page(shown), title_rows(c.shown)));
}

// 16,367.686 s and 65,236.003 s as the introduction's key: deadlines that come out a hair
// above and a hair below the clock reading plus 300 s, so that the remaining time is a hair
// off its whole milliseconds.
constexpr double hair_above = 16'367.576;
constexpr double hair_below = 65'235.893;

INSTANTIATE_TEST_SUITE_P(countdown, countdown,
                         ::testing::Values(countdown_case{36'000.0, 300'000, "   5: 0.000"},
                                           countdown_case{hair_above, 300'000, "   5: 0.000"},
                                           countdown_case{hair_below, 300'000, "   5: 0.000"},
                                           countdown_case{36'000.0, 299'400, "   4:59.400"},
                                           countdown_case{hair_below, 299'400, "   4:59.400"},
                                           countdown_case{36'000.0, 240'000, "   4: 0.000"},
                                           countdown_case{hair_below, 240'000, "   4: 0.000"},
                                           countdown_case{hair_below, 180'000, "   3: 0.000"},
                                           countdown_case{hair_below, 60'000, "   1: 0.000"},
                                           countdown_case{36'000.0, 239'999, "   3:59.999"},
                                           countdown_case{hair_above, 239'999, "   3:59.999"},
                                           countdown_case{36'000.0, 65'250, "   1: 5.250"},
                                           countdown_case{36'000.0, 10'000, "   0:10.000"},
                                           countdown_case{hair_below, 10'000, "   0:10.000"},
                                           countdown_case{36'000.0, 9'999, "   0: 9.999"},
                                           countdown_case{36'000.0, 300, "   0: 0.300"},
                                           countdown_case{36'000.0, 50, "   0: 0.050"},
                                           countdown_case{36'000.0, 1, "   0: 0.001"},
                                           countdown_case{hair_below, 1, "   0: 0.001"}));

// Enter comes in the very pass whose clock reaches the deadline: the player is fired and the
// command is never carried out. The frame before still shows the last time left.
TEST(time_out, in_the_pass_that_takes_enter) {
  session s;
  s.take_introduction();
  s.wait(299'400 * ms);
  s.type("quit");  // q u i t from 299.45 s after the introduction's key
  const std::int64_t enter_at = introduction_key_at + 299'980 * ms;
  s.platform().tap(enter_at, '\r');
  int last_typed = s.look_at(enter_at + 10 * ms);
  int fired = s.look_after(enter_at + 10 * ms);
  s.wait(1 * seconds);
  int final_screen = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play();
  EXPECT_TRUE(shows(s.page(last_typed), title_rows("   0: 0.033", "QUIT")));
  EXPECT_TRUE(shows(s.page(fired), time_out_rows()));
  EXPECT_TRUE(shows(s.page(final_screen), with_end_prompt(time_out_rows())));
  // The keys typed for the command wait in the character buffer; the end prompt drops them.
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

TEST(time_out, goes_on_with_one_millisecond_left_and_comes_at_zero) {
  session s;
  s.take_introduction();
  s.command("h");
  s.key();
  const std::int64_t one_ms_left = introduction_key_at + 299'999 * ms;
  s.key_at(one_ms_left);
  int going_on = s.look_after(one_ms_left);
  // The next pass, 33 ms later, finds the time up.
  int fired = s.look_after(one_ms_left, 1);
  s.play();
  EXPECT_TRUE(shows(s.page(going_on), title_rows("   0: 0.001")));
  EXPECT_TRUE(shows(s.page(fired), time_out_rows()));
}

// A pass whose clock reads the deadline itself finds no time left. Left at 131.604 s, the
// introduction sets a deadline that lies a hair above the clock's later reading of 431.604 s.
TEST(time_out, comes_in_the_pass_that_reads_the_deadline_itself) {
  session s(131.494);
  s.take_introduction();
  s.command("i");
  const std::int64_t deadline_at = introduction_key_at + 300'000 * ms;
  s.key_at(deadline_at);
  int first_pass = s.look_after(deadline_at);
  s.play();
  EXPECT_TRUE(shows(s.page(first_pass), time_out_rows()));
}

// Time runs on while the help screen is up, unseen; the first pass after it fires the player.
TEST(time_out, noticed_in_the_first_pass_after_a_help_screen_left_past_the_deadline) {
  session s;
  s.take_introduction();
  s.command("help");
  s.key_at(introduction_key_at + 301'000 * ms);
  const std::int64_t leave_at = s.cursor();
  s.key();
  int still_help = s.look_at(leave_at - 10 * ms);
  int fired = s.look_after(leave_at);
  s.wait(1 * seconds);
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play();
  EXPECT_TRUE(shows(s.page(still_help), help_rows()));
  EXPECT_TRUE(shows(s.page(fired), time_out_rows()));
  EXPECT_LT(s.built_at(fired), leave_at + 34 * ms);
  EXPECT_TRUE(shows(s.final_page(), with_end_prompt(time_out_rows())));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

// The introduction is left at 23:57:30.110; the clock passes midnight 149.89 s later. The
// countdown runs on across it without a jump, and the player is fired at the first pass at or
// after 300 s, as on any other time of day.
TEST(time_out, a_game_played_across_midnight) {
  session s(86'250.0);
  s.take_introduction();
  s.command("i");
  s.key_at(introduction_key_at + 100'050 * ms);
  int before_midnight = s.look_after(introduction_key_at + 100'050 * ms);
  const std::int64_t midnight = 150 * seconds;
  int last_of_the_day = s.look_at(midnight - 10 * ms);
  int first_of_the_next = s.look_after(midnight);
  s.wait(60 * seconds);
  s.command("i");
  s.key_at(introduction_key_at + 200'050 * ms);
  int after_midnight = s.look_after(introduction_key_at + 200'050 * ms);
  // The passes run from 200.05 s on, every 33 1/3 ms: 299.983 s, then 300.017 s.
  const std::int64_t up = introduction_key_at + 300 * seconds;
  int last_before = s.look_at(up);
  int fired = s.look_after(up);
  s.wait(100 * seconds);
  s.key();
  sim::result r = s.play();

  EXPECT_TRUE(shows(s.page(before_midnight), title_rows("   3:19.950")));
  for (int look : {last_of_the_day, first_of_the_next}) {
    const std::string countdown = sim::row_text(s.page(look), 2).substr(31, 11);
    EXPECT_EQ(countdown.substr(0, 8), "   2:30.") << countdown;
  }
  EXPECT_TRUE(shows(s.page(after_midnight), title_rows("   1:39.950")));
  EXPECT_TRUE(shows(s.page(last_before), title_rows("   0: 0.017")));
  EXPECT_TRUE(shows(s.page(fired), time_out_rows()));
  EXPECT_GE(s.built_at(fired), up);
  EXPECT_TRUE(ended_with_exit_code_0(r));
}

}  // namespace
}  // namespace game_test
