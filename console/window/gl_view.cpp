#include "console/window/gl_view.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace console::window {
namespace {

bool has_extension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

gl_view::gl_view() : pixels_(pixel_count, palette[0]) {}

void gl_view::start(bool partial) {
  display_ = glXGetCurrentDisplay();
  drawable_ = glXGetCurrentDrawable();
  if (!partial || display_ == nullptr) return;
  const char* extensions = glXQueryExtensionsString(display_, DefaultScreen(display_));
  if (!has_extension(extensions, "GLX_MESA_copy_sub_buffer")) return;
  copy_sub_buffer_ = reinterpret_cast<copy_sub_buffer>(
      glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

void gl_view::resize(int width, int height) {
  width_ = width;
  height_ = height;
  whole_next_ = true;
}

void gl_view::show(const page_cells& page) {
  // At the prompt only the countdown and the echo change: render just the cells that did, and
  // upload and present just their rows.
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
  present((changed.first - 1) * cell_height, changed.last * cell_height, whole_next_);
}

void gl_view::repaint() {
  present(0, screen_height_px, true);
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

void gl_view::present(int top, int bottom, bool whole) {
  if (texture_ == 0) upload({1, rows});
  // Without the partial copy a swap shows the whole back buffer: every frame is drawn whole.
  whole = whole || copy_sub_buffer_ == nullptr;
  glViewport(0, 0, width_, height_);
  // GL counts window rows from the bottom.
  const int gl_y = height_ - bottom;
  const int gl_height = bottom - top;
  if (whole) {
    // The frame covers a window of its own size or smaller; only a larger one has a rest to
    // blacken.
    if (width_ > screen_width_px || height_ > screen_height_px) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, gl_y, screen_width_px, gl_height);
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
  glDisable(GL_SCISSOR_TEST);

  if (whole) {
    glutSwapBuffers();
  } else {
    // Only what lies on the window is copied.
    const int y0 = std::max(0, gl_y), y1 = std::min(height_, gl_y + gl_height);
    const int x1 = std::min(screen_width_px, width_);
    if (x1 > 0 && y1 > y0) copy_sub_buffer_(display_, drawable_, 0, y0, x1, y1 - y0);
    glFlush();
  }
  whole_next_ = false;
}

}  // namespace console::window
