// The window's picture in OpenGL: the last frame drawn, kept in a 640x480 texture and drawn
// pixel for pixel from the window's top-left corner, whatever the window's size.
//
// A new frame reaches the window as only the text rows that changed: they are rendered,
// uploaded, drawn into the back buffer under a scissor and copied to the window with
// glXCopySubBufferMESA. The copy is all the X server sees, so a compositing window manager is
// told of just that rectangle. The first frame, an expose and a resize present the whole window
// with a swap, a larger one black around the frame; so does every frame where the display has
// no partial copy. A present never relies on what the back buffer held before: it draws every
// pixel it shows.
//
// The back buffer does not follow the window's size by itself. The GL driver sizes it when the
// window's context is made, and afterwards only at the first drawing after a swap, to the
// window's size at that moment; until the next swap it keeps that size whatever the window does
// (measured with Mesa's llvmpipe under Xvfb, with and without a compositing manager). Every
// present draws for the buffer's size, so that the frame lands on the window's top-left corner,
// and a whole present after a resize draws and swaps again at the new size.
//
// Main thread only, with freeglut's window and its GL context current.
#pragma once

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/cells.h"
#include "console/window/raster.h"

namespace console::window {

class gl_view {
 public:
  gl_view();

  // Looks up the partial copy once, for the current GL context's window; with `partial` false
  // every frame is presented whole with a swap.
  void start(bool partial);

  // The window's size, as freeglut reports it. The next present is whole.
  void resize(int width, int height);
  // A new frame: renders and uploads only the cells that changed since the frame last drawn,
  // and presents only their rows; presents nothing when none changed.
  void show(const page_cells& page);
  // Presents the last frame again, whole (the window was exposed).
  void repaint();

 private:
  using copy_sub_buffer = void (*)(Display*, GLXDrawable, int, int, int, int);

  struct extent {
    int width = screen_width_px;
    int height = screen_height_px;
    bool operator==(const extent&) const = default;
  };

  void upload(row_span rows_changed);
  // Draws the frame's pixel rows from `top` to `bottom` (from the frame's top, `bottom` past
  // the last) into the back buffer and copies them to the window.
  void present_rows(int top, int bottom);
  // Draws the whole window and swaps, until it was drawn for the window's size.
  void present_whole();
  // The back buffer's size for the drawing about to begin; unknown before the first swap.
  std::optional<extent> buffer_size();
  // Draws the frame's rows from `top` to `bottom` into a back buffer of size `buffer`, from its
  // top-left corner; with `whole`, every pixel of the buffer.
  void draw(int top, int bottom, extent buffer, bool whole);
  void swap();

  std::vector<std::uint32_t> pixels_;
  page_cells drawn_{};
  bool any_drawn_ = false;
  bool whole_next_ = true;  // the window does not show the whole last frame
  GLuint texture_ = 0;      // the frame, once uploaded

  extent window_;                           // as freeglut last reported it
  std::optional<extent> buffer_;            // the back buffer's, as the driver last sized it
  bool buffer_sized_at_next_draw_ = false;  // a swap came after the last drawing

  Display* display_ = nullptr;
  GLXDrawable drawable_ = 0;
  copy_sub_buffer copy_sub_buffer_ = nullptr;
};

}  // namespace console::window
