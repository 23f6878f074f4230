// Formatted numbers: a picture of literal characters and '#' fields with an optional point
// (" ###:##.###"). Each field takes the next number, rounded half up on the exact decimal
// digits of its single-precision value, digits right-aligned, an integer part of 0 shown as
// "0", a minus sign in one of the digit positions, and a field that cannot hold the digits
// grown to hold them behind a "%". When the numbers outlast the fields, the picture is used
// again from its start; when the fields outlast the numbers, the text stops before the first
// unfilled field.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace console {

// The formatted text, or nothing when the picture has no numeric field.
std::optional<std::string> format_picture(const std::string& picture,
                                          std::span<const float> numbers);

}  // namespace console
