// The text screen as plain data: 80 columns by 30 rows of character cells, each with a
// foreground and a background palette index. Pages, frames and renderers all share it.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int columns = 80;
inline constexpr int rows = 30;
inline constexpr int scrolling_rows = 29;  // rows 1-29 scroll; row 30 lies below them
inline constexpr int cell_width = 8;       // pixels
inline constexpr int cell_height = 16;
inline constexpr int screen_width_px = columns * cell_width;  // 640
inline constexpr int screen_height_px = rows * cell_height;   // 480
inline constexpr int palette_size = 16;

struct cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 15;
  std::uint8_t bg = 0;
  bool operator==(const cell&) const = default;
};

// Row-major, row 1 first; index with at(row, column), both counted from 1.
struct page_cells {
  std::array<cell, columns * rows> cells{};

  cell& at(int row, int column) { return cells[(row - 1) * columns + (column - 1)]; }
  const cell& at(int row, int column) const { return cells[(row - 1) * columns + (column - 1)]; }
  bool operator==(const page_cells&) const = default;
};

// One presented picture of page 0. `serial` counts the frames built in this run, from 1.
struct frame {
  page_cells page;
  std::uint64_t serial = 0;
  std::int64_t built_at_ns = 0;  // on the platform's steady clock
};

}  // namespace console
