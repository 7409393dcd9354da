#include "wheels/wheel_orbits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

namespace vexa {
namespace {

TWheelOrbitOptions Orbits(int nums, int block, int fixed, int cycle = 0, uint64_t seed = 1) {
  TWheelOrbitOptions o;
  o.Nums = nums;
  o.Block = block;
  o.Fixed = fixed;
  o.Cycle = cycle;
  o.Seed = seed;
  o.RepairMoves = 1u << 16;
  return o;
}

// The group's generator: positions 0..m-1 in cycles of `cycle`, the rest fixed.
TWheelMask Turn(TWheelMask x, int nums, int fixed, int cycle) {
  const int m = nums - fixed;
  if (cycle == 0) cycle = m;
  TWheelMask y = 0;
  for (; x; x &= x - 1) {
    const int p = std::countr_zero(x);
    y |= TWheelMask{1} << (p >= m ? p : (p % cycle + 1 == cycle ? p + 1 - cycle : p + 1));
  }
  return y;
}

TEST(WheelOrbits, SystemsAreCompleteUnionsOfOrbitsAndRepeatForTheSameOptions) {
  struct TCase {
    int nums, block, fixed, cycle;
  };
  for (const TCase c : {TCase{9, 3, 0, 0}, TCase{13, 4, 1, 0}, TCase{15, 4, 0, 5}, TCase{16, 3, 2, 0}, TCase{12, 5, 0, 0},
                        TCase{17, 4, 2, 0}, TCase{15, 2, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.nums << " numbers, block " << c.block << ", fixed " << c.fixed << ", cycle "
                                    << c.cycle);
    const std::vector<TWheelMask> combs = WheelOrbitSearch(Orbits(c.nums, c.block, c.fixed, c.cycle));
    ASSERT_FALSE(combs.empty());
    EXPECT_EQ(CountUncovered(TWheel{c.nums, combs}, c.block), 0u);
    EXPECT_GE(combs.size(), SchoenheimBound(c.nums, c.block));
    const std::set<TWheelMask> all(combs.begin(), combs.end());
    EXPECT_EQ(all.size(), combs.size());
    for (TWheelMask comb : combs) {
      EXPECT_EQ(std::popcount(comb), WheelLength);
      EXPECT_EQ(comb >> c.nums, 0u);
      EXPECT_TRUE(all.count(Turn(comb, c.nums, c.fixed, c.cycle))) << WheelCombText(comb);
    }
    EXPECT_TRUE(std::is_sorted(combs.begin(), combs.end(), WheelCombLess));
    EXPECT_EQ(WheelOrbitSearch(Orbits(c.nums, c.block, c.fixed, c.cycle)), combs);
  }
}

TEST(WheelOrbits, TheDescentGoesBelowTheGreedyUnionAndStopKeepsACompleteOne) {
  // Stopped at the first look: the greedy union of orbits, complete.
  const std::vector<TWheelMask> greedy = WheelOrbitSearch(Orbits(17, 4, 2), [] { return true; });
  EXPECT_EQ(CountUncovered(TWheel{17, greedy}, 4), 0u);
  const std::vector<TWheelMask> found = WheelOrbitSearch(Orbits(17, 4, 2));
  EXPECT_LT(found.size(), greedy.size());
  EXPECT_EQ(CountUncovered(TWheel{17, found}, 4), 0u);
}

TEST(WheelOrbits, GroupsThatDoNotFitGiveNothing) {
  EXPECT_TRUE(WheelOrbitSearch(Orbits(10, 4, 4)).empty());   // 6 turning points
  EXPECT_TRUE(WheelOrbitSearch(Orbits(15, 4, 0, 4)).empty());  // 4 does not divide 15
  EXPECT_TRUE(WheelOrbitSearch(Orbits(15, 6, 0)).empty());
  EXPECT_TRUE(WheelOrbitSearch(Orbits(46, 3, 0)).empty());
}

}  // namespace
}  // namespace vexa
