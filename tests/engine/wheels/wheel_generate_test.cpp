#include "wheels/wheel_generate.h"

#include "wheels/wheel_designs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <stdexcept>

namespace vexa {
namespace {

TWheelGenOptions Options(int nums, int block, uint64_t rounds, uint64_t seed = 1) {
  TWheelGenOptions o;
  o.Nums = nums;
  o.Block = block;
  o.Seed = seed;
  o.Seconds = 0;
  o.Threads = 2;
  o.Rounds = rounds;
  return o;
}

TEST(WheelGenerate, SystemsAreCompleteAndReachTheKnownSizes) {
  struct TCase {
    int nums, block;
  };
  for (const TCase c : {TCase{7, 2}, TCase{7, 5}, TCase{8, 3}, TCase{8, 5}, TCase{9, 3}, TCase{9, 5}, TCase{10, 4}, TCase{10, 5}, TCase{12, 3},
                        TCase{15, 2}, TCase{16, 4}}) {
    SCOPED_TRACE(testing::Message() << c.nums << " numbers, block " << c.block);
    const TWheel w = GenerateWheel(Options(c.nums, c.block, 2));
    EXPECT_EQ(w.Nums, c.nums);
    EXPECT_EQ(CountUncovered(w, c.block), 0u);
    EXPECT_GE(w.Combs.size(), SchoenheimBound(c.nums, c.block));
    if (const uint64_t known = WheelKnownSize(c.nums, c.block)) {
      EXPECT_EQ(w.Combs.size(), known);
    }
    for (size_t i = 1; i < w.Combs.size(); ++i) EXPECT_TRUE(WheelCombLess(w.Combs[i - 1], w.Combs[i]));
    EXPECT_TRUE(VerifyWheel(w, c.block).Covers());
  }
}

TEST(WheelGenerate, TheSeedMakesTheSameSystemTwice) {
  const TWheel a = GenerateWheel(Options(13, 4, 3, 77));
  const TWheel b = GenerateWheel(Options(13, 4, 3, 77));
  EXPECT_EQ(a.Combs, b.Combs);
  EXPECT_EQ(CountUncovered(a, 4), 0u);
}

TEST(WheelGenerate, StopKeepsTheBestCompleteSystem) {
  // Stopped at the first look: the greedy start comes back, complete.
  TWheelGenHooks hooks;
  hooks.Stop = [] { return true; };
  const TWheel first = GenerateWheel(Options(18, 4, 0), hooks);
  EXPECT_EQ(CountUncovered(first, 4), 0u);

  // Stopped after two rounds: complete, and never larger than the status said.
  int rounds = 0;
  uint64_t reported = 0;
  bool stop = false;
  hooks.Stop = [&] { return stop; };
  hooks.Status = [&](const TWheelGenStatus& s) {
    EXPECT_LE(s.Best, first.Combs.size());  // the same seed starts from the same greedy system
    EXPECT_EQ(s.Rounds, static_cast<uint64_t>(++rounds));
    reported = s.Best;
    stop = rounds == 2;
  };
  const TWheel later = GenerateWheel(Options(18, 4, 0), hooks);
  EXPECT_EQ(CountUncovered(later, 4), 0u);
  EXPECT_EQ(later.Combs.size(), reported);
  EXPECT_EQ(rounds, 2);
}

TEST(WheelGenerate, TheFixedSizeSearchGetsBelowTheGreedyStart) {
  struct TCase {
    int nums, block;
    uint64_t rounds;
  };
  TWheelGenHooks atOnce;
  atOnce.Stop = [] { return true; };
  for (const TCase c : {TCase{10, 4, 6}, TCase{12, 4, 6}, TCase{11, 5, 4}, TCase{14, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << c.nums << " numbers, block " << c.block);
    const TWheel greedy = GenerateWheel(Options(c.nums, c.block, 0), atOnce);
    const TWheel a = GenerateWheel(Options(c.nums, c.block, c.rounds, 5));
    const TWheel b = GenerateWheel(Options(c.nums, c.block, c.rounds, 5));
    EXPECT_EQ(CountUncovered(a, c.block), 0u);
    EXPECT_LT(a.Combs.size(), greedy.Combs.size());
    EXPECT_GE(a.Combs.size(), SchoenheimBound(c.nums, c.block));
    EXPECT_EQ(a.Combs, b.Combs);
    for (TWheelMask comb : a.Combs) {
      EXPECT_EQ(std::popcount(comb), WheelLength);
      EXPECT_EQ(comb >> c.nums, 0u);
    }
  }
  // One worker: the same seed repeats it too.
  TWheelGenOptions one = Options(13, 4, 6, 3);
  one.Threads = 1;
  const TWheel x = GenerateWheel(one), y = GenerateWheel(one);
  EXPECT_EQ(x.Combs, y.Combs);
  EXPECT_EQ(CountUncovered(x, 4), 0u);
}

TEST(WheelGenerate, BlockFourStartsFromAUnionOfOrbitsAndRepeats) {
  // 17 numbers, block 4: the plain search needed a minute for 226; from a
  // union of orbits under a cyclic group (wheel_orbits.h) eight rounds make
  // 195.
  TWheelGenHooks atOnce;
  atOnce.Stop = [] { return true; };
  const TWheel greedy = GenerateWheel(Options(17, 4, 0), atOnce);
  const TWheel a = GenerateWheel(Options(17, 4, 8, 4));
  const TWheel b = GenerateWheel(Options(17, 4, 8, 4));
  EXPECT_EQ(a.Combs, b.Combs);
  EXPECT_TRUE(VerifyWheel(a, 4).Covers());
  EXPECT_LE(a.Combs.size(), 200u);
  EXPECT_LT(a.Combs.size(), greedy.Combs.size());
}

TEST(WheelGenerate, StopInsideARoundKeepsTheBestCompleteSystem) {
  // The stop is polled inside the rounds: after some polls the search ends
  // wherever it is, and what comes back is complete and not larger than the
  // greedy start.
  TWheelGenHooks atOnce;
  atOnce.Stop = [] { return true; };
  const TWheel greedy = GenerateWheel(Options(15, 4, 0), atOnce);
  for (int polls : {3, 40, 400}) {
    SCOPED_TRACE(polls);
    std::atomic<int> left{polls};
    TWheelGenHooks hooks;
    hooks.Stop = [&] { return --left < 0; };
    const TWheel w = GenerateWheel(Options(15, 4, 0), hooks);
    EXPECT_EQ(CountUncovered(w, 4), 0u);
    EXPECT_LE(w.Combs.size(), greedy.Combs.size());
  }
}

TEST(WheelGenerate, SteinerSystemsOfTheTableComeBackAsTheyAreForEverySeed) {
  struct TCase {
    int nums, block;
    size_t size;
    TWheel design;
  };
  for (const TCase& c : {TCase{22, 3, 77, WheelSteinerS3622()}, TCase{12, 5, 132, WheelSteinerS5612()}}) {
    SCOPED_TRACE(testing::Message() << c.nums << " numbers, block " << c.block);
    TWheelGenOptions o = Options(c.nums, c.block, 0, 5);
    o.Seconds = 30;  // a bound only: the start is already the known size
    const TWheel w = GenerateWheel(o);
    ASSERT_EQ(w.Combs.size(), c.size);
    const TWheelReport report = VerifyWheel(w, c.block);
    EXPECT_TRUE(report.Covers());
    EXPECT_EQ(report.Strongest, c.block);
    std::vector<TWheelMask> design = c.design.Combs;
    std::sort(design.begin(), design.end(), WheelCombLess);
    EXPECT_EQ(w.Combs, design);
    o.Seed = 6;
    EXPECT_EQ(GenerateWheel(o).Combs, w.Combs);
  }
}

TEST(WheelGenerate, DerivedDesignsAreCompleteAndTheSearchOnlyImprovesOnThem) {
  struct TCase {
    int nums, block;
    size_t most;  // the derived system is at most this large
  };
  for (const TCase c : {TCase{21, 3, 77}, TCase{20, 3, 77}, TCase{11, 5, 132}}) {
    SCOPED_TRACE(testing::Message() << c.nums << " numbers, block " << c.block);
    const std::vector<TWheelMask> built = WheelConstruction(c.nums, c.block);
    ASSERT_FALSE(built.empty());
    EXPECT_LE(built.size(), c.most);
    for (TWheelMask comb : built) {
      EXPECT_EQ(std::popcount(comb), WheelLength);
      EXPECT_EQ(comb >> c.nums, 0u);
    }
    EXPECT_TRUE(VerifyWheel(TWheel{c.nums, built}, c.block).Covers());
  }
  // 21/3: the search starts from the derived system (far below the greedy
  // start) and the same seed gives the same system.
  const std::vector<TWheelMask> built = WheelConstruction(21, 3);
  const TWheel a = GenerateWheel(Options(21, 3, 2, 9));
  const TWheel b = GenerateWheel(Options(21, 3, 2, 9));
  EXPECT_EQ(a.Combs, b.Combs);
  EXPECT_LE(a.Combs.size(), built.size());
  EXPECT_TRUE(VerifyWheel(a, 3).Covers());
  // No construction where our table has no design.
  EXPECT_TRUE(WheelConstruction(23, 3).empty());
  EXPECT_TRUE(WheelConstruction(15, 4).empty());
}

TEST(WheelGenerate, BadNumsOrBlock) {
  struct TCase {
    int nums, block;
    const char* message;
  };
  for (const TCase c : {TCase{6, 3, WheelNumsErrorMessage}, TCase{46, 3, WheelNumsErrorMessage},
                        TCase{10, 1, WheelBlockErrorMessage}, TCase{10, 6, WheelBlockErrorMessage}}) {
    try {
      GenerateWheel(Options(c.nums, c.block, 1));
      ADD_FAILURE() << c.nums << "," << c.block;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vexa
