/*
 * Checks the two key queues. A code queue keeps at most 8191 codes, drops the oldest when full and
 * gives 0 when empty. A character buffer keeps 15 texts, refuses the ones after, and gives an
 * empty text when empty.
 */
#include "console/key_queues.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(key_hit_queue, holds_8191_codes_and_drops_the_oldest) {
  key_hit_queue q;
  EXPECT_EQ(q.pop(), 0) << "empty gives 0";
  // Odd codes go in positive and even ones negative, so signs must survive. 8196 pushes are 5 more
  // than 8191, so codes 1 to 5 go.
  for (int code = 1; code <= 8196; ++code) q.push(code % 2 ? code : -code);
  EXPECT_EQ(q.size(), 8191u);
  EXPECT_EQ(q.pop(), -6) << "codes 1 to 5 were dropped, oldest first";
  for (int code = 7; code <= 8196; ++code) ASSERT_EQ(q.pop(), code % 2 ? code : -code);
  EXPECT_EQ(q.pop(), 0);
}

TEST(key_hit_queue, keeps_order_across_the_ring_edge) {
  key_hit_queue q;
  for (int round = 0; round < 3; ++round) {
    // The total pushed passes 8191 in the second round, so order is checked after the position has
    // gone round.
    for (int i = 1; i <= 5000; ++i) q.push(i);
    for (int i = 1; i <= 5000; ++i) ASSERT_EQ(q.pop(), i);
  }
}

TEST(character_buffer, holds_15_keys_and_loses_new_ones) {
  character_buffer b;
  EXPECT_EQ(b.pop(), "");
  for (int i = 0; i < 20; ++i) {
    // Every third key is a zero byte plus a character, so the buffer must keep whole texts and not
    // stop at the zero byte.
    bool kept = b.push(i % 3 ? std::string(1, static_cast<char>('a' + i))
                             : std::string{'\0', static_cast<char>(72 + i)});
    EXPECT_EQ(kept, i < 15);
  }
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(b.pop(), i % 3 ? std::string(1, static_cast<char>('a' + i))
                             : std::string({'\0', static_cast<char>(72 + i)}))
        << "key " << i;
  }
  EXPECT_EQ(b.pop(), "");
}

}  // namespace
}  // namespace console
