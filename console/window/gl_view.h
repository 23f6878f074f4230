// The window's picture in OpenGL: the last frame drawn, kept in a 640x480 texture and drawn
// pixel for pixel from the window's top-left corner, whatever the window's size.
//
// A new frame reaches the window as only the text rows that changed: they are rendered,
// uploaded, drawn into the back buffer under a scissor and copied to the window with
// glXCopySubBufferMESA. The copy is all the X server sees, so a compositing window manager is
// told of just that rectangle. The first frame, an expose and a resize present the whole window
// with a swap (which also gives the driver the window's new size), a larger one black around
// the frame; so does every frame where the display has no partial copy. A present never relies
// on what the back buffer held before: it draws every pixel it shows.
//
// Main thread only, with freeglut's window and its GL context current.
#pragma once

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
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

  void upload(row_span rows_changed);
  // Draws the frame's pixel rows from `top` to `bottom` (from the frame's top, `bottom` past
  // the last) into the back buffer, and makes them reach the window; with `whole`, the whole
  // window.
  void present(int top, int bottom, bool whole);

  std::vector<std::uint32_t> pixels_;
  page_cells drawn_{};
  bool any_drawn_ = false;
  bool whole_next_ = true;  // the window does not show the whole last frame
  GLuint texture_ = 0;      // the frame, once uploaded
  int width_ = screen_width_px;
  int height_ = screen_height_px;

  Display* display_ = nullptr;
  GLXDrawable drawable_ = 0;
  copy_sub_buffer copy_sub_buffer_ = nullptr;
};

}  // namespace console::window
