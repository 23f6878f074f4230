// The typed line: what it takes, what it ignores, when it shows, where a long echo goes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/game/game_session.h"

namespace game_test {
namespace {

using sim::keys::press;

// The quit words end the game only when the text comes back exactly, and the quit screen
// then shows the echo as it was returned.
rows quit_screen(const console::page_cells& page, const std::string& echo) {
  return with_end_prompt(title_rows_counting(page, echo));
}

TEST(timed_input, each_key_shows_upper_case_one_pass_after_the_pass_that_takes_it) {
  session s;
  s.take_introduction();
  s.wait(200 * ms);  // past the release of the introduction's key
  // The passes run every 33 1/3 ms from 110 ms; "a" at 360 ms is taken by the pass at
  // 376.7 ms, whose frame still shows the text before it.
  const std::int64_t a_at = s.cursor() + 50 * ms;
  s.type("aB c");
  int taking_pass = s.look_after(a_at, 0);
  int next_pass = s.look_after(a_at, 1);
  int all = s.look();
  s.play();
  EXPECT_GT(s.built_at(taking_pass), a_at);
  EXPECT_LT(s.built_at(taking_pass), a_at + 34 * ms);
  EXPECT_TRUE(shows(s.page(taking_pass), title_rows_counting(s.page(taking_pass), "")));
  EXPECT_TRUE(shows(s.page(next_pass), title_rows_counting(s.page(next_pass), "A")));
  EXPECT_TRUE(shows(s.page(all), title_rows_counting(s.page(all), "AB C")));
}

struct typing_case {
  const char* name;
  std::string keys;  // typed one by one, before the Enter
  std::string echo;  // what the quit screen shows behind "> "
};

void PrintTo(const typing_case& c, std::ostream* os) {
  *os << c.name;
}

class typing : public ::testing::TestWithParam<typing_case> {};

TEST_P(typing, gives_back_exactly_the_letters_and_spaces) {
  const typing_case& c = GetParam();
  session s;
  s.take_introduction();
  s.command(c.keys);
  int quit = s.look();
  s.play();
  EXPECT_TRUE(shows(s.page(quit), quit_screen(s.page(quit), c.echo)));
}

INSTANTIATE_TEST_SUITE_P(
    timed_input, typing,
    ::testing::Values(typing_case{"lower_case", "quit", "QUIT"},
                      typing_case{"mixed_case_and_spaces_kept", " qUiT  ", " QUIT"},
                      typing_case{"backspace_on_empty_text", "\b\b\bquit", "QUIT"},
                      typing_case{"backspace_takes_the_last", "quiz\bt", "QUIT"},
                      typing_case{"backspace_back_to_empty", "xy\b\b\bq", "Q"},
                      typing_case{"digits_and_punctuation", "q1u?i.t0", "QUIT"},
                      // Each end letter is taken, or its Backspace would take the "q".
                      typing_case{"end_letters_taken", "qA\bZ\ba\bz\buit", "QUIT"},
                      typing_case{"codes_beside_the_letters", "q@[`{uit", "QUIT"},
                      typing_case{"tab_and_escape", "\tq\x1bui\tt\x1b", "QUIT"}),
    [](const ::testing::TestParamInfo<typing_case>& i) { return std::string(i.param.name); });

TEST(timed_input, extended_keys_modifiers_and_releases_change_nothing) {
  session s;
  s.take_introduction();
  s.type("q");
  for (const console::key_event& e : {
           sim::keys::press_extended(console::scan::up),
           sim::keys::release_extended(console::scan::up),
           sim::keys::press_extended(console::scan::f1),
           sim::keys::press_extended(console::scan::del),
           sim::keys::press_modifier(console::scan::left_shift),
           sim::keys::press_modifier(console::scan::right_ctrl),
           sim::keys::press_modifier(console::scan::left_alt),
           sim::keys::press_modifier(console::scan::caps_lock),
           sim::keys::release('A'),  // -65
           sim::keys::release('z'),  // -122
           sim::keys::release(' '),  // -32
       }) {
    s.event(e);
  }
  s.command("uit");
  int quit = s.look();
  s.play();
  EXPECT_TRUE(shows(s.page(quit), quit_screen(s.page(quit), "QUIT")));
}

// "quit" pressed at the same instant as the key that leaves the introduction, or as the key
// that leaves a response screen: the input empties both queues when it starts, so Enter
// gives the empty command and the title comes back.
TEST(timed_input, keys_typed_before_the_prompt_never_reach_the_text) {
  session s;
  s.take_introduction();
  s.events_at(introduction_key_at, {press('q'), press('u'), press('i'), press('t')});
  s.type("\r");
  s.wait(300 * ms);
  int after_introduction = s.look();
  s.command("i");
  const std::int64_t leave_at = s.cursor();
  s.key();
  s.events_at(leave_at, {press('q'), press('u'), press('i'), press('t')});
  int fresh = s.look();
  s.type("\r");
  s.wait(300 * ms);
  int after_screen = s.look();
  s.play();
  EXPECT_TRUE(shows(s.page(after_introduction), title_rows_counting(s.page(after_introduction))));
  EXPECT_TRUE(shows(s.page(fresh), title_rows_counting(s.page(fresh))));
  EXPECT_TRUE(shows(s.page(after_screen), title_rows_counting(s.page(after_screen))));
}

// Keys typed faster than the passes take them queue up and are applied in order; the text
// ends at the Enter, and the keys behind it never become part of it. The end prompt throws
// those keys away too, and waits for a fresh one.
TEST(timed_input, fast_typing_is_applied_in_order_up_to_the_enter) {
  session s;
  s.take_introduction();
  s.type("quiz\bt\rxyz", 10 * ms);
  s.wait(1 * seconds);
  int quit = s.look();
  const std::int64_t key_at = s.cursor();
  s.key();
  sim::result r = s.play();
  EXPECT_TRUE(shows(s.page(quit), quit_screen(s.page(quit), "QUIT")));
  EXPECT_TRUE(ended_with_exit_code_0(r));
  EXPECT_EQ(r.ended_at_ns, key_at);
}

// The echo starts behind the prompt; from 79 characters on, the fit check puts all of it on
// the next row, and from 641 characters on the line end runs past row 29 and the text area
// scrolls, by as many rows as the current echo needs and no more.
rows long_echo_rows(const console::page_cells& page, int length) {
  std::vector<std::string> lines(40);  // the unscrolled picture, rows counted from 1
  for (const auto& [row, text] : title_rows()) lines.at(static_cast<std::size_t>(row)) = text;
  const std::string echo(static_cast<std::size_t>(length), 'A');
  int scroll = 0;
  if (length <= 78) {
    lines[20] = "> " + echo;
  } else {
    const int echo_rows = (length + 79) / 80;
    for (int i = 0; i < echo_rows; ++i) {
      lines.at(static_cast<std::size_t>(21 + i)) =
          echo.substr(static_cast<std::size_t>(80 * i), 80);
    }
    scroll = std::max(0, 21 + echo_rows - 29);
  }
  rows r;
  for (int row = 1; row <= 29; ++row) r[row] = lines.at(static_cast<std::size_t>(row + scroll));
  // The countdown is printed after the echo, over whatever scrolled onto row 2.
  std::string row2 = r[2];
  row2.resize(31, ' ');
  const std::string shown = sim::row_text(page, 2).substr(31, 11);
  static const std::regex countdown_form(R"( {1,3}\d{1,3}:[ \d]\d\.\d{3})");
  r[2] = row2 + (std::regex_match(shown, countdown_form) ? shown : "(no countdown)");
  return r;
}

TEST(timed_input, echo_of_78_and_79_characters) {
  session s;
  s.take_introduction();
  s.type(std::string(78, 'a'));
  int at_78 = s.look();
  s.type("a");
  int at_79 = s.look();
  s.type("\b");
  int back_to_78 = s.look();
  s.play();
  EXPECT_TRUE(shows(s.page(at_78), long_echo_rows(s.page(at_78), 78)));
  EXPECT_TRUE(shows(s.page(at_79), long_echo_rows(s.page(at_79), 79)));
  EXPECT_TRUE(shows(s.page(back_to_78), long_echo_rows(s.page(back_to_78), 78)));
  EXPECT_EQ(sim::row_text(s.page(at_78), 20).back(), 'A');  // column 80
}

TEST(timed_input, long_echo_scrolls_by_what_it_needs_and_comes_back_to_rest) {
  session s;
  s.take_introduction();
  std::vector<std::pair<int, int>> looks;  // length, look
  s.type(std::string(640, 'a'));
  looks.emplace_back(640, s.look());
  s.type("a");
  looks.emplace_back(641, s.look());
  s.type(std::string(79, 'a'));
  looks.emplace_back(720, s.look());
  s.type("a");
  looks.emplace_back(721, s.look());
  s.type("\b");
  looks.emplace_back(720, s.look());
  s.type(std::string(80, '\b'));
  looks.emplace_back(640, s.look());
  s.play();
  for (const auto& [length, look] : looks) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(shows(s.page(look), long_echo_rows(s.page(look), length)));
  }
}

}  // namespace
}  // namespace game_test
