// Small values the engine's tests build again and again: a draw, a list of
// numbers, a copy of a span of combinations.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/game.h"

namespace vexa::test {

inline TDraw Draw(int number, TComb nums, std::array<uint8_t, 2> supp = {44, 45}) {
  TDraw d;
  d.Number = number;
  d.Nums = nums;
  d.Supp = supp;
  return d;
}

inline TNumList List(std::initializer_list<int> nums) {
  TNumList l;
  for (int n : nums) l.Nums[static_cast<size_t>(l.Count++)] = static_cast<uint8_t>(n);
  return l;
}

inline std::vector<TComb> Copy(std::span<const TComb> combs) { return {combs.begin(), combs.end()}; }

}  // namespace vexa::test
