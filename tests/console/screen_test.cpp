// The print rules of the text screen: wrap, line end, fit check, scroll, row 30.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// One print from a start position, with expectations in 1-based rows and columns as move_cursor
// and at take them.
struct print_case {
  const char* name;
  int row, column;  // where the print starts
  int length;       // a text of this many characters
  bool line_end;
  int end_row, end_column;      // the cursor afterwards
  int first_row, first_column;  // where the first character stands afterwards (after scrolls)
  // Each scroll moves the screen up one row, so the marker printed at row 10 must be found at row
  // 10 minus this.
  int scrolls;
  friend std::ostream& operator<<(std::ostream& o, const print_case& c) { return o << c.name; }
};

// Row 10 carries a marker that scrolling moves up, so the number of scrolls can be read off.
class print_rules : public ::testing::TestWithParam<print_case> {};

// For example, 641 characters from row 21: rows 21 to 28 take 640, and the last character lands on
// row 29. The line end after it may not reach row 30, so the screen scrolls once and the F moves
// up to row 20.
TEST_P(print_rules, places_text_and_cursor) {
  const print_case& p = GetParam();
  text_screen s;
  s.reset();
  s.move_cursor(10, 40);
  // Printed without fit check or line end, so the marker only sets a cell that later scrolls along
  // with the text.
  s.print("#", false, false);
  s.move_cursor(p.row, p.column);
  std::string t(static_cast<std::size_t>(p.length), 'x');
  // Marking the first and last characters lets the test find where the text began after wraps and
  // scrolls. A one-character text is F at both ends.
  t[0] = 'F';
  t.back() = t.size() > 1 ? 'L' : 'F';
  s.print(t, /*fit=*/true, p.line_end);

  EXPECT_EQ(s.row(), p.end_row);
  EXPECT_EQ(s.column(), p.end_column);
  EXPECT_EQ(s.visible().at(p.first_row, p.first_column).ch, 'F');
  EXPECT_EQ(s.visible().at(10 - p.scrolls, 40).ch, '#');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(boundaries, print_rules, ::testing::Values(
  print_case{"79_from_column_1", 1, 1, 79, true, 2, 1, 1, 1, 0},
  print_case{"80_from_column_1_breaks_once", 1, 1, 80, true, 2, 1, 1, 1, 0},
  print_case{"81_from_column_1_wraps", 1, 1, 81, true, 3, 1, 1, 1, 0},
  print_case{"80_without_line_end_waits_in_column_80", 1, 1, 80, false, 1, 80, 1, 1, 0},
  print_case{"78_from_column_3_ends_in_column_80", 20, 3, 78, true, 21, 1, 20, 3, 0},
  print_case{"79_from_column_3_starts_a_new_line", 20, 3, 79, true, 22, 1, 21, 1, 0},
  print_case{"640_from_row_21_fills_to_row_28", 21, 1, 640, true, 29, 1, 21, 1, 0},
  print_case{"641_from_row_21_scrolls_once", 21, 1, 641, true, 29, 1, 20, 1, 1},
  print_case{"720_from_row_21_scrolls_once", 21, 1, 720, true, 29, 1, 20, 1, 1},
  print_case{"721_from_row_21_scrolls_twice", 21, 1, 721, true, 29, 1, 19, 1, 2},
  print_case{"line_end_on_row_29_scrolls", 29, 5, 3, true, 29, 1, 28, 5, 1},
  print_case{"fit_check_moves_a_text_that_would_not_fit", 5, 70, 12, false, 6, 13, 6, 1, 0},
  print_case{"fit_check_keeps_a_text_that_just_fits", 5, 70, 11, false, 5, 80, 5, 70, 0},
  print_case{"row_30_without_line_end_stays", 30, 1, 25, false, 30, 26, 30, 1, 0},
  print_case{"row_30_line_end_stays_on_row_30", 30, 1, 5, true, 30, 1, 30, 1, 0}),
  [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST(print_rules, scroll_clears_row_29_and_leaves_row_30) {
  text_screen s;
  s.reset();
  s.move_cursor(30, 1);
  s.print("bottom", false, false);
  s.move_cursor(29, 1);
  // Row 30 holds bottom. The line end on row 29 scrolls only the rows above it, so last rises to
  // row 28, row 29 comes back blank and row 30 keeps its text.
  s.print("last", true, true);
  EXPECT_EQ(s.visible().at(28, 1).ch, 'l');
  EXPECT_EQ(s.visible().at(29, 1).ch, ' ');
  EXPECT_EQ(s.visible().at(30, 1).ch, 'b');
}

TEST(print_rules, fit_check_never_acts_in_column_1_and_empty_text_always_fits) {
  text_screen s;
  s.reset();
  s.move_cursor(3, 80);
  // At column 80 an empty text still counts as fitting, so the cursor does not move to a new row.
  s.print("", true, false);
  EXPECT_EQ(s.row(), 3);
  s.move_cursor(3, 1);
  // 100 characters cannot fit in 80, yet nothing moves from column 1. 80 fill row 3 and 20 wrap to
  // row 4, leaving the cursor at column 21.
  s.print(std::string(100, 'a'), true, false);
  EXPECT_EQ(s.visible().at(3, 1).ch, 'a');
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.column(), 21);
}

TEST(pages, copy_restores_cells_but_not_the_cursor) {
  text_screen s;
  s.reset();
  s.set_colours(2, 0);
  s.print("saved", true, false);
  // copy_page takes the source page first, so this saves page 0 into page 1, and the later call
  // copies it back.
  s.copy_page(0, 1);
  s.clear();
  s.move_cursor(7, 7);
  s.copy_page(1, 0);
  // The character and its colours 2, 0 come back, while the cursor stays where move_cursor put it.
  EXPECT_EQ(s.visible().at(1, 1), (cell{'s', 2, 0}));
  EXPECT_EQ(s.row(), 7);
  EXPECT_EQ(s.column(), 7);
}

// Page 1 is made as page 0 is at start, not in the colours of the moment of its first use.
TEST(pages, page_1_starts_blank_in_the_start_colours_when_first_used_as_the_source) {
  text_screen fresh;
  fresh.reset();
  // The fresh screen above gives the start state to compare with. Colours 2, 4 set here must not
  // leak into the untouched page 1.
  text_screen s;
  s.reset();
  s.set_colours(2, 4);
  s.clear();
  s.print("gone", true, false);
  s.copy_page(1, 0);
  EXPECT_EQ(s.visible().at(1, 1).ch, ' ');
  EXPECT_EQ(s.visible(), fresh.visible());
}

TEST(pages, clear_fills_with_the_current_colours_and_homes_the_cursor) {
  text_screen s;
  s.reset();
  s.move_cursor(9, 9);
  s.set_colours(2, 4);
  s.clear();
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
  // Every cell takes the colours, not only cells that were written.
  for (const cell& c : s.visible().cells) ASSERT_EQ(c, (cell{' ', 2, 4}));
}

TEST(pages, every_change_of_page_0_moves_the_generation) {
  text_screen s;
  s.reset();
  // Later checks use greater-than, so any increase counts, not one exact step.
  auto g = s.generation();
  s.move_cursor(2, 2);
  EXPECT_EQ(s.generation(), g) << "moving the cursor draws nothing";
  s.copy_page(0, 1);
  EXPECT_EQ(s.generation(), g) << "saving to page 1 leaves page 0 alone";
  s.print("a", true, false);
  EXPECT_GT(s.generation(), g);
  g = s.generation();
  s.copy_page(1, 0);
  EXPECT_GT(s.generation(), g);
}

}  // namespace
}  // namespace console
