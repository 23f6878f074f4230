// The text screen: pages 0 and 1 of 80x30 cells, the cursor, the colours, and the print,
// wrap, line-end, fit and scroll rules. Plain data; the core guards it with its lock.
//
// Cursor: row 1-30, column 1-80, plus a pending state after a character was written in
// column 80 (`column_` is then 81): the next character goes to column 1 of the next row, and a
// line end makes only that one break. A new line below row 29 scrolls rows 1-29 up by one and
// clears row 29. Row 30 lies below the scrolling area: a new line there goes back to column 1
// of row 30, so output stays on the grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cells.h"

namespace console {

class text_screen {
 public:
  // Back to the state at start: page 0 blank, no page 1, cursor home, colours 15 on 0.
  void reset();

  void set_colours(int fg, int bg) {
    fg_ = static_cast<std::uint8_t>(fg);
    bg_ = static_cast<std::uint8_t>(bg);
  }
  void clear();  // fills page 0 with the background colour; cursor home
  void clear_row(int row);
  void move_cursor(int row, int column);
  int row() const { return row_; }
  int column() const { return column_ > columns ? columns : column_; }

  // Writes bytes at the cursor with wrap; `fit` first starts a new line when, past column 1,
  // the text would run past column 80.
  void print(std::string_view s, bool fit, bool line_end);
  void new_line();

  // Pages: 0 is shown and written; 1 is made at the first copy as page 0 is made at start,
  // blank in colour 15 on 0, whatever the current colours. The cursor stays.
  void copy_page(int from, int to);

  const page_cells& visible() const { return page0_; }
  // Counts every change of page 0, so that unchanged pages build no frame.
  std::uint64_t generation() const { return generation_; }

 private:
  void put(std::uint8_t ch);
  void scroll();
  void touched() { ++generation_; }
  cell blank() const { return cell{' ', fg_, bg_}; }

  page_cells page0_{};
  std::optional<page_cells> page1_;
  int row_ = 1;
  int column_ = 1;  // 81: pending new line after column 80
  std::uint8_t fg_ = 15;
  std::uint8_t bg_ = 0;
  std::uint64_t generation_ = 1;
};

}  // namespace console
