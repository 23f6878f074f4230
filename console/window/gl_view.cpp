#include "console/window/gl_view.h"

#include <GL/freeglut.h>

#include <optional>

namespace console::window {

gl_view::gl_view() : pixels_(pixel_count, palette[0]) {}

void gl_view::resize(int width, int height) {
  width_ = width;
  height_ = height;
}

void gl_view::show(const page_cells& page) {
  // At the prompt only the countdown and the echo change: render just the cells that did, and
  // upload just their rows.
  row_span changed{1, rows};
  if (any_drawn_) {
    std::optional<row_span> rows_changed = render_changes(drawn_, page, pixels_);
    if (!rows_changed) return;
    changed = *rows_changed;
  } else {
    render_page(page, pixels_);
  }
  drawn_ = page;
  any_drawn_ = true;
  upload(changed);
  draw();
}

void gl_view::repaint() {
  draw();
}

// The frame lives in a texture of the frame's own size; a new frame uploads only the pixel rows
// of the text rows that changed.
void gl_view::upload(row_span rows_changed) {
  if (texture_ == 0) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screen_width_px, screen_height_px, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels_.data());
    return;
  }
  const int top = (rows_changed.first - 1) * cell_height;
  const int height = (rows_changed.last - rows_changed.first + 1) * cell_height;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, screen_width_px, height, GL_BGRA, GL_UNSIGNED_BYTE,
                  pixels_.data() + top * screen_width_px);
}

void gl_view::draw() {
  if (texture_ == 0) upload({1, rows});
  glViewport(0, 0, width_, height_);
  // The frame covers a window of its own size or smaller; only a larger one has a rest to
  // blacken.
  if (width_ > screen_width_px || height_ > screen_height_px) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Pixel for pixel from the window's top-left corner, whatever the window's size: window
  // coordinates with y down, and one quad of the frame's size.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width_, height_, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2i(0, 0), glVertex2i(0, 0);
  glTexCoord2i(1, 0), glVertex2i(screen_width_px, 0);
  glTexCoord2i(1, 1), glVertex2i(screen_width_px, screen_height_px);
  glTexCoord2i(0, 1), glVertex2i(0, screen_height_px);
  glEnd();
  glutSwapBuffers();
}

}  // namespace console::window
