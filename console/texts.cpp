/*
 * Small text helpers: ASCII-only upper case, trimming of spaces alone (not tabs), and a clamped
 * left part.
 */
#include <algorithm>

#include "console/console.h"

namespace console {

text to_upper(const text& s) {
  text r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

text trim_left(const text& s) {
  auto first = s.find_first_not_of(' ');
  return first == text::npos ? text{} : s.substr(first);
}

text trim_right(const text& s) {
  auto last = s.find_last_not_of(' ');
  return last == text::npos ? text{} : s.substr(0, last + 1);
}

text left_text(const text& s, int n) {
  auto length = static_cast<int>(s.size());
  // n below 0 gives empty text; n past the length gives the whole text.
  return s.substr(0, static_cast<std::size_t>(std::clamp(n, 0, length)));
}

}  // namespace console
