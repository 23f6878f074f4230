/*
 * Checks the text helpers: upper-casing of a to z only, trimming of byte 32 at one end only,
 * left_text limits, and byte-exact joining and comparing.
 */
#include <gtest/gtest.h>

#include "console/console.h"

namespace console {
namespace {

TEST(texts, to_upper_changes_a_to_z_only) {
  EXPECT_EQ(to_upper("make Coffee 2?"), "MAKE COFFEE 2?");
  // Byte 0xE9 and the characters just outside both letter ranges must stay as they are.
  EXPECT_EQ(to_upper(std::string("\xe9z`{@[", 6)), std::string("\xe9Z`{@[", 6));
}

TEST(texts, trims_remove_spaces_only_at_their_end) {
  EXPECT_EQ(trim_left("  a  b  "), "a  b  ");
  EXPECT_EQ(trim_right("  a  b  "), "  a  b");
  EXPECT_EQ(trim_left("\ta"), "\ta") << "only byte 32 is a space";
  EXPECT_EQ(trim_right("a\t"), "a\t");
  EXPECT_EQ(trim_left("    "), "");
  EXPECT_EQ(trim_right(""), "");
}

TEST(texts, left_text_holds_n_to_the_text) {
  EXPECT_EQ(left_text("HELP", 2), "HE");
  EXPECT_EQ(left_text("HELP", 9), "HELP");
  // A negative count gives an empty text, even for an empty input.
  EXPECT_EQ(left_text("HELP", -1), "");
  EXPECT_EQ(left_text("", -1), "") << "Backspace on empty text";
}

TEST(texts, concatenation_and_equality_are_byte_for_byte) {
  // The explicit length 3 keeps the zero byte inside the text.
  text a = std::string("A\0B", 3);
  EXPECT_EQ(a + "C", std::string("A\0BC", 4));
  EXPECT_NE(a, "A");
  EXPECT_NE(text("HELP"), text("HELP "));
}

}  // namespace
}  // namespace console
