#include "wheels/wheel_orbits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <unordered_map>

namespace vexa {
namespace {

class TOrbitSearch {
 public:
  explicit TOrbitSearch(const TWheelOrbitOptions& o)
      : Nums_(o.Nums), Block_(o.Block), Turning_(o.Nums - o.Fixed), Low_((TWheelMask{1} << Turning_) - 1),
        Rng_(o.Seed * 0xD1B54A32D192ED03ull + static_cast<uint64_t>(o.Fixed) * 0x9E3779B97F4A7C15ull + 7),
        RepairMoves_(o.RepairMoves) {
    const int cycle = o.Cycle > 0 ? o.Cycle : Turning_;
    for (int p = 0; p < Turning_; ++p) Next_[p] = p % cycle + 1 == cycle ? p + 1 - cycle : p + 1;
    // Every block-set's orbit, by colex rank.
    SetOrbit_.assign(WheelBinomial(Nums_, Block_), UINT32_MAX);
    TWheelMask s = (TWheelMask{1} << Block_) - 1;
    for (uint64_t r = 0; r < SetOrbit_.size(); ++r) {
      if (SetOrbit_[r] == UINT32_MAX) {
        const auto id = static_cast<uint32_t>(SetReps_.size());
        SetReps_.push_back(s);
        for (TWheelMask x = s;;) {
          SetOrbit_[Rank(x)] = id;
          x = Turn(x);
          if (x == s) break;
        }
      }
      // The next Block_-set in colex order (Gosper).
      const TWheelMask c = s & (~s + 1), rr = s + c;
      s = (((rr ^ s) >> 2) / c) | rr;
    }
    Count_.assign(SetReps_.size(), 0);
    Pos_.resize(SetReps_.size());
    for (uint32_t i = 0; i < SetReps_.size(); ++i) {
      Pos_[i] = i;
      Uncovered_.push_back(i);
    }
  }

  std::vector<TWheelMask> Run(const std::function<bool()>& stop) {
    Greedy();
    Keep();
    // Cost counts block-set orbits; a short ladder of temperatures, a
    // third of each repair on a rung.
    const double temps[] = {0.5, 0.35, 0.25};
    Temp_ = temps[0];
    uint64_t since = 0, moves = 0;
    int rung = 0;
    while (Slots_.size() > 1) {
      if (Uncovered_.empty()) {
        Keep();
        RemoveOne();
        since = 0;
        continue;
      }
      if (++since > RepairMoves_) break;
      if (since % (RepairMoves_ / 3 + 1) == 0) Temp_ = temps[++rung % 3];
      if ((moves++ & 4095) == 0 && stop && stop()) break;
      Step();
    }
    std::vector<TWheelMask> out;
    for (uint32_t o : Best_)
      for (TWheelMask x = Combs_[o].Rep;;) {
        out.push_back(x);
        x = Turn(x);
        if (x == Combs_[o].Rep) break;
      }
    std::sort(out.begin(), out.end(), WheelCombLess);
    return out;
  }

 private:
  struct TOrbit {
    TWheelMask Rep = 0;
    uint32_t Size = 0;
    std::vector<uint32_t> Covers;  // block-set orbits, distinct
  };

  TWheelMask Turn(TWheelMask x) const {
    TWheelMask y = x & ~Low_;
    for (TWheelMask c = x & Low_; c; c &= c - 1) y |= TWheelMask{1} << Next_[std::countr_zero(c)];
    return y;
  }
  static uint64_t Rank(TWheelMask set) {
    uint64_t r = 0;
    int i = 0;
    for (; set; set &= set - 1) r += WheelBinomial(std::countr_zero(set), ++i);
    return r;
  }

  // The orbit of a combination, made on first sight.
  uint32_t OrbitOf(TWheelMask comb) {
    TWheelMask least = comb;
    for (TWheelMask x = Turn(comb); x != comb; x = Turn(x)) least = std::min(least, x);
    auto [it, added] = Index_.try_emplace(least, static_cast<uint32_t>(Combs_.size()));
    if (added) {
      TOrbit orbit;
      orbit.Rep = least;
      orbit.Size = 1;
      for (TWheelMask x = Turn(least); x != least; x = Turn(x)) ++orbit.Size;
      for (TWheelMask s = least;; s = (s - 1) & least) {
        if (std::popcount(s) == Block_) orbit.Covers.push_back(SetOrbit_[Rank(s)]);
        if (s == 0) break;
      }
      std::sort(orbit.Covers.begin(), orbit.Covers.end());
      orbit.Covers.erase(std::unique(orbit.Covers.begin(), orbit.Covers.end()), orbit.Covers.end());
      Combs_.push_back(std::move(orbit));
    }
    return it->second;
  }

  void Add(uint32_t o) {
    for (uint32_t c : Combs_[o].Covers)
      if (Count_[c]++ == 0) {
        const uint32_t p = Pos_[c], last = Uncovered_.back();
        Uncovered_[p] = last;
        Pos_[last] = p;
        Uncovered_.pop_back();
      }
  }
  void Sub(uint32_t o) {
    for (uint32_t c : Combs_[o].Covers)
      if (--Count_[c] == 0) {
        Pos_[c] = static_cast<uint32_t>(Uncovered_.size());
        Uncovered_.push_back(c);
      }
  }

