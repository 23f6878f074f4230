#include "console/window/key_capture.h"

#include <X11/XKBlib.h>

// Last: it defines min and max as macros. It declares XESetWireToEvent.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace console::window {
namespace {

using wire_to_event = Bool (*)(Display*, XEvent*, xEvent*);

key_capture* active = nullptr;
wire_to_event xlib_key_press = nullptr;
wire_to_event xlib_key_release = nullptr;

// Xlib calls these while it reads events off the connection: key events go to our own queue
// and never into Xlib's.
Bool take_key_event(Display* d, XEvent* re, xEvent* event, wire_to_event xlib) {
  if (!xlib(d, re, event)) return False;
  if (active != nullptr) active->events().push_back(re->xkey);
  return False;
}
Bool take_key_press(Display* d, XEvent* re, xEvent* event) {
  return take_key_event(d, re, event, xlib_key_press);
}
Bool take_key_release(Display* d, XEvent* re, xEvent* event) {
  return take_key_event(d, re, event, xlib_key_release);
}

}  // namespace

key_capture::key_capture(Display* display) : display_(display) {
  active = this;
  xlib_key_press = XESetWireToEvent(display_, KeyPress, take_key_press);
  xlib_key_release = XESetWireToEvent(display_, KeyRelease, take_key_release);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  detectable_ = detectable != False;
}

key_capture::~key_capture() {
  XESetWireToEvent(display_, KeyPress, xlib_key_press);
  XESetWireToEvent(display_, KeyRelease, xlib_key_release);
  active = nullptr;
}

}  // namespace console::window
