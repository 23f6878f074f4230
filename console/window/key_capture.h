// Every key event of freeglut's X connection, taken off the wire before Xlib queues it, so that
// freeglut never handles (and never drops) a key: freeglut passes Pause, Break, Caps Lock,
// Scroll Lock, Menu, AltGr and Print to no callback. Peeking at Xlib's queue instead could lose
// a key that arrives between our look and freeglut's own read.
//
// The window's focus-outs come the same way, in order among the key events: the keys released
// after one go to another window, and the window is told nothing of them. freeglut selects no
// focus events; the capture adds them to the window's event mask. Its focus-ins go on to
// freeglut, which passes them to no callback and says nothing.
//
// Main thread only: Xlib calls the capture while the event loop reads the connection.
#pragma once

#include <X11/Xlib.h>

#include <deque>

namespace console::window {

class key_capture {
 public:
  // Starts taking the key events of `display` and the focus-outs of `window`; one capture at
  // a time.
  key_capture(Display* display, Window window);
  key_capture(const key_capture&) = delete;
  key_capture& operator=(const key_capture&) = delete;
  // Gives the key events back to Xlib.
  ~key_capture();

  // The key presses and releases and the focus-outs taken so far, oldest first.
  std::deque<XEvent>& events() { return events_; }

  // Whether the server repeats a held key as presses alone (detectable auto-repeat); if not,
  // each repeat comes as a release and a press with the same time.
  bool repeats_detectably() const { return detectable_; }

 private:
  Display* display_;
  std::deque<XEvent> events_;
  bool detectable_ = false;
};

}  // namespace console::window
