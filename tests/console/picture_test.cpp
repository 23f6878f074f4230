#include "console/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

struct picture_case {
  const char* picture;
  std::vector<float> numbers;
  const char* expected;
  friend std::ostream& operator<<(std::ostream& o, const picture_case& c) {
    return o << '"' << c.picture << "\" -> \"" << c.expected << '"';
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
                      picture_case{"##", {-0.5f}, "-1"}, picture_case{"###", {-12.5f}, "-13"}));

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
