#include "console/picture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace console {
namespace {

// A long text named by its start and its length, so that test names stay short.
std::string named(const std::string& text) {
  if (text.size() <= 40) return '"' + text + '"';
  return '"' + text.substr(0, 12) + "...\" (" + std::to_string(text.size()) + " characters)";
}

struct picture_case {
  std::string picture;
  std::vector<float> numbers;
  std::string expected;
  friend std::ostream& operator<<(std::ostream& o, const picture_case& c) {
    return o << named(c.picture) << " -> " << named(c.expected);
  }
};

class pictures : public ::testing::TestWithParam<picture_case> {};

TEST_P(pictures, format) {
  const picture_case& c = GetParam();
  auto text = format_picture(c.picture, c.numbers);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, c.expected);
}

// The countdown: minutes and seconds as the timed input works them out.
INSTANTIATE_TEST_SUITE_P(
    countdown, pictures,
    ::testing::Values(picture_case{" ###:##.###", {5, 0}, "   5: 0.000"},        // 300 s
                      picture_case{" ###:##.###", {4, 59.4f}, "   4:59.400"},    // 299.4 s
                      picture_case{" ###:##.###", {4, 0}, "   4: 0.000"},        // 240 s
                      picture_case{" ###:##.###", {3, 59.999f}, "   3:59.999"},  // 239.999 s
                      picture_case{" ###:##.###", {1, 5.25f}, "   1: 5.250"},    // 65.25 s
                      picture_case{" ###:##.###", {0, 10}, "   0:10.000"},       // 10 s
                      picture_case{" ###:##.###", {0, 0.3f}, "   0: 0.300"},     // 0.3 s
                      picture_case{" ###:##.###", {0, 0.05f}, "   0: 0.050"},    // 0.05 s
                      picture_case{" ###:##.###", {0, 0.001f}, "   0: 0.001"},
                      picture_case{" ###:##.###", {0, 0}, "   0: 0.000"},         // 0 s
                      picture_case{" ###:##.###", {-1, 59.984f}, "  -1:59.984"},  // -0.016 s
                      picture_case{" ###:##.###", {1443, 0}, " %1443: 0.000"},    // a day too much
                      picture_case{" ###:##.###", {-99, 0}, " -99: 0.000"},
                      picture_case{" ###:##.###", {-100, 0}, " %-100: 0.000"},
                      picture_case{" ###:##.###", {999, 0}, " 999: 0.000"}));

// Rounding is half up on the exact decimal digits of the single-precision value.
INSTANTIATE_TEST_SUITE_P(
    rounding, pictures,
    ::testing::Values(picture_case{"#", {0.5f}, "1"},  // exact tie goes up
                      picture_case{"#", {2.5f}, "3"},  // and not to even
                      picture_case{"#", {1.4999999f}, "1"},
                      picture_case{"##.#", {0.25f}, " 0.3"},  // 0.25 is exact in binary: a tie, up
                      picture_case{"##.#", {0.35f}, " 0.3"},  // 0.35f is 0.3499999940...: down
                      picture_case{"##.##", {9.995f}, " 9.99"},      // 9.99499988...: down
                      picture_case{"##.###", {59.9995f}, "60.000"},  // 59.99950027...: up
                      picture_case{
                          "#.#", {9.96f}, "%10.0"},       // the carry adds a digit before the point
                      picture_case{"##", {-0.4f}, " 0"},  // rounds to zero: no minus sign
                      picture_case{"##", {-0.5f}, "-1"}, picture_case{"###", {-12.5f}, "-13"},
                      // A one-position field still shows the 0 of a value below 1.
                      picture_case{"#", {0.4f}, "0"}, picture_case{"#.#", {0.25f}, "0.3"},
                      picture_case{"#", {-0.4f}, "0"}));

// Fields longer than any float's exact expansion, which ends within 149 decimals: every
// further place is 0.
std::string places(int n) {
  return "#." + std::string(static_cast<std::size_t>(n), '#');
}
std::string zeros(int n) {
  return std::string(static_cast<std::size_t>(n), '0');
}
// The smallest float, 2^-149, has the longest expansion: 149 decimals, the last a 5.
const std::string smallest =
    "0." + zeros(44) +
    "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818"
    "836212158203125";
constexpr float smallest_float = std::numeric_limits<float>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    long_fields, pictures,
    ::testing::Values(
        picture_case{places(200), {0.1f}, "0.100000001490116119384765625" + zeros(173)},
        picture_case{places(149), {smallest_float}, smallest},
        picture_case{places(150), {smallest_float}, smallest + "0"},
        picture_case{places(300), {smallest_float}, smallest + zeros(151)},
        // The last digit of the expansion decides the rounding: a tie, up.
        picture_case{places(148),
                     {smallest_float},
                     "0." + zeros(44) +
                         "1401298464324817070923729583289916131280261941876515771757068283889791"
                         "0826858606014866381883621215820313"},
        picture_case{"##." + std::string(160, '#'),
                     {-std::numeric_limits<float>::max()},
                     "%-340282346638528859811704183484516925440." + zeros(160)}));

// Literals, several fields, and the picture used again or cut short.
INSTANTIATE_TEST_SUITE_P(layout, pictures,
                         ::testing::Values(picture_case{"[###]", {7}, "[  7]"},
                                           picture_case{"a ## b ## c", {1, 2}, "a  1 b  2 c"},
                                           picture_case{"a ## b ## c", {1}, "a  1 b "},
                                           picture_case{"<##>", {1, 2}, "< 1>< 2>"},
                                           picture_case{"x=.##", {0.5f}, "x=.50"},
                                           picture_case{"#####", {0}, "    0"},
                                           picture_case{"#.", {3}, "3."}));

TEST(pictures, a_picture_without_a_field_is_refused) {
  std::vector<float> one{1};
  EXPECT_FALSE(format_picture("no field here.", one).has_value());
  EXPECT_FALSE(format_picture("", one).has_value());
}

}  // namespace
}  // namespace console
