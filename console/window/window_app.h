// The program's start and end on the window: the main thread's event loop, the game thread
// and the display thread.
#pragma once

namespace console::window {

struct window_options {
  // A new frame reaches the window as only the rows that changed, where the display can copy
  // part of the back buffer to the window; off, every frame is drawn whole and swapped.
  bool partial_presents = true;
};

// Opens the 640x480 window titled "Untitled" (freeglut takes its standard options from the
// command line), runs `entry` on the game thread until the program ends, and returns the exit
// code. Every ending comes back here, on the main thread, which joins the other threads.
// Without a display it prints why on stderr and returns 1.
int run_window(int argc, char** argv, void (*entry)(), window_options options = {});

}  // namespace console::window
