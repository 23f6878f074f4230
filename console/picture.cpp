#include "console/picture.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <variant>
#include <vector>

namespace console {
namespace {

struct field {
  int digits = 0;    // positions before the point
  int decimals = 0;  // positions after it
  bool point = false;
};

using segment = std::variant<std::string, field>;

std::vector<segment> parse(std::string_view picture) {
  std::vector<segment> out;
  std::size_t i = 0;
  auto starts_field = [&](std::size_t at) {
    return picture[at] == '#' ||
           (picture[at] == '.' && at + 1 < picture.size() && picture[at + 1] == '#');
  };
  while (i < picture.size()) {
    if (!starts_field(i)) {
      if (out.empty() || !std::holds_alternative<std::string>(out.back())) out.emplace_back("");
      std::get<std::string>(out.back()) += picture[i++];
      continue;
    }
    field f;
    while (i < picture.size() && picture[i] == '#') ++f.digits, ++i;
    if (i < picture.size() && picture[i] == '.') {
      f.point = true;
      ++i;
      while (i < picture.size() && picture[i] == '#') ++f.decimals, ++i;
    }
    out.emplace_back(f);
  }
  return out;
}

// The exact decimal text of the value's magnitude. A float's exact expansion ends within 149
// decimals, so 149 places give every digit, none rounded.
std::string exact_text(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const int size = std::snprintf(nullptr, 0, "%.149f", magnitude);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.149f", magnitude);
  return text;
}

// The value's exact decimal digits, rounded half up to `decimals` places: the integer digits
// (no leading zeros, possibly empty) and exactly `decimals` fraction digits.
struct rounded {
  bool negative;
  std::string integer;
  std::string fraction;
};

rounded round_half_up(float value, int decimals) {
  const std::string text = exact_text(value);
  const std::size_t point = text.find('.');
  const auto places = static_cast<std::size_t>(decimals);
  // The integer digits and the kept places in one run, so that a carry can cross the point;
  // every place past the exact expansion is 0.
  std::string all = text.substr(0, point);
  const std::string_view expansion = std::string_view(text).substr(point + 1);
  const std::string_view kept = expansion.substr(0, places);
  all.append(kept);
  all.append(places - kept.size(), '0');
  bool up = places < expansion.size() && expansion[places] >= '5';
  for (std::size_t k = all.size(); up && k-- > 0;) {
    if (all[k] == '9') {
      all[k] = '0';
    } else {
      ++all[k];
      up = false;
    }
  }
  if (up) all.insert(all.begin(), '1');  // the carry added a digit before the point
  rounded r{std::signbit(value), all.substr(0, all.size() - places),
            all.substr(all.size() - places)};
  r.integer.erase(0, r.integer.find_first_not_of('0'));
  const bool zero = r.integer.empty() && r.fraction.find_first_not_of('0') == std::string::npos;
  r.negative = r.negative && !zero;
  return r;
}

std::string show(const field& f, float value) {
  std::string out;
  if (!std::isfinite(value)) {
    out.push_back('%');
    out.append(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
    return out;
  }
  const rounded r = round_half_up(value, f.decimals);
  // The sign and the integer digits; an integer part of 0 shows as "0" where there is room.
  std::string number;
  if (r.negative) number.push_back('-');
  if (r.integer.empty() && f.digits > 0) {
    number.push_back('0');
  } else {
    number.append(r.integer);
  }
  const auto width = static_cast<std::size_t>(f.digits);
  if (number.size() > width) {
    out.push_back('%');  // the field grows to hold the digits
  } else {
    out.append(width - number.size(), ' ');
  }
  out.append(number);
  if (f.point) {
    out.push_back('.');
    out.append(r.fraction);
  }
  return out;
}

}  // namespace

std::optional<std::string> format_picture(const std::string& picture,
                                          std::span<const float> numbers) {
  std::vector<segment> segments = parse(picture);
  bool has_field = false;
  for (const segment& s : segments) has_field |= std::holds_alternative<field>(s);
  if (!has_field) return std::nullopt;

  std::string out;
  std::size_t next = 0;
  for (std::size_t k = 0;; k = (k + 1) % segments.size()) {
    if (k == 0 && next > 0 && next == numbers.size()) break;  // picture used up with the numbers
    if (const auto* literal = std::get_if<std::string>(&segments[k])) {
      out += *literal;
    } else {
      if (next == numbers.size()) break;  // stops before the first unfilled field
      out += show(std::get<field>(segments[k]), numbers[next++]);
    }
  }
  return out;
}

}  // namespace console
