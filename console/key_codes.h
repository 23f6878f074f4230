// Key-hit codes and character-buffer keys shared by every platform.
//
// A press gives a positive code, its release the negated code, and 0 means "empty".
// Keys that give a character use the character's byte (8 Backspace, 13 Enter, 32 Space,
// letters as typed, 1-26 for Ctrl+letter). Keys without a character use one fixed code each,
// outside 1-255: the classic PC scan code times 256. A key that gives an extended key code
// puts two bytes into the character buffer: a zero byte and that scan code.
#pragma once

#include <string>

namespace console {

namespace scan {
inline constexpr int escape = 1, backspace = 14, tab = 15, enter = 28;
inline constexpr int left_ctrl = 29, left_shift = 42, right_shift = 54, left_alt = 56;
inline constexpr int space = 57, caps_lock = 58;
inline constexpr int f1 = 59, f10 = 68, num_lock = 69, scroll_lock = 70;
inline constexpr int home = 71, up = 72, page_up = 73, left = 75, centre = 76, right = 77;
inline constexpr int end = 79, down = 80, page_down = 81, insert = 82, del = 83;
inline constexpr int sys_req = 84, f11 = 133, f12 = 134;
// Keys without a classic scan code of their own get codes from here up.
inline constexpr int right_ctrl = 157, right_alt = 184, pause = 197, left_super = 219,
                     right_super = 220, menu = 221, print_screen = 183;
inline constexpr int ctrl_space = 250;  // the key whose character would be byte 0
}  // namespace scan

// The key-hit code of a key that gives no character of its own.
constexpr int code_of_scan(int scan_code) {
  return scan_code * 256;
}

// The character-buffer key of an extended key: a zero byte and its scan code.
inline std::string extended_key(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

}  // namespace console
