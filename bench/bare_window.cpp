// The yardstick for the game's CPU at the prompt: a bare freeglut window that presents a
// changing 640x480 frame 30 times a second, drawn in the plain way (one BGRA glDrawPixels of
// the whole frame from the top-left corner into a double-buffered window, then a swap),
// with no game, no console and no second thread. It runs until its window is closed or it is
// stopped.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int width = 640, height = 480;
bool closed = false;

void on_close() {
  closed = true;
}

void on_display() {}

// Frame n: black with a green bar that moves down one cell row (16 pixel rows) a frame and
// a counter's bits along the top, so that every frame differs from the one before.
void build_frame(std::vector<std::uint32_t>& pixels, std::int64_t n) {
  std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
  const int bar = static_cast<int>(n % (height / 16)) * 16;
  for (int y = bar; y < bar + 16; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = 0xFF00AA00u;
  }
  for (int bit = 0; bit < 32; ++bit) {
    if (((n >> bit) & 1) == 0) continue;
    for (int y = 0; y < 16; ++y) {
      for (int x = bit * 8; x < bit * 8 + 8; ++x) {
        pixels[static_cast<std::size_t>(y) * width + x] = 0xFF00AA00u;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The same choice as the game's window: llvmpipe draws on the calling thread.
  setenv("LP_NUM_THREADS", "0", 0);
  glutInitWindowPosition(0, 0);
  glutInitWindowSize(width, height);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutCreateWindow("bare_window");
  glutDisplayFunc(on_display);
  glutCloseFunc(on_close);

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  using clock = std::chrono::steady_clock;
  const clock::time_point start = clock::now();
  for (std::int64_t n = 1; !closed; ++n) {
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(n * 100'000'000 / 3));
    glutMainLoopEvent();
    if (closed) break;
    build_frame(pixels, n);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glWindowPos2i(0, height);
    glPixelZoom(1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glutSwapBuffers();
  }
  return 0;
}
