/*
 * Draws the error box into a copy of the presented page: four lines, each cut to widest_text,
 * framed with '+', '-' and '|' in white on red and centred on the page.
 */
#include "console/window/error_box.h"

#include <algorithm>
#include <string>
#include <vector>

namespace console::window {
namespace {

constexpr std::uint8_t box_fg = 15;  // bright white
constexpr std::uint8_t box_bg = 4;   // red
constexpr std::size_t widest_text = columns - 4;

void put(page_cells& page, int row, int column, const std::string& s) {
  // Writing stops at column 80, so no line runs off the right edge.
  for (std::size_t i = 0; i < s.size() && column + static_cast<int>(i) <= columns; ++i) {
    page.at(row, column + static_cast<int>(i)) =
        cell{static_cast<std::uint8_t>(s[i]), box_fg, box_bg};
  }
}

}  // namespace

page_cells with_error_box(const page_cells& presented, const error_report& report) {
  std::vector<std::string> lines = {
      "Run-time error " + std::to_string(report.number) + " in line " + std::to_string(report.line),
      report.message,
      "",
      "Continue (Y/N)?",
  };
  std::size_t width = 0;
  for (auto& line : lines) {
    line.resize(std::min(line.size(), widest_text));
    width = std::max(width, line.size());
  }
  const int inner = static_cast<int>(width) + 2;
  // A widest line of 20 gives inner 22 and a box 24 wide, so left is (80 - 24) / 2 + 1 = 29; six
  // box rows give top (30 - 6) / 2 + 1 = 13.
  const int left = (columns - (inner + 2)) / 2 + 1;
  const int top = (rows - (static_cast<int>(lines.size()) + 2)) / 2 + 1;

  page_cells page = presented;
  std::string edge(static_cast<std::size_t>(inner) + 2, '-');
  edge.front() = edge.back() = '+';
  put(page, top, left, edge);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string body = "| " + lines[i];
    // Padding to inner + 1 places the closing '|' in the same column on every row.
    body.resize(static_cast<std::size_t>(inner) + 1, ' ');
    put(page, top + 1 + static_cast<int>(i), left, body + "|");
  }
  put(page, top + 1 + static_cast<int>(lines.size()), left, edge);
  return page;
}

}  // namespace console::window
