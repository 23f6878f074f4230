#include "console/window/key_map.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "console/key_codes.h"

namespace console::window {
namespace {

// Keys that put an extended key code into the character buffer: a zero byte and the scan
// code, which times 256 is also their key-hit code. The keypad gives these with Num Lock off.
std::optional<int> extended_scan(unsigned long keysym) {
  switch (keysym) {
    case XK_Up:
    case XK_KP_Up:
      return scan::up;
    case XK_Down:
    case XK_KP_Down:
      return scan::down;
    case XK_Left:
    case XK_KP_Left:
      return scan::left;
    case XK_Right:
    case XK_KP_Right:
      return scan::right;
    case XK_Home:
    case XK_KP_Home:
      return scan::home;
    case XK_End:
    case XK_KP_End:
      return scan::end;
    case XK_Prior:
    case XK_KP_Prior:
      return scan::page_up;
    case XK_Next:
    case XK_KP_Next:
      return scan::page_down;
    case XK_Insert:
    case XK_KP_Insert:
      return scan::insert;
    case XK_Delete:
    case XK_KP_Delete:
      return scan::del;
    case XK_F11:
      return scan::f11;
    case XK_F12:
      return scan::f12;
    default:
      break;
  }
  if (keysym >= XK_F1 && keysym <= XK_F10) return scan::f1 + static_cast<int>(keysym - XK_F1);
  return std::nullopt;
}

// Keys with neither a character nor an extended code: modifiers and lock keys. Their presses
// reach only the key-hit queue.
std::optional<int> plain_scan(unsigned long keysym) {
  switch (keysym) {
    case XK_Shift_L:
      return scan::left_shift;
    case XK_Shift_R:
      return scan::right_shift;
    case XK_Control_L:
      return scan::left_ctrl;
    case XK_Control_R:
      return scan::right_ctrl;
    case XK_Alt_L:
    case XK_Meta_L:
      return scan::left_alt;
    case XK_Alt_R:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
      return scan::right_alt;  // AltGr too
    case XK_Super_L:
      return scan::left_super;
    case XK_Super_R:
      return scan::right_super;
    case XK_Menu:
      return scan::menu;
    case XK_Caps_Lock:
      return scan::caps_lock;
    case XK_Num_Lock:
      return scan::num_lock;
    case XK_Scroll_Lock:
      return scan::scroll_lock;
    case XK_Print:
      return scan::print_screen;
    case XK_Sys_Req:
      return scan::sys_req;
    case XK_KP_Begin:
      return scan::centre;
    default:
      return std::nullopt;
  }
}

bool is_letter(unsigned long keysym) {
  return (keysym >= XK_a && keysym <= XK_z) || (keysym >= XK_A && keysym <= XK_Z);
}

// A key the tables do not know and that gives no character still gets a code of its own,
// well above every code the tables give.
constexpr int unknown_key_base = 0x10000;

}  // namespace

struct key_event translate_press(const x_key& k) {
  struct key_event e;
  e.press = true;
  const bool ctrl = (k.state & ControlMask) != 0;
  const bool alt = (k.state & Mod1Mask) != 0;

  if (k.keysym == XK_Break || (k.keysym == XK_Pause && ctrl)) {
    e.code = code_of_scan(scan::pause);
    e.role = key_role::brk;
    return e;
  }
  if (k.keysym == XK_Pause) {
    e.code = code_of_scan(scan::pause);
    e.role = key_role::pause;
    return e;
  }
  if (auto s = extended_scan(k.keysym)) {
    e.code = code_of_scan(*s);
    e.chars = extended_key(*s);
    return e;
  }
  if (auto s = plain_scan(k.keysym)) {
    e.code = code_of_scan(*s);
    return e;
  }

  int byte = -1;
  if (ctrl && is_letter(k.keysym)) {
    byte = static_cast<int>(k.keysym & 0x1f);  // Ctrl+letter: its control byte, 1-26
  } else if (!k.text.empty()) {
    byte = static_cast<unsigned char>(k.text[0]);
  }
  if (byte == 0) {
    // Ctrl+Space, Ctrl+2: a zero byte would start an extended key, and code 0 means empty.
    e.code = code_of_scan(scan::ctrl_space);
    return e;
  }
  if (byte > 0) {
    e.code = byte;
    e.chars = std::string(1, static_cast<char>(byte));
    if (alt && byte == '\r') e.role = key_role::alt_enter;
    return e;
  }
  e.code = unknown_key_base + static_cast<int>(k.keycode & 0xff);
  return e;
}

std::optional<struct key_event> key_tracker::press(const x_key& k) {
  int& code = down_code_[k.keycode & 0xff];
  if (code == swallowed) return std::nullopt;
  struct key_event e = translate_press(k);
  e.repeat = code != up;
  code = e.code;
  return e;
}

std::optional<struct key_event> key_tracker::release(const x_key& k) {
  int& code = down_code_[k.keycode & 0xff];
  const int pressed = code;
  code = up;
  if (pressed == swallowed) return std::nullopt;
  struct key_event e;
  e.press = false;
  e.code = pressed != up ? pressed : translate_press(k).code;
  return e;
}

void key_tracker::swallow(unsigned keycode) {
  down_code_[keycode & 0xff] = swallowed;
}

void key_tracker::focus_lost() {
  down_code_.fill(up);
}

bool key_tracker::is_down(unsigned keycode) const {
  const int code = down_code_[keycode & 0xff];
  return code != up && code != swallowed;
}

}  // namespace console::window
