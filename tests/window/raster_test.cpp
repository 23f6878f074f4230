/*
 * Checks the window's software text renderer against its constants: the 16-entry palette as opaque
 * ARGB words, the 8-pixel-wide glyph rows of the font, and render_page, which paints each cell of
 * a page_cells grid as its glyph, in foreground on background, into a row-major pixel buffer.
 * render_changes must bring an earlier picture to the same pixels as a full redraw, report the
 * first and last changed rows, and report nothing when the pages match. with_error_box must return
 * a copy of the page with a framed report drawn over it.
 */
#include "console/window/raster.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "console/window/error_box.h"
#include "console/window/font.h"

namespace console::window {
namespace {

std::uint32_t pixel(const std::vector<std::uint32_t>& p, int x, int y) {
  // Pixels are row-major with screen_width_px per row; y is widened first so the index is computed
  // in size_t.
  return p[static_cast<std::size_t>(y) * screen_width_px + x];
}

TEST(palette, is_the_classic_sixteen_colours) {
  // Each entry has alpha 0xFF and channels of 0x00, 0x55, 0xAA or 0xFF, so index 6 is 0xAA5500.
  EXPECT_EQ(palette[0], 0xFF000000u);
  EXPECT_EQ(palette[1], 0xFF0000AAu);
  EXPECT_EQ(palette[2], 0xFF00AA00u);
  EXPECT_EQ(palette[6], 0xFFAA5500u);
  EXPECT_EQ(palette[8], 0xFF555555u);
  EXPECT_EQ(palette[15], 0xFFFFFFFFu);
}

TEST(font, holds_the_vga_glyphs_of_printable_ascii_all_different) {
  // The VGA font's capital A, top row first.
  const glyph a = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                   0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(font_glyphs['A'], a);
  EXPECT_EQ(font_glyphs[' '], glyph{});
  std::set<glyph> seen;
  // Bytes 33 to 126 are printable and not space, so each needs ink and a glyph of its own;
  // set::insert returns false on a repeat.
  for (int b = 33; b < 127; ++b) {
    EXPECT_NE(font_glyphs[b], glyph{}) << "byte " << b;
    EXPECT_TRUE(seen.insert(font_glyphs[b]).second) << "byte " << b << " looks like another";
  }
}

TEST(render_page, draws_a_glyph_at_its_cell_in_its_colours_and_leaves_the_rest) {
  page_cells page;
  for (auto& c : page.cells) c = cell{' ', 2, 0};
  // at(row, column) is 1-based: row 2, column 3 is the cell whose top-left pixel is (2*cell_width,
  // 1*cell_height), as left and top compute below.
  page.at(2, 3) = cell{'A', 2, 0};
  // Row 30, column 80 is the bottom-right cell; the corner loop over x 632..639 and y 464..479
  // assumes 8x16 cells on 640x480.
  page.at(30, 80) = cell{'#', 14, 1};
  // Every pixel should be overwritten, so any leftover fill value shows up as a failure.
  std::vector<std::uint32_t> pixels(pixel_count, 0x12345678);
  render_page(page, pixels);

  const int left = 2 * cell_width, top = 1 * cell_height;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      // The glyph's high bit is its leftmost pixel: x=0 tests 0x80, x=7 tests 0x01.
      const bool ink = (font_glyphs['A'][y] & (0x80 >> x)) != 0;
      ASSERT_EQ(pixel(pixels, left + x, top + y), ink ? palette[2] : palette[0])
          << "x " << x << " y " << y;
    }
  }
  // The cells around it are blank black, the bottom-right cell yellow on blue.
  for (int y = 0; y < cell_height; ++y) {
    EXPECT_EQ(pixel(pixels, left - 1, top + y), palette[0]);
    EXPECT_EQ(pixel(pixels, left + cell_width, top + y), palette[0]);
  }
  std::set<std::uint32_t> corner;
  for (int y = 464; y < 480; ++y) {
    for (int x = 632; x < 640; ++x) corner.insert(pixel(pixels, x, y));
  }
  EXPECT_EQ(corner, (std::set<std::uint32_t>{palette[14], palette[1]}));
  EXPECT_EQ(pixel(pixels, 0, 0), palette[0]);
}

TEST(render_changes, gives_the_same_picture_as_drawing_the_whole_page_again) {
  page_cells before;
  for (auto& c : before.cells) c = cell{'x', 2, 0};
  page_cells now = before;
  now.at(2, 32) = cell{'4', 2, 0};   // a new glyph
  now.at(20, 3) = cell{'x', 10, 0};  // the same glyph in another colour
  now.at(30, 80) = cell{'x', 2, 4};  // another background
  std::vector<std::uint32_t> changed(pixel_count), whole(pixel_count);
  render_page(before, changed);
  // Changes at rows 2, 20 and 30 give the span from first to last, 2..30; colour-only and
  // background-only changes must count too.
  EXPECT_EQ(render_changes(before, now, changed), (row_span{2, 30}));
  render_page(now, whole);
  EXPECT_TRUE(changed == whole);
  EXPECT_EQ(render_changes(now, now, changed), std::nullopt) << "nothing to upload";
}

std::string row_text(const page_cells& page, int row) {
  std::string s;
  // Builds one row's characters so the checks can search plain text.
  for (int column = 1; column <= columns; ++column) s += static_cast<char>(page.at(row, column).ch);
  return s;
}

TEST(error_box, shows_number_line_message_and_question_over_a_copy_of_the_frame) {
  page_cells frame;
  for (int column = 1; column <= columns; ++column) frame.at(1, column) = cell{'x', 2, 0};
  const page_cells boxed =
      with_error_box(frame, error_report{5, 120, "move_cursor", "Illegal function call"});

  std::string all;
  for (int row = 1; row <= rows; ++row) all += row_text(boxed, row) + "\n";
  EXPECT_NE(all.find("| Run-time error 5 in line 120"), std::string::npos) << all;
  EXPECT_NE(all.find("| Illegal function call"), std::string::npos) << all;
  EXPECT_NE(all.find("| Continue (Y/N)?"), std::string::npos) << all;
  // The frame outside the box is kept as presented.
  EXPECT_EQ(row_text(boxed, 1), std::string(80, 'x'));
  // Row 30 lies outside the box, so its cell matches the frame's.
  EXPECT_EQ(boxed.at(30, 1), frame.at(30, 1));
}

TEST(error_box, cuts_a_long_message_to_the_screen) {
  const page_cells boxed =
      with_error_box(page_cells{}, error_report{1, 1, "op", std::string(200, 'm')});
  for (int row = 1; row <= rows; ++row) {
    const std::string text = row_text(boxed, row);
    // Only rows holding message text are checked: each must keep the box's side borders, so 200
    // characters are cut rather than run past the edge.
    if (text.find('m') != std::string::npos) {
      EXPECT_EQ(text.front(), '|');
      EXPECT_EQ(text.back(), '|');
    }
  }
}

}  // namespace
}  // namespace console::window
