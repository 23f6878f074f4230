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
  window_ = {width, height};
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
  // Without the partial copy a swap shows the whole back buffer: every frame is drawn whole.
  if (whole_next_ || copy_sub_buffer_ == nullptr) {
    present_whole();
  } else {
    present_rows((changed.first - 1) * cell_height, changed.last * cell_height);
  }
}

void gl_view::repaint() {
  present_whole();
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

std::optional<gl_view::extent> gl_view::buffer_size() {
  if (buffer_sized_at_next_draw_) {
    // This drawing sizes the buffer to the window's size now: ask the X server for it.
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display_, drawable_, &root, &x, &y, &width, &height, &border, &depth)) {
      buffer_ = extent{static_cast<int>(width), static_cast<int>(height)};
    } else {
      buffer_ = window_;
    }
    buffer_sized_at_next_draw_ = false;
  }
  return buffer_;
}

void gl_view::present_whole() {
  const bool sized_now = buffer_sized_at_next_draw_;
  const std::optional<extent> buffer = buffer_size();
  draw(0, screen_height_px, buffer.value_or(window_), true);
  swap();
  // A drawing that came first after a swap had the window's size of the moment. Otherwise the
  // buffer may still have the size from before a resize: the frame just drawn for that size
  // shows at the window's top-left corner, and the swap lets the driver take the new size for
  // this second drawing.
  if (sized_now || buffer == window_) return;
  draw(0, screen_height_px, buffer_size().value_or(window_), true);
  swap();
}

void gl_view::present_rows(int top, int bottom) {
  // The buffer keeps its size until the next swap, so only the first drawing after one asks.
  const extent buffer = buffer_size().value_or(window_);
  draw(top, bottom, buffer, false);
  // GL counts the buffer's rows from the bottom. Only what lies on the buffer is copied.
  const int gl_y = buffer.height - bottom;
  const int y0 = std::max(0, gl_y), y1 = std::min(buffer.height, gl_y + (bottom - top));
  const int x1 = std::min(screen_width_px, buffer.width);
  if (x1 > 0 && y1 > y0) copy_sub_buffer_(display_, drawable_, 0, y0, x1, y1 - y0);
  glFlush();
}

void gl_view::draw(int top, int bottom, extent buffer, bool whole) {
  if (texture_ == 0) upload({1, rows});
  glViewport(0, 0, buffer.width, buffer.height);
  if (whole) {
    // The frame covers a buffer of its own size or smaller; only a larger one has a rest to
    // blacken.
    if (buffer.width > screen_width_px || buffer.height > screen_height_px) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, buffer.height - bottom, screen_width_px, bottom - top);
  }
  // Pixel for pixel from the buffer's top-left corner, whatever its size: window coordinates
  // with y down, and one quad of the frame's size.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, buffer.width, buffer.height, 0, -1, 1);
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
}

void gl_view::swap() {
  glutSwapBuffers();
  buffer_sized_at_next_draw_ = true;
  whole_next_ = false;
}

}  // namespace console::window
