// The groups of a method over the full set answer a filter as Matches does.
#include "scripts/comb_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "acquire/demo_draws.h"
#include "stats/number_stats.h"
#include "stats/stat_list.h"

namespace vexa {
namespace {

const TFullCombs& AllCombs() {
  static const TFullCombs all;
  return all;
}

// Selections a filter may get: values of a few combinations (what the
// statistic's rows hold), and plain small numbers.
std::vector<TStatDrawArray> Selections(const TCustomStat& stat, std::mt19937& random) {
  std::vector<TStatDrawArray> out;
  for (int round = 0; round < 2; ++round) {
    TStatDrawArray picked;
    for (int i = 0; i < 4; ++i) {
      TStatDrawArray values;
      stat.CalcCombination(AllCombs()[random() % TFullCombs::Total], values);
      for (const TStatDraw& v : values)
        if (random() % 2 == 0) picked.push_back(v);
    }
    out.push_back(picked);
  }
  TStatDrawArray numbers(5);
  for (TStatDraw& v : numbers) SetKey32(v.Key, static_cast<int32_t>(random() % 60));
  out.push_back(numbers);
  return out;
}

// Every method class of kind N alone (its first and last parameter), on a
// sample of the full set.
TEST(CombClasses, AnswersAsMatchesForEveryMethodOfKindN) {
  TDrawsArray draws = GenerateDemoDraws(60, 5);
  TStatList stats(draws);
  stats.RegisterAll();
  std::mt19937 random(11);
  const TFullCombs& all = AllCombs();
  int indexed = 0;
  for (int m = 0; m < stats.Count(); ++m) {
    const std::string code = stats.Items(m).Code();
    const TStatClass* cls = stats.Items(m).StatClass;
    const bool first = m == 0 || stats.Items(m - 1).StatClass != cls;
    const bool last = m + 1 == stats.Count() || stats.Items(m + 1).StatClass != cls;
    if (!first && !last) continue;
    auto stat = stats.CreateStat(m);
    const auto classes = TCombClasses::Build(*stat, all);
    if (!TCombClasses::Qualifies(stat->Class())) {
      EXPECT_EQ(classes, nullptr) << code;
      continue;
    }
    if (!classes) continue;  // too many groups: asked directly
    ++indexed;
    EXPECT_LE(classes->Count(), TCombClasses::MaxClasses) << code;
    std::vector<uint64_t> answer(TFullCombs::Words);
    std::vector<uint64_t> shared(TFullCombs::Words);
    const size_t stride = 89 + random() % 16;
    for (const TStatDrawArray& values : Selections(*stat, random))
      for (const bool sorted : {false, true})
        for (const bool del : {false, true}) {
          stat->LoadDraw(-1, 59, sorted);
          stat->PrepareValues(values);
          classes->Answer(*stat, values, 59, sorted, del, answer);
          // Shared out over three workers (uneven stretches): the same bits.
          classes->Answer(*stat, values, 59, sorted, del, shared, 3);
          ASSERT_TRUE(shared == answer) << code << " on three threads";
          for (size_t p = random() % stride; p < TFullCombs::Total; p += stride) {
            const bool kept = ((answer[p / 64] >> (p % 64)) & 1) != 0;
            ASSERT_EQ(kept, stat->Matches(all[p], values, 59, sorted, del) != del)
                << code << " " << CombToText(all[p]) << " del " << del << " sorted " << sorted;
          }
          EXPECT_EQ(answer.back() >> (TFullCombs::Total % 64), 0u) << code << ": no bits past the set";
        }
  }
  EXPECT_GT(indexed, 20);
}

TEST(CombClasses, NumbersAndGroups) {
  TDrawsArray draws = GenerateDemoDraws(10, 1);
  TStatList stats(draws);
  stats.RegisterAll();
  const TFullCombs& all = AllCombs();
  // NUMS: a group per number; keeping 7 and 12 keeps every combination with one of them.
  auto nums = stats.CreateStat(stats.IndexOfCode("NUMS"));
  const auto byNumber = TCombClasses::Build(*nums, all);
  ASSERT_NE(byNumber, nullptr);
  TStatDrawArray values(2);
  SetKey32(values[0].Key, 7);
  SetKey32(values[1].Key, 12);
  nums->PrepareValues(values);
  std::vector<uint64_t> answer(TFullCombs::Words);
  byNumber->Answer(*nums, values, 9, false, false, answer);
  int64_t kept = 0;
  for (uint64_t w : answer) kept += PopCount(w);
  EXPECT_EQ(kept, 2048606);
  byNumber->Answer(*nums, values, 9, false, true, answer);
  std::vector<uint64_t> shared(TFullCombs::Words);
  byNumber->Answer(*nums, values, 9, false, true, shared, 3);
  EXPECT_TRUE(shared == answer);
  kept = 0;
  for (uint64_t w : answer) kept += PopCount(w);
  EXPECT_EQ(kept, AllCombsCount - 2048606);

  // EVEN: seven groups (0 to 6 even numbers).
  auto even = stats.CreateStat(stats.IndexOfCode("EVEN"));
  const auto byCount = TCombClasses::Build(*even, all, 1);
  ASSERT_NE(byCount, nullptr);
  EXPECT_EQ(byCount->Count(), 7u);
  EXPECT_GT(byCount->Bytes(), 0u);
  // A method judged by the draw it would follow has no groups.
  auto sumc = stats.CreateStat(stats.IndexOfCode("SUMC"));
  EXPECT_EQ(TCombClasses::Build(*sumc, all), nullptr);
}

}  // namespace
}  // namespace vexa
