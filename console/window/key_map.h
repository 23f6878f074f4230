// The one place where an X key event becomes a console key event.
//
// The event loop takes every key press and release from the X connection before freeglut sees
// it (freeglut drops Pause, Break, Caps Lock, Scroll Lock, Menu, AltGr and Print), looks up its
// keysym and text with XLookupString and hands them here. Plain data in, plain data out, so
// the table can be tested without an X server.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/core.h"

namespace console::window {

// What X tells about one key press.
struct x_key {
  unsigned keycode = 0;      // the physical key, 8-255
  unsigned long keysym = 0;  // as XLookupString gives it (Shift and Num Lock applied)
  std::string text;          // the bytes XLookupString gives, often empty
  unsigned state = 0;        // the modifier mask before the event (ShiftMask, ControlMask, ...)
};

// The console key event of a press: its code, its character-buffer key and its role.
struct key_event translate_press(const x_key& k);

// Turns presses and releases into console key events. A release gives the negation of the
// code its press gave, whatever the modifiers do in between, so it remembers per physical key
// what the press gave. A press of a key already down is a typematic repeat: a further press,
// marked as a repeat. Both kinds of server auto-repeat come here as presses alone (where the
// server sends release+press pairs, the event loop drops the pair's release).
class key_tracker {
 public:
  // The event of a press; nullopt for the repeats of a swallowed key that is still held.
  std::optional<struct key_event> press(const x_key& k);
  // The release of a key. A key whose press came before the window had the keyboard is
  // released with the code it gives now; a swallowed key gives nothing (nullopt).
  std::optional<struct key_event> release(const x_key& k);
  // Swallows a key that is down: its release then reaches no queue either.
  void swallow(unsigned keycode);
  // The window lost the keyboard (the focus went to another window, or a keyboard grab took
  // it): the releases of the keys that are down now go elsewhere. Every key counts as up from
  // here, swallowed ones too, and no release is given for them, so the next press of each is a
  // fresh one. A key still held when the keyboard comes back gives a fresh press at its next
  // repeat, as a key pressed then.
  void focus_lost();
  bool is_down(unsigned keycode) const;

 private:
  static constexpr int up = 0, swallowed = -1;
  std::array<int, 256> down_code_{};  // the code the key's press gave, or up or swallowed
};

}  // namespace console::window
