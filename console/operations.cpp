// The console operations of console.h, acting on the core of the run in progress.
#include "console/console.h"
#include "console/core.h"

namespace console {

// Each wrapper passes on its `where` argument, defaulted at the game's call by console.h, so a
// recorded run-time error carries the game's line rather than this file's.
void set_screen_mode(int width, int height, int colours, where at) {
  running_core().set_screen_mode(width, height, colours, at);
}
void set_text_colours(int foreground, int background, where at) {
  running_core().set_text_colours(foreground, background, at);
}
void clear_screen(where at) {
  running_core().clear_screen(at);
}
void move_cursor(int row, int column, where at) {
  running_core().move_cursor(row, column, at);
}
int cursor_row(where at) {
  return running_core().cursor_row(at);
}
int cursor_column(where at) {
  return running_core().cursor_column(at);
}
void copy_page(int from, int to, where at) {
  running_core().copy_page(from, to, at);
}
// The core takes a plain bool, so only line_end::yes ends the line.
void print_text(const text& s, line_end end, where at) {
  running_core().print_text(s, end == line_end::yes, at);
}
void print_formatted(const text& picture, std::initializer_list<float> numbers, where at) {
  running_core().print_formatted(picture, numbers, at);
}
void limit_rate(int passes_per_second, where at) {
  running_core().limit_rate(passes_per_second, at);
}
void present_frame(where at) {
  running_core().present_frame(at);
}
void auto_present(where at) {
  running_core().auto_present(at);
}
// The empty text means no key was waiting; after two empty reads in a row with no other operation
// between them, the core waits for a key instead.
text read_key(where at) {
  return running_core().read_key(at);
}
int next_key_hit(where at) {
  return running_core().next_key_hit(at);
}
void wait_for_key(where at) {
  running_core().wait_for_key(at);
}
// A non-finite or non-positive accuracy records a run-time error, and 0 is returned.
double clock_seconds(double accuracy, where at) {
  return running_core().clock_seconds(accuracy, at);
}
// Never returns: once the key arrives, the core throws program_stop, which core::run catches.
void end_program(where at) {
  running_core().end_program(at);
}
text char_text(int code, where at) {
  return running_core().char_text(code, at);
}

}  // namespace console
