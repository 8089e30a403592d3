/*
 * Checks the fixed-size byte ring: first-in first-out order survives three wraps of a four-slot
 * ring, and a full three-slot ring refuses a fourth byte without changing its count.
 */
#include <gtest/gtest.h>

#include "serial/ring.h"

namespace corvane {
namespace {

TEST(Ring, KeepsOrderAcrossTheWrap) {
  Ring<4> r;
  std::uint8_t b;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(r.Push(1));
    ASSERT_TRUE(r.Push(2));
    ASSERT_TRUE(r.Pop(b));
    EXPECT_EQ(b, 1);
    ASSERT_TRUE(r.Pop(b));
    EXPECT_EQ(b, 2);
  }
  EXPECT_TRUE(r.Empty());
}

TEST(Ring, RefusesWhenFull) {
  Ring<3> r;
  EXPECT_TRUE(r.Push(1));
  EXPECT_TRUE(r.Push(2));
  EXPECT_TRUE(r.Push(3));
  EXPECT_FALSE(r.Push(4));
  EXPECT_EQ(r.count, 3u);
}

}  // namespace
}  // namespace corvane
