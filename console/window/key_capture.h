// Every key event of freeglut's X connection, taken off the wire before Xlib queues it, so that
// freeglut never handles (and never drops) a key: freeglut passes Pause, Break, Caps Lock,
// Scroll Lock, Menu, AltGr and Print to no callback. Peeking at Xlib's queue instead could lose
// a key that arrives between our look and freeglut's own read.
//
// Main thread only: Xlib calls the capture while the event loop reads the connection.
#pragma once

#include <X11/Xlib.h>

#include <deque>

namespace console::window {

class key_capture {
 public:
  // Starts taking the key events of `display`; one capture at a time.
  explicit key_capture(Display* display);
  key_capture(const key_capture&) = delete;
  key_capture& operator=(const key_capture&) = delete;
  // Gives the key events back to Xlib.
  ~key_capture();

  // The key presses and releases taken so far, oldest first.
  std::deque<XKeyEvent>& events() { return events_; }

  // Whether the server repeats a held key as presses alone (detectable auto-repeat); if not,
  // each repeat comes as a release and a press with the same time.
  bool repeats_detectably() const { return detectable_; }

 private:
  Display* display_;
  std::deque<XKeyEvent> events_;
  bool detectable_ = false;
};

}  // namespace console::window
