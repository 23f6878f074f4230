// The window's picture in OpenGL: the last frame drawn, kept in a 640x480 texture and drawn
// pixel for pixel from the window's top-left corner, whatever the window's size.
//
// Main thread only, with freeglut's window and its GL context current.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "console/cells.h"
#include "console/window/raster.h"

namespace console::window {

class gl_view {
 public:
  gl_view();

  // The window's size, as freeglut reports it.
  void resize(int width, int height);
  // A new frame: renders and uploads only the cells that changed since the frame last drawn,
  // and presents nothing when none did.
  void show(const page_cells& page);
  // Draws the last frame again, whole (the window was exposed).
  void repaint();

 private:
  void upload(row_span rows_changed);
  void draw();

  std::vector<std::uint32_t> pixels_;
  page_cells drawn_{};
  bool any_drawn_ = false;
  GLuint texture_ = 0;  // the frame, once uploaded
  int width_ = screen_width_px;
  int height_ = screen_height_px;
};

}  // namespace console::window
