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
wire_to_event xlib_focus_out = nullptr;

// Xlib calls these while it reads events off the connection: the events go to our own queue
// and never into Xlib's.
Bool take_event(Display* d, XEvent* re, xEvent* event, wire_to_event xlib) {
  if (!xlib(d, re, event)) return False;
  if (active != nullptr) active->events().push_back(*re);
  return False;
}
Bool take_key_press(Display* d, XEvent* re, xEvent* event) {
  return take_event(d, re, event, xlib_key_press);
}
Bool take_key_release(Display* d, XEvent* re, xEvent* event) {
  return take_event(d, re, event, xlib_key_release);
}
Bool take_focus_out(Display* d, XEvent* re, xEvent* event) {
  return take_event(d, re, event, xlib_focus_out);
}

}  // namespace

key_capture::key_capture(Display* display, Window window) : display_(display) {
  active = this;
  xlib_key_press = XESetWireToEvent(display_, KeyPress, take_key_press);
  xlib_key_release = XESetWireToEvent(display_, KeyRelease, take_key_release);
  xlib_focus_out = XESetWireToEvent(display_, FocusOut, take_focus_out);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  XSelectInput(display_, window, attributes.your_event_mask | FocusChangeMask);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  detectable_ = detectable != False;
}

key_capture::~key_capture() {
  XESetWireToEvent(display_, KeyPress, xlib_key_press);
  XESetWireToEvent(display_, KeyRelease, xlib_key_release);
  XESetWireToEvent(display_, FocusOut, xlib_focus_out);
  active = nullptr;
}

}  // namespace console::window
