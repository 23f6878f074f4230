// A tiny program on the real window whose run makes a run-time error, so that the tests can
// answer the error box: it prints a line and waits for a key, asks for a cursor position off
// the screen, then shows the first key that reaches the character buffer and ends after one
// more key.
#include "console/console.h"
#include "console/window/window_app.h"

namespace {

void probe() {
  using namespace console;
  set_screen_mode(640, 480, 16);
  set_text_colours(2, 0);
  clear_screen();
  print_text("Before the error", line_end::yes);
  while (read_key().empty()) {
  }
  move_cursor(0, 1);  // off the screen: reported at the next statement
  print_text("After the error", line_end::yes);
  text key;
  while (key.empty()) key = read_key();
  print_text("Key: " + key, line_end::yes);
  end_program();
}

}  // namespace

int main(int argc, char** argv) {
  return console::window::run_window(argc, argv, probe);
}
