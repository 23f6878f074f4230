/*
 * Each text cell becomes a block of cell_width by cell_height pixels, drawn from its font glyph in
 * palette colours; a full page or only the cells that differ between two pages goes through the
 * same per-cell drawing.
 */
#include "console/window/raster.h"

#include "console/window/font.h"

namespace console::window {

const std::array<std::uint32_t, palette_size> palette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

void render_cell(const cell& c, int row, int column, std::span<std::uint32_t> pixels) {
  const glyph& g = font_glyphs[c.ch];
  // The modulo keeps any colour byte inside the 16-entry palette.
  const std::uint32_t fg = palette[c.fg % palette_size];
  const std::uint32_t bg = palette[c.bg % palette_size];
  // For example, row 2, column 3 starts one cell height of pixel rows down and two cell widths
  // across.
  std::uint32_t* out =
      pixels.data() + (row - 1) * cell_height * screen_width_px + (column - 1) * cell_width;
  for (int y = 0; y < cell_height; ++y, out += screen_width_px) {
    const unsigned bits = g[y];
    for (int x = 0; x < cell_width; ++x) {
      // The glyph row's top bit (0x80) is the leftmost pixel.
      out[x] = (bits & (0x80u >> x)) != 0 ? fg : bg;
    }
  }
}

void render_page(const page_cells& page, std::span<std::uint32_t> pixels) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      render_cell(page.at(row, column), row, column, pixels);
    }
  }
}

std::optional<row_span> render_changes(const page_cells& before, const page_cells& now,
                                       std::span<std::uint32_t> pixels) {
  std::optional<row_span> changed;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const cell& c = now.at(row, column);
      if (c == before.at(row, column)) continue;
      render_cell(c, row, column, pixels);
      // Rows are scanned in order, so `first` is set once and `last` only grows.
      if (!changed) changed = row_span{row, row};
      changed->last = row;
    }
  }
  return changed;
}

}  // namespace console::window
