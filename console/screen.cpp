#include "console/screen.h"

#include <algorithm>

namespace console {

void text_screen::reset() {
  fg_ = 15;
  bg_ = 0;
  page0_.cells.fill(blank());
  page1_.reset();
  row_ = column_ = 1;
  touched();
}

void text_screen::clear() {
  page0_.cells.fill(blank());
  row_ = column_ = 1;
  touched();
}

void text_screen::clear_row(int row) {
  std::fill_n(&page0_.at(row, 1), columns, blank());
  touched();
}

void text_screen::move_cursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void text_screen::print(std::string_view s, bool fit, bool line_end) {
  // Past column 1, a text that would run past column 80 starts on a new line.
  if (fit && column_ > 1 && static_cast<int>(s.size()) > columns - column_ + 1) new_line();
  for (char ch : s) put(static_cast<std::uint8_t>(ch));
  if (line_end) new_line();
}

void text_screen::put(std::uint8_t ch) {
  if (column_ > columns) new_line();
  page0_.at(row_, column_) = cell{ch, fg_, bg_};
  ++column_;
  touched();
}

void text_screen::new_line() {
  column_ = 1;
  if (row_ < scrolling_rows) {
    ++row_;
  } else if (row_ == scrolling_rows) {
    scroll();
  }
  // On row 30 the new line goes back to column 1 of row 30.
}

void text_screen::scroll() {
  auto& c = page0_.cells;
  std::copy(c.begin() + columns, c.begin() + columns * scrolling_rows, c.begin());
  std::fill_n(&page0_.at(scrolling_rows, 1), columns, blank());
  touched();
}

void text_screen::copy_page(int from, int to) {
  if (from == to) return;
  if (!page1_) page1_ = page_cells{};  // blank, 15 on 0, as page 0 at start
  if (to == 1) {
    *page1_ = page0_;
  } else {
    page0_ = *page1_;
    touched();
  }
}

}  // namespace console