  // Each uncovered block-set orbit grown into a combination point by point,
  // by the point whose new block-sets fall into most uncovered orbits.
  void Greedy() {
    while (!Uncovered_.empty()) {
      TWheelMask comb = SetReps_[*std::min_element(Uncovered_.begin(), Uncovered_.end())];
      while (std::popcount(comb) < WheelLength) {
        int bestGain = -1, ties = 0, bestPoint = -1;
        for (int p = 0; p < Nums_; ++p) {
          const TWheelMask bp = TWheelMask{1} << p;
          if (comb & bp) continue;
          std::vector<uint32_t> seen;
          const TWheelMask grown = comb | bp;
          for (TWheelMask s = grown;; s = (s - 1) & grown) {
            if (std::popcount(s) == Block_ && (s & bp)) {
              const uint32_t c = SetOrbit_[Rank(s)];
              if (Count_[c] == 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
            if (s == 0) break;
          }
          const int gain = static_cast<int>(seen.size());
          if (gain > bestGain) {
            bestGain = gain;
            bestPoint = p;
            ties = 1;
          } else if (gain == bestGain && std::uniform_int_distribution<int>(0, ties++)(Rng_) == 0) {
            bestPoint = p;
          }
        }
        comb |= TWheelMask{1} << bestPoint;
      }
      const uint32_t o = OrbitOf(comb);
      Slots_.push_back(o);
      Add(o);
    }
  }

  size_t Size(const std::vector<uint32_t>& slots) const {
    std::vector<uint32_t> distinct = slots;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    size_t n = 0;
    for (uint32_t o : distinct) n += Combs_[o].Size;
    return n;
  }
  void Keep() {
    if (Best_.empty() || Size(Slots_) < Size(Best_)) {
      Best_ = Slots_;
      std::sort(Best_.begin(), Best_.end());
      Best_.erase(std::unique(Best_.begin(), Best_.end()), Best_.end());
    }
  }

  // The slot whose orbit alone covers fewest block-set orbits (the larger
  // orbit on a tie: it saves more combinations).
  void RemoveOne() {
    size_t pick = 0, ties = 0;
    int least = INT32_MAX;
    uint32_t largest = 0;
    for (size_t i = 0; i < Slots_.size(); ++i) {
      const TOrbit& o = Combs_[Slots_[i]];
      int u = 0;
      for (uint32_t c : o.Covers) u += Count_[c] == 1;
      if (u < least || (u == least && o.Size > largest)) {
        least = u;
        largest = o.Size;
        pick = i;
        ties = 1;
      } else if (u == least && o.Size == largest && std::uniform_int_distribution<size_t>(0, ties++)(Rng_) == 0) {
        pick = i;
      }
    }
    Sub(Slots_[pick]);
    Slots_[pick] = Slots_.back();
    Slots_.pop_back();
  }

  void Step() {
    const uint32_t u = Uncovered_[std::uniform_int_distribution<size_t>(0, Uncovered_.size() - 1)(Rng_)];
    const TWheelMask target = SetReps_[u];
    // A turned combination of some slot that misses the set by one point,
    // chosen evenly among all.
    size_t pick = SIZE_MAX, found = 0;
    TWheelMask picked = 0;
    for (size_t i = 0; i < Slots_.size(); ++i) {
      const TOrbit& o = Combs_[Slots_[i]];
      TWheelMask x = o.Rep;
      for (uint32_t g = 0; g < o.Size; ++g, x = Turn(x))
        if (std::popcount(x & target) == Block_ - 1 && std::uniform_int_distribution<size_t>(0, found++)(Rng_) == 0) {
          pick = i;
          picked = x;
        }
    }
    TWheelMask next;
    if (pick == SIZE_MAX) {
      pick = std::uniform_int_distribution<size_t>(0, Slots_.size() - 1)(Rng_);
      picked = Combs_[Slots_[pick]].Rep;
      const TWheelMask all = Nums_ == 64 ? ~TWheelMask{0} : (TWheelMask{1} << Nums_) - 1;
      next = (picked & ~Point(picked)) | Point(all & ~picked);
    } else {
      next = (picked & ~Point(picked & ~target)) | (target & ~picked);
    }
    const uint32_t old = Slots_[pick], fresh = OrbitOf(next);
    const size_t before = Uncovered_.size();
    Sub(old);
    Add(fresh);
    const double d = static_cast<double>(Uncovered_.size()) - static_cast<double>(before);
    if (d <= 0 || std::uniform_real_distribution<double>(0, 1)(Rng_) < std::exp(-d / Temp_)) {
      Slots_[pick] = fresh;
    } else {
      Sub(fresh);
      Add(old);
    }
  }

  // One point of the set, at random.
  TWheelMask Point(TWheelMask set) {
    int k = std::uniform_int_distribution<int>(0, std::popcount(set) - 1)(Rng_);
    while (k-- > 0) set &= set - 1;
    return set & (~set + 1);
  }

  const int Nums_, Block_, Turning_;
  const TWheelMask Low_;
  int Next_[64]{};
  std::mt19937_64 Rng_;
  const uint64_t RepairMoves_;
  double Temp_ = 0.35;
  std::vector<uint32_t> SetOrbit_;
  std::vector<TWheelMask> SetReps_;
  std::vector<uint32_t> Count_, Pos_, Uncovered_;
  std::unordered_map<TWheelMask, uint32_t> Index_;
  std::vector<TOrbit> Combs_;
  std::vector<uint32_t> Slots_, Best_;
};

}  // namespace

std::vector<TWheelMask> WheelOrbitSearch(const TWheelOrbitOptions& options, const std::function<bool()>& stop) {
  if (options.Nums < WheelMinNums || options.Nums > WheelMaxNums || options.Block < 2 || options.Block > WheelMaxBlock ||
      options.Fixed < 0 || options.Nums - options.Fixed < WheelMinNums || options.Cycle < 0 ||
      (options.Cycle > 0 && (options.Nums - options.Fixed) % options.Cycle != 0))
    return {};
  TOrbitSearch search(options);
  return search.Run(stop);
}

}  // namespace vexa
