// The console operations the game calls. Every operation runs on the game thread and returns
// when it is done; its waits block only the game thread.
//
// Each operation first makes the check between statements: a closed window or Ctrl+Break
// ends the program, Pause waits for the next key press, and a run-time error recorded by the
// previous operation is reported. An operation given a value it cannot take records a
// run-time error instead of acting; the `where` argument carries the line of the game's call.
//
// Rows and columns count from 1 at the top left: rows 1-29 scroll, row 30 lies below them.
#pragma once

#include <initializer_list>
#include <source_location>
#include <string>

namespace console {

using text = std::string;  // byte strings of 8-bit characters
using where = std::source_location;

enum class line_end : bool { no = false, yes = true };

// Screen.
void set_screen_mode(int width, int height, int colours, where at = where::current());
void set_text_colours(int foreground, int background, where at = where::current());
void clear_screen(where at = where::current());
void move_cursor(int row, int column, where at = where::current());
int cursor_row(where at = where::current());
int cursor_column(where at = where::current());
void copy_page(int from, int to, where at = where::current());

// Printing. print_text makes the fit check: past column 1, a text that would run past
// column 80 starts a new line first. print_formatted makes none and always ends the line.
void print_text(const text& s, line_end end, where at = where::current());
void print_formatted(const text& picture, std::initializer_list<float> numbers,
                     where at = where::current());

// Pacing and presentation.
void limit_rate(int passes_per_second, where at = where::current());
void present_frame(where at = where::current());
void auto_present(where at = where::current());

// Keys and time.
text read_key(where at = where::current());
int next_key_hit(where at = where::current());
void wait_for_key(where at = where::current());
double clock_seconds(double accuracy, where at = where::current());

// Ends the program with exit code 0 after "Press any key to continue" and one key.
[[noreturn]] void end_program(where at = where::current());

// Texts.
text to_upper(const text& s);
text trim_left(const text& s);
text trim_right(const text& s);
text left_text(const text& s, int n);
text char_text(int code, where at = where::current());

}  // namespace console
