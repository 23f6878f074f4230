// The run-time errors the console reports: an operation given a value it cannot take records
// one of these instead of acting, and the next operation reports it.
#pragma once

namespace console::errors {

struct kind {
  int number;
  const char* message;
};

inline constexpr kind no_such_screen_mode{1, "No such screen mode"};
inline constexpr kind colour_out_of_range{2, "Colour outside 0 to 15"};
inline constexpr kind position_off_screen{3, "Cursor position off the screen"};
inline constexpr kind no_such_page{4, "No such page"};
inline constexpr kind picture_without_field{5, "Picture has no numeric field"};
inline constexpr kind rate_out_of_range{6, "Rate must be at least 1 pass a second"};
inline constexpr kind accuracy_out_of_range{7, "Clock accuracy must be above zero"};
inline constexpr kind character_code_out_of_range{8, "Character code outside 0 to 255"};

}  // namespace console::errors
