// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include "console/window/key_map.h"
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

#include <cstdint>
#include <utility>
#include <vector>

#include "console/key_codes.h"

namespace console::window {
namespace {

using std::string_literals::operator""s;

struct press_case {
  // A constructor, not an aggregate: g++ 12 at -O3 takes the strings of a table of aggregates
  // for uninitialised.
  press_case(const char* n, x_key k, int c, std::string ch, key_role r = key_role::plain)
      : name(n), key(std::move(k)), code(c), chars(std::move(ch)), role(r) {}
  const char* name;
  x_key key;
  int code;
  std::string chars;
  key_role role;
};

std::ostream& operator<<(std::ostream& os, const press_case& c) {
  return os << c.name;
}

class press_table : public ::testing::TestWithParam<press_case> {};

TEST_P(press_table, gives_its_code_buffer_key_and_role) {
  const press_case& c = GetParam();
  const struct key_event e = translate_press(c.key);
  EXPECT_TRUE(e.press);
  EXPECT_EQ(e.code, c.code);
  EXPECT_NE(e.code, 0);
  EXPECT_EQ(e.chars, c.chars);
  EXPECT_EQ(e.role, c.role);
}

constexpr unsigned ctrl = ControlMask, shift = ShiftMask, alt = Mod1Mask;

const press_case press_cases[] = {
    // Keys that give a character: its byte in both queues.
    press_case{"letter", {38, XK_a, "a", 0}, 'a', "a"},
    press_case{"shifted_letter", {38, XK_A, "A", shift}, 'A', "A"},
    press_case{"digit", {11, XK_2, "2", 0}, '2', "2"},
    press_case{"space", {65, XK_space, " ", 0}, 32, " "},
    press_case{"backspace", {22, XK_BackSpace, "\b", 0}, 8, "\b"},
    press_case{"enter", {36, XK_Return, "\r", 0}, 13, "\r"},
    press_case{"keypad_enter", {104, XK_KP_Enter, "\r", 0}, 13, "\r"},
    press_case{"escape", {9, XK_Escape, "\x1b", 0}, 27, "\x1b"},
    press_case{"tab", {23, XK_Tab, "\t", 0}, 9, "\t"},
    press_case{"latin1_letter", {47, XK_eacute, "\xe9", 0}, 0xe9, "\xe9"},
    press_case{"keypad_digit_num_lock_on", {80, XK_KP_8, "8", 0x10}, '8', "8"},
    // Ctrl+letter: the control byte, whatever text X gives, with or without Shift.
    press_case{"ctrl_h_is_backspace", {43, XK_h, "\b", ctrl}, 8, "\b"},
    press_case{"ctrl_m_is_enter", {58, XK_m, "\r", ctrl}, 13, "\r"},
    press_case{"ctrl_shift_a", {38, XK_A, "", ctrl | shift}, 1, "\x01"},
    press_case{"ctrl_z", {52, XK_z, "\x1a", ctrl}, 26, "\x1a"},
    // Byte 0 would start an extended key and code 0 means empty: a code of its own.
    press_case{"ctrl_space", {65, XK_space, "\0"s, ctrl}, code_of_scan(scan::ctrl_space), ""},
    press_case{"ctrl_2", {11, XK_2, "\0"s, ctrl}, code_of_scan(scan::ctrl_space), ""},
    // Extended keys: scan code x 256, and a zero byte and the scan code in the buffer.
    press_case{"up", {111, XK_Up, "", 0}, code_of_scan(72), "\0\x48"s},
    press_case{"keypad_up_num_lock_off", {80, XK_KP_Up, "", 0}, code_of_scan(72), "\0\x48"s},
    press_case{"down", {116, XK_Down, "", 0}, code_of_scan(80), "\0\x50"s},
    press_case{"left", {113, XK_Left, "", 0}, code_of_scan(75), "\0\x4b"s},
    press_case{"right", {114, XK_Right, "", 0}, code_of_scan(77), "\0\x4d"s},
    press_case{"home", {110, XK_Home, "", 0}, code_of_scan(71), "\0\x47"s},
    press_case{"end", {115, XK_End, "", 0}, code_of_scan(79), "\0\x4f"s},
    press_case{"page_up", {112, XK_Prior, "", 0}, code_of_scan(73), "\0\x49"s},
    press_case{"page_down", {117, XK_Next, "", 0}, code_of_scan(81), "\0\x51"s},
    press_case{"insert", {118, XK_Insert, "", 0}, code_of_scan(82), "\0\x52"s},
    press_case{"delete_despite_its_text", {119, XK_Delete, "\x7f", 0}, code_of_scan(83), "\0\x53"s},
    press_case{"f1", {67, XK_F1, "", 0}, code_of_scan(59), "\0\x3b"s},
    press_case{"f10", {76, XK_F10, "", 0}, code_of_scan(68), "\0\x44"s},
    press_case{"f11", {95, XK_F11, "", 0}, code_of_scan(133), "\0\x85"s},
    press_case{"f12", {96, XK_F12, "", 0}, code_of_scan(134), "\0\x86"s},
    // Modifiers and lock keys: the key-hit queue only.
    press_case{"left_shift", {50, XK_Shift_L, "", 0}, code_of_scan(scan::left_shift), ""},
    press_case{"right_shift", {62, XK_Shift_R, "", 0}, code_of_scan(scan::right_shift), ""},
    press_case{"left_ctrl", {37, XK_Control_L, "", 0}, code_of_scan(scan::left_ctrl), ""},
    press_case{"right_ctrl", {105, XK_Control_R, "", 0}, code_of_scan(scan::right_ctrl), ""},
    press_case{"left_alt", {64, XK_Alt_L, "", 0}, code_of_scan(scan::left_alt), ""},
    press_case{"alt_gr", {108, XK_ISO_Level3_Shift, "", 0}, code_of_scan(scan::right_alt), ""},
    press_case{"caps_lock", {66, XK_Caps_Lock, "", 0}, code_of_scan(scan::caps_lock), ""},
    press_case{"scroll_lock", {78, XK_Scroll_Lock, "", 0}, code_of_scan(scan::scroll_lock), ""},
    press_case{"menu", {135, XK_Menu, "", 0}, code_of_scan(scan::menu), ""},
    press_case{"print", {107, XK_Print, "", 0}, code_of_scan(scan::print_screen), ""},
    press_case{"keypad_centre", {84, XK_KP_Begin, "", 0}, code_of_scan(scan::centre), ""},
    press_case{"unknown_key_gets_its_own_code", {122, 0x1008FF11, "", 0}, 0x10000 + 122, ""},
    // The keys the core acts on.
    press_case{"pause", {127, XK_Pause, "", 0}, code_of_scan(scan::pause), "", key_role::pause},
    press_case{"ctrl_pause_is_break",
               {127, XK_Pause, "", ctrl},
               code_of_scan(scan::pause),
               "",
               key_role::brk},
    press_case{"break", {127, XK_Break, "", ctrl}, code_of_scan(scan::pause), "", key_role::brk},
    press_case{"alt_enter", {36, XK_Return, "\r", alt}, 13, "\r", key_role::alt_enter},
};

INSTANTIATE_TEST_SUITE_P(keys, press_table, ::testing::ValuesIn(press_cases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(key_tracker, a_release_negates_what_its_press_gave_though_the_modifiers_changed) {
  key_tracker t;
  // Shift down, a down, Shift up, a up: X looks the release up as 'a'.
  auto press = t.press({38, XK_A, "A", ShiftMask});
  auto release = t.release({38, XK_a, "a", 0});
  ASSERT_TRUE(press && release);
  EXPECT_EQ(press->code, 'A');
  EXPECT_FALSE(release->press);
  EXPECT_EQ(release->code, 'A');
  EXPECT_TRUE(release->chars.empty());

  // Ctrl+c: pressed as 3, released as plain 'c'.
  press = t.press({54, XK_c, "\x03", ControlMask});
  release = t.release({54, XK_c, "c", 0});
  ASSERT_TRUE(press && release);
  EXPECT_EQ(release->code, 3);
}

TEST(key_tracker, a_held_key_repeats_as_presses_and_is_released_once) {
  key_tracker t;
  EXPECT_EQ(t.press({38, XK_a, "a", 0})->code, 'a');
  EXPECT_EQ(t.press({38, XK_a, "a", 0})->code, 'a');
  EXPECT_TRUE(t.is_down(38));
  EXPECT_EQ(t.release({38, XK_a, "a", 0})->code, 'a');
  EXPECT_FALSE(t.is_down(38));
}

// A sequence of presses and releases, and what each one gives: a fresh press, a repeat, or a
// release. Whether the server repeats detectably (presses alone) or not (release+press pairs
// at one time, whose release the event loop drops), a held key comes here as presses alone.
// The step focus_out is the window losing the keyboard, which gives nothing.
enum class gives : std::uint8_t { fresh, repeat, release, nothing };
struct step {
  x_key key;
  gives what;
};
const step focus_out{{}, gives::nothing};
struct sequence_case {
  const char* name;
  std::vector<step> steps;
};

std::ostream& operator<<(std::ostream& os, const sequence_case& c) {
  return os << c.name;
}

class repeat_table : public ::testing::TestWithParam<sequence_case> {};

TEST_P(repeat_table, a_press_of_a_key_that_is_down_is_a_repeat) {
  key_tracker t;
  int n = 0;
  for (const step& s : GetParam().steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++n);
    if (s.what == gives::nothing) {
      t.focus_lost();
      continue;
    }
    const auto e = s.what == gives::release ? t.release(s.key) : t.press(s.key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->press, s.what != gives::release);
    EXPECT_EQ(e->repeat, s.what == gives::repeat);
    EXPECT_EQ(e->code, translate_press(s.key).code);
    EXPECT_EQ(e->role, s.what == gives::release ? key_role::plain : translate_press(s.key).role);
  }
}

const x_key pause_key{127, XK_Pause, "", 0}, a_key{38, XK_a, "a", 0}, b_key{56, XK_b, "b", 0};
const x_key ctrl_pause_key{127, XK_Pause, "", ctrl};

INSTANTIATE_TEST_SUITE_P(
    sequences, repeat_table,
    ::testing::Values(
        sequence_case{"held_pause",
                      {{pause_key, gives::fresh},
                       {pause_key, gives::repeat},
                       {pause_key, gives::repeat},
                       {pause_key, gives::release},
                       {pause_key, gives::fresh}}},
        sequence_case{"held_ctrl_break",
                      {{ctrl_pause_key, gives::fresh},
                       {ctrl_pause_key, gives::repeat},
                       {ctrl_pause_key, gives::release}}},
        // A release between two presses makes the second one fresh: a key tapped twice, or a
        // release+press pair that the event loop kept as a real keystroke.
        sequence_case{"tapped_twice",
                      {{a_key, gives::fresh},
                       {a_key, gives::release},
                       {a_key, gives::fresh},
                       {a_key, gives::release}}},
        // Each physical key on its own: a second key's press is fresh though the first is down,
        // and the first one's later presses are still its repeats.
        sequence_case{"two_keys_held",
                      {{a_key, gives::fresh},
                       {b_key, gives::fresh},
                       {b_key, gives::repeat},
                       {b_key, gives::release},
                       {a_key, gives::repeat},
                       {a_key, gives::release}}},
        // Keys pressed in the window and let go in another one (Alt of Alt+Tab): their releases
        // never come, and once the keyboard is back their next presses are fresh.
        sequence_case{"keys_let_go_in_another_window",
                      {{a_key, gives::fresh},
                       {pause_key, gives::fresh},
                       focus_out,
                       {pause_key, gives::fresh},
                       {a_key, gives::fresh},
                       {pause_key, gives::release},
                       {a_key, gives::release}}},
        // A key held all through: the first repeat after the keyboard is back is a fresh press,
        // the ones after it are its repeats.
        sequence_case{"key_held_while_the_focus_was_away",
                      {{a_key, gives::fresh},
                       focus_out,
                       {a_key, gives::fresh},
                       {a_key, gives::repeat},
                       {a_key, gives::release}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(key_tracker, a_swallowed_key_gives_nothing_until_it_is_pressed_anew) {
  key_tracker t;
  ASSERT_TRUE(t.press({29, XK_y, "y", 0}));
  t.swallow(29);
  EXPECT_FALSE(t.press({29, XK_y, "y", 0}));  // its typematic repeat
  EXPECT_FALSE(t.release({29, XK_y, "y", 0}));
  ASSERT_TRUE(t.press({29, XK_y, "y", 0}));
  EXPECT_EQ(t.release({29, XK_y, "y", 0})->code, 'y');
}

TEST(key_tracker, a_swallowed_key_let_go_in_another_window_gives_its_next_press) {
  key_tracker t;
  ASSERT_TRUE(t.press({29, XK_y, "y", 0}));
  t.swallow(29);
  t.focus_lost();
  EXPECT_FALSE(t.is_down(29));
  const auto press = t.press({29, XK_y, "y", 0});
  ASSERT_TRUE(press);
  EXPECT_FALSE(press->repeat);
  EXPECT_EQ(t.release({29, XK_y, "y", 0})->code, 'y');
}

TEST(key_tracker, a_release_whose_press_came_before_the_window_had_the_keyboard_still_counts) {
  key_tracker t;
  auto release = t.release({111, XK_Up, "", 0});
  ASSERT_TRUE(release);
  EXPECT_EQ(release->code, code_of_scan(scan::up));
}

}  // namespace
}  // namespace console::window
