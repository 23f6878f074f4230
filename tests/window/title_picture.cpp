// Takes the picture of the title screen for the README: the real game on an X server
// (HALVANE_TEST_DISPLAY names it), led past the introduction to the prompt, a command typed
// but not entered, then the window's 640x480 pixels written as a binary PPM.
//
//   window_title_picture OUT.ppm [TYPED]
//
// scripts/title-picture.sh runs it on an X server of its own and turns the PPM into the PNG
// under docs/.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cells.h"
#include "tests/window/x_harness.h"

namespace {

using window_test::running_game;
using window_test::screen;

constexpr int width = console::screen_width_px, height = console::screen_height_px;

bool shows_introduction(const screen& s) {
  return s.row(3) ==
         "After a late night of playing video games and watching reruns of Night Court.";
}

bool at_prompt(const screen& s, const std::string& echo) {
  return s.row(18) == "If you are stuck just type HELP." && s.row(20) == echo;
}

// The window's pixels, 0xRRGGBB row-major from the top left; empty if the window could not
// be read whole.
std::vector<std::uint32_t> window_pixels(Window window) {
  Display* display = XOpenDisplay(window_test::test_display().c_str());
  if (display == nullptr) throw std::runtime_error("cannot open the X display");
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image != nullptr) {
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixels;
}

void write_ppm(const std::string& path, const std::vector<std::uint32_t>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (std::uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                         static_cast<char>(p)};
    out.write(rgb, 3);
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: window_title_picture OUT.ppm [TYPED]\n";
    return 2;
  }
  const std::string out = argv[1];
  const std::string typed = argc == 3 ? argv[2] : "make coffee";
  std::string echo = typed.empty() ? ">" : "> ";
  for (char c : typed) echo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  try {
    running_game game;
    screen s = game.wait_for(shows_introduction);
    if (!shows_introduction(s)) throw std::runtime_error("no introduction:\n" + s.text());
    game.tap({XK_Return});
    s = game.wait_for([](const screen& now) { return at_prompt(now, ">"); });
    if (!at_prompt(s, ">")) throw std::runtime_error("no prompt:\n" + s.text());
    game.type(typed);
    // The picture taken is the one checked: read the pixels until they show the typed command.
    for (int tries = 0; tries < 100; ++tries) {
      const std::vector<std::uint32_t> pixels = window_pixels(game.window_id());
      if (pixels.size() == static_cast<std::size_t>(width) * height &&
          at_prompt(window_test::decode(pixels, width), echo)) {
        write_ppm(out, pixels);
        return 0;
      }
      s = game.wait_for([&](const screen& now) { return at_prompt(now, echo); });
    }
    throw std::runtime_error("the typed command did not show:\n" + s.text());
  } catch (const std::exception& e) {
    std::cerr << "window_title_picture: " << e.what() << '\n';
    return 1;
  }
}
