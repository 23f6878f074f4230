// The frame renderer: turns the 80x30 text cells into the 640x480 picture of the window.
//
// Plain C++ with no GL in it. Pixels are 32-bit 0xAARRGGBB values (alpha 0xFF), row-major,
// top row first, so that a little-endian machine hands them to GL as BGRA bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/cells.h"

namespace console::window {

inline constexpr int pixel_count = screen_width_px * screen_height_px;

// The classic 16-colour palette: 0 black, 1 blue, 2 green (00AA00), ... 15 bright white.
extern const std::array<std::uint32_t, palette_size> palette;

// Draws every cell of `page` into `pixels` (pixel_count values).
void render_page(const page_cells& page, std::span<std::uint32_t> pixels);

// The text rows from `first` to `last` (counted from 1).
struct row_span {
  int first;
  int last;
  bool operator==(const row_span&) const = default;
};

// Draws the cells of `now` that differ from `before`, into pixels that show `before`: the same
// picture as render_page(now) at the cost of the changed cells only. Gives the rows that
// changed, or nothing when the pages are the same.
std::optional<row_span> render_changes(const page_cells& before, const page_cells& now,
                                       std::span<std::uint32_t> pixels);

// Draws one cell at text row `row`, column `column` (both from 1).
void render_cell(const cell& c, int row, int column, std::span<std::uint32_t> pixels);

}  // namespace console::window
