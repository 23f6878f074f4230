// The 8x16 glyphs of the game's text screen, indexed by the byte printed.
//
// The data is made at build time from Debian's VGA console font (make_font.py), so the program
// reads no font file when it runs. Each glyph is 16 rows from the top; the high bit of a row
// byte is the cell's leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace console::window {

using glyph = std::array<std::uint8_t, 16>;

extern const std::array<glyph, 256> font_glyphs;

}  // namespace console::window
