#include "wheels/wheel_generate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/i18n.h"
#include "core/parallel.h"
#include "wheels/wheel_designs.h"
#include "wheels/wheel_orbits.h"

namespace vexa {
namespace {

using TClock = std::chrono::steady_clock;

// Moves of one worker between two meetings.
constexpr uint64_t MovesPerRound = 1u << 17;
// How often a worker looks at the clock and the stop flag.
constexpr uint64_t CheckEvery = 1u << 10;

int Popcount(TWheelMask m) { return std::popcount(m); }

class TRanks {
 public:
  TRanks(int nums, int block) : Nums_(nums), Block_(block) {
    for (int n = 0; n <= 64; ++n)
      for (int k = 0; k <= WheelLength; ++k) C_[n][k] = WheelBinomial(n, k);
    // Every block-set by rank, in colex order.
    Masks_.reserve(Sets());
    int idx[WheelLength];
    for (int i = 0; i < block; ++i) idx[i] = i;
    for (uint64_t r = 0; r < Sets(); ++r) {
      TWheelMask m = 0;
      for (int i = 0; i < block; ++i) m |= TWheelMask{1} << idx[i];
      Masks_.push_back(m);
      int i = 0;
      while (i + 1 < block && idx[i] + 1 == idx[i + 1]) {
        idx[i] = i;
        ++i;
      }
      ++idx[i];
    }
  }
  TWheelMask Mask(uint32_t rank) const { return Masks_[rank]; }
  // Colex rank of a Block-set.
  uint32_t Rank(TWheelMask set) const {
    uint64_t r = 0;
    int i = 0;
    while (set) {
      r += C_[std::countr_zero(set)][++i];
      set &= set - 1;
    }
    return static_cast<uint32_t>(r);
  }
  uint64_t Sets() const { return C_[Nums_][Block_]; }
  int Nums() const { return Nums_; }
  int Block() const { return Block_; }

 private:
  int Nums_, Block_;
  uint64_t C_[65][WheelLength + 1]{};
  std::vector<TWheelMask> Masks_;
};

// Calls f(subset) for every k-subset of `set`.
template <typename F>
void ForSubsets(TWheelMask set, int k, const F& f) {
  if (k == 0) {
    f(TWheelMask{0});
    return;
  }
  int e[64];
  int n = 0;
  for (TWheelMask s = set; s; s &= s - 1) e[n++] = std::countr_zero(s);
  if (k > n) return;
  int idx[WheelLength];
  for (int i = 0; i < k; ++i) idx[i] = i;
  for (;;) {
    TWheelMask m = 0;
    for (int i = 0; i < k; ++i) m |= TWheelMask{1} << e[idx[i]];
    f(m);
    int i = k - 1;
    while (i >= 0 && idx[i] == n - k + i) --i;
    if (i < 0) return;
    ++idx[i];
    for (int j = i + 1; j < k; ++j) idx[j] = idx[j - 1] + 1;
  }
}

// One worker's search state: the combinations, how often each block-set is
// covered, the uncovered ones in a list with positions for O(1) updates,
// and for every (block-1)-set the combinations holding it, so that a move
// finds the combinations that miss an uncovered set by one point without
// looking at all of them.
class TCoverState {
 public:
  explicit TCoverState(const TRanks& ranks)
      : R_(ranks), Count_(ranks.Sets(), 0), Pos_(ranks.Sets(), 0),
        Holding_(static_cast<size_t>(WheelBinomial(ranks.Nums(), ranks.Block() - 1))) {
    Uncovered_.reserve(ranks.Sets());
    for (uint32_t r = 0; r < ranks.Sets(); ++r) {
      Pos_[r] = r;
      Uncovered_.push_back(r);
    }
  }

  const std::vector<TWheelMask>& Combs() const { return Combs_; }
  bool Covered(uint32_t r) const { return Count_[r] != 0; }
  size_t Cost() const { return Uncovered_.size(); }
  uint32_t UncoveredAt(size_t i) const { return Uncovered_[i]; }
  // The combinations holding a (block-1)-set.
  const std::vector<uint32_t>& Holding(TWheelMask face) const { return Holding_[R_.Rank(face)]; }

  void Add(TWheelMask comb) {
    const auto index = static_cast<uint32_t>(Combs_.size());
    Combs_.push_back(comb);
    ForSubsets(comb, R_.Block(), [&](TWheelMask s) { Inc(R_.Rank(s)); });
    ForSubsets(comb, R_.Block() - 1, [&](TWheelMask f) { Holding_[R_.Rank(f)].push_back(index); });
  }
  void RemoveAt(size_t i) {
    ForSubsets(Combs_[i], R_.Block(), [&](TWheelMask s) { Dec(R_.Rank(s)); });
    ForSubsets(Combs_[i], R_.Block() - 1, [&](TWheelMask f) { Unlist(R_.Rank(f), static_cast<uint32_t>(i)); });
    const auto last = static_cast<uint32_t>(Combs_.size() - 1);
    if (i != last)
      ForSubsets(Combs_[last], R_.Block() - 1, [&](TWheelMask f) { Rename(R_.Rank(f), last, static_cast<uint32_t>(i)); });
    Combs_[i] = Combs_.back();
    Combs_.pop_back();
  }
  // Block-sets only this combination covers.
  int Unique(TWheelMask comb) const {
    int u = 0;
    ForSubsets(comb, R_.Block(), [&](TWheelMask s) { u += Count_[R_.Rank(s)] == 1; });
    return u;
  }
  // Cost change of replacing point x by y in combination i (x in it, y not).
  int Delta(size_t i, int x, int y) const {
    const TWheelMask base = Combs_[i] & ~(TWheelMask{1} << x);
    const TWheelMask bx = TWheelMask{1} << x, by = TWheelMask{1} << y;
    int d = 0;
    ForSubsets(base, R_.Block() - 1, [&](TWheelMask s) {
      d += Count_[R_.Rank(s | bx)] == 1;
      d -= Count_[R_.Rank(s | by)] == 0;
    });
    return d;
  }
  void Move(size_t i, int x, int y) {
    const TWheelMask base = Combs_[i] & ~(TWheelMask{1} << x);
    const TWheelMask bx = TWheelMask{1} << x, by = TWheelMask{1} << y;
    const auto index = static_cast<uint32_t>(i);
    ForSubsets(base, R_.Block() - 1, [&](TWheelMask s) {
      Dec(R_.Rank(s | bx));
      Inc(R_.Rank(s | by));
    });
    ForSubsets(base, R_.Block() - 2, [&](TWheelMask s) {
      Unlist(R_.Rank(s | bx), index);
      Holding_[R_.Rank(s | by)].push_back(index);
    });
    Combs_[i] = base | by;
  }
  void Assign(const std::vector<TWheelMask>& combs) {
    while (!Combs_.empty()) RemoveAt(Combs_.size() - 1);
    for (TWheelMask c : combs) Add(c);
  }

 private:
  void Inc(uint32_t r) {
    if (Count_[r]++ == 0) Drop(r);
  }
  void Dec(uint32_t r) {
    if (--Count_[r] == 0) {
      Pos_[r] = static_cast<uint32_t>(Uncovered_.size());
      Uncovered_.push_back(r);
    }
  }
  void Drop(uint32_t r) {
    const uint32_t p = Pos_[r];
    const uint32_t last = Uncovered_.back();
    Uncovered_[p] = last;
    Pos_[last] = p;
    Uncovered_.pop_back();
  }
  void Unlist(uint32_t face, uint32_t index) {
    std::vector<uint32_t>& list = Holding_[face];
    for (uint32_t& v : list)
      if (v == index) {
        v = list.back();
        list.pop_back();
        return;
      }
  }
  void Rename(uint32_t face, uint32_t from, uint32_t to) {
    for (uint32_t& v : Holding_[face])
      if (v == from) {
        v = to;
        return;
      }
  }

  const TRanks& R_;
  std::vector<TWheelMask> Combs_;
  std::vector<uint32_t> Count_;
  std::vector<uint32_t> Pos_;
  std::vector<uint32_t> Uncovered_;
  std::vector<std::vector<uint32_t>> Holding_;
};

// The greedy start: the first uncovered block-set (colex order) grown point
// by point, each time by the point that completes most uncovered
// block-sets (ties by the random stream).
std::vector<TWheelMask> Greedy(const TRanks& R, std::mt19937_64& rng) {
  TCoverState st(R);
  const int n = R.Nums(), t = R.Block();
  uint32_t next = 0;
  while (st.Cost() > 0) {
    while (st.Covered(next)) ++next;
    TWheelMask comb = R.Mask(next);
    while (Popcount(comb) < WheelLength) {
      int bestGain = -1, ties = 0, bestPoint = -1;
      for (int p = 0; p < n; ++p) {
        const TWheelMask bp = TWheelMask{1} << p;
        if (comb & bp) continue;
        int gain = 0;
        ForSubsets(comb, t - 1, [&](TWheelMask s) { gain += !st.Covered(R.Rank(s | bp)); });
        if (gain > bestGain) {
          bestGain = gain;
          bestPoint = p;
          ties = 1;
        } else if (gain == bestGain && std::uniform_int_distribution<int>(0, ties++)(rng) == 0) {
          bestPoint = p;
        }
      }
      comb |= TWheelMask{1} << bestPoint;
    }
    st.Add(comb);
  }
  return st.Combs();
}

// One worker: annealing at a fixed number of combinations; each time the
// cost reaches 0 the system is kept and one combination removed.
class TWorker {
 public:
  TWorker(const TRanks& ranks, uint64_t seed, int index)
      : R_(ranks), St_(ranks), Rng_(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(index) + 1),
        Cools_(index % 2 == 1), Sets_(static_cast<double>(ranks.Sets())) {
    Heat(Cools_ ? 0 : index / 2);
  }

  // Starts from a complete system without one of its combinations; a
  // worker at constant temperatures keeps its rung.
  void RestartFrom(const std::vector<TWheelMask>& complete) {
    St_.Assign(complete);
    Best_ = complete;
    Drop_ = 1;
    Remove(1);
    Heat(Cools_ ? 0 : Cycle_);
  }
  size_t Size() const { return St_.Combs().size(); }
  size_t Cost() const { return St_.Cost(); }
  const std::vector<TWheelMask>& Best() const { return Best_; }

  // Runs `moves` moves or until the target is reached or `halt` is set;
  // the clock and stop are looked at by the caller's checker.
  template <typename Checker>
  void Run(uint64_t moves, uint64_t target, const std::atomic<bool>& halt, const Checker& check) {
    for (uint64_t m = 0; m < moves; ++m) {
      if ((m & (CheckEvery - 1)) == 0) {
        check();
        if (halt.load(std::memory_order_relaxed)) return;
      }
      if (St_.Cost() == 0) {
        if (Best_.empty() || St_.Combs().size() < Best_.size()) Best_ = St_.Combs();
        if (Best_.size() <= target || St_.Combs().size() <= 1) return;
        // A quick repair: far from the smallest size, so the next step takes
        // off twice as many; a slow one halves it.
        Drop_ = SinceRemoval_ < Quick_ ? Drop_ * 2 : std::max<size_t>(1, Drop_ / 2);
        Drop_ = std::min({Drop_, St_.Combs().size() / 16 + 1, Best_.size() - target});
        Remove(Drop_);
        // The temperature that repaired stays; a cooling worker starts its
        // next anneal low.
        Heat(Cools_ ? 0 : Cycle_);
        continue;
      }
      Step();
    }
  }

 private:
  // Even workers: Metropolis at a constant temperature, held for a long
  // plateau, as in the annealing of Nurmela and Östergård at its working
  // temperature: measured on 15 numbers, block 4, a constant 0.3 repairs
  // down to 122 where cooling cycles (0.6 -> 0.15) stayed at 130, 0.25
  // freezes (129) and 0.4 never reaches 0; larger systems need colder ones
  // (20/4 at 0.3 keeps 40 sets uncovered). A plateau without a complete
  // system moves on along the ladder.
  static constexpr double Temps[] = {0.3, 0.2, 0.35, 0.25, 0.45, 0.15};
  // Odd workers: anneals cooling from these start temperatures to TMin,
  // the low one after a removal and hotter ones in turn while an anneal
  // does not reach cost 0; block 5 does better so (14/5 in 20 s: 396
  // against 405 at constant temperatures), and the workers meet anyway.
  static constexpr double Starts[] = {0.3, 0.6, 1.0};
  static constexpr double TMin = 0.03;

  void Heat(int cycle) {
    Cycle_ = cycle;
    InPlateau_ = 0;
    const double size = std::max<double>(2, static_cast<double>(St_.Combs().size()));
    if (Cools_) {
      const double start = Starts[static_cast<size_t>(cycle) % std::size(Starts)];
      Temp_ = start;
      // Longer anneals for bigger systems: about 20000 moves per combination.
      Plateau_ = std::clamp(std::max(40.0 * Sets_, 20000.0 * size), 2.0e5, 5.0e7);
      Cooling_ = std::pow(TMin / start, 1.0 / Plateau_);
      Quick_ = Plateau_ / 10;
      return;
    }
    // The rungs are for about 120 combinations; a system of b keeps
    // b·exp(-1/T) as it is, so that about as many sets stay uncovered at
    // the working temperature (20/4 near 470: 0.3 -> 0.21).
    const double rung = Temps[static_cast<size_t>(cycle) % std::size(Temps)];
    Temp_ = 1.0 / std::max(1.0, 1.0 / rung + std::log(size / 120.0));
    Cooling_ = 1;
    // About 10^5 moves per combination (a fixed-size search of 15/4 at 122
    // needs 7..17 million moves from a random start).
    Plateau_ = std::clamp(1.0e5 * size, 4.0e6, 1.0e8);
    // A repair this quick (or a jump of several this slow, ten times it)
    // sizes the next removal.
    Quick_ = std::clamp(2000.0 * size, 2.0e4, 5.0e6);
  }

  // Takes off `count` combinations one by one, each the one whose loss
  // uncovers least.
  void Remove(size_t count) {
    LastDrop_ = count;
    SinceRemoval_ = 0;
    for (size_t i = 0; i < count && St_.Combs().size() > 1; ++i) RemoveOne();
  }

  void RemoveOne() {
    const auto& combs = St_.Combs();
    int least = std::numeric_limits<int>::max();
    size_t pick = 0, ties = 0;
    for (size_t i = 0; i < combs.size(); ++i) {
      const int u = St_.Unique(combs[i]);
      if (u < least) {
        least = u;
        pick = i;
        ties = 1;
      } else if (u == least && std::uniform_int_distribution<size_t>(0, ties++)(Rng_) == 0) {
        pick = i;
      }
    }
    St_.RemoveAt(pick);
  }

  int RandomPoint(TWheelMask set) {
    int k = std::uniform_int_distribution<int>(0, Popcount(set) - 1)(Rng_);
    while (k-- > 0) set &= set - 1;
    return std::countr_zero(set);
  }

  void Step() {
    const uint32_t u = St_.UncoveredAt(std::uniform_int_distribution<size_t>(0, St_.Cost() - 1)(Rng_));
    const TWheelMask target = R_.Mask(u);
    const auto& combs = St_.Combs();
    // A combination missing the uncovered set by one point, chosen evenly:
    // each such combination holds exactly one of the set's (block-1)-subsets
    // (it cannot hold the missing point too).
    const std::vector<uint32_t>* lists[WheelLength];
    int faces = 0;
    size_t total = 0;
    for (TWheelMask rest = target; rest; rest &= rest - 1) {
      lists[faces] = &St_.Holding(target & ~(rest & (~rest + 1)));
      total += lists[faces++]->size();
    }
    size_t pick = combs.size();
    int x, y;
    if (total == 0) {
      // None: a random swap keeps the search moving.
      pick = std::uniform_int_distribution<size_t>(0, combs.size() - 1)(Rng_);
      x = RandomPoint(combs[pick]);
      const TWheelMask all = R_.Nums() == 64 ? ~TWheelMask{0} : (TWheelMask{1} << R_.Nums()) - 1;
      y = RandomPoint(all & ~combs[pick]);
    } else {
      size_t k = std::uniform_int_distribution<size_t>(0, total - 1)(Rng_);
      for (int f = 0; f < faces; ++f) {
        if (k < lists[f]->size()) {
          pick = (*lists[f])[k];
          break;
        }
        k -= lists[f]->size();
      }
      x = RandomPoint(combs[pick] & ~target);
      y = std::countr_zero(target & ~combs[pick]);
    }
    const int d = St_.Delta(pick, x, y);
    if (d <= 0 || std::uniform_real_distribution<double>(0, 1)(Rng_) < std::exp(-d / Temp_)) St_.Move(pick, x, y);
    Temp_ *= Cooling_;
    ++SinceRemoval_;
    // A jump of several that ten quick repairs' time does not mend: back to
    // the best system less one.
    if (LastDrop_ > 1 && SinceRemoval_ > 10 * Quick_ && !Best_.empty()) {
      St_.Assign(Best_);
      Drop_ = 1;
      Remove(1);
      Heat(Cools_ ? 0 : Cycle_);
      return;
    }
    if (++InPlateau_ >= Plateau_) Heat(Cycle_ + 1);
  }

  const TRanks& R_;
  TCoverState St_;
  std::mt19937_64 Rng_;
  std::vector<TWheelMask> Best_;
  size_t Drop_ = 1;      // combinations the next removal takes off
  size_t LastDrop_ = 1;  // and the last one took
  double SinceRemoval_ = 0;
  double InPlateau_ = 0;
  double Plateau_ = 4.0e6;
  double Quick_ = 2.0e4;
  bool Cools_ = false;
  double Sets_ = 0;
  int Cycle_ = 0;
  double Temp_ = Temps[0];
  double Cooling_ = 1;
};

// Unions of orbits under cyclic groups (wheel_orbits.h): one cycle or two
// of the same length and 0..3 fixed points, two seeds each, spread over the
// workers, for a quarter of the time limit and 15 s at most (the first
// progress comes after it). Measured in a minute on 2 cores against the
// plain search: 16/4 159 against 171, 17/4 188 against 226, 18/4 289
// against 292, 20/4 460 against 466. 15/4 is a gamble: 118 with one seed,
// but 130 (stuck at the orbit start) with two others, against 123..124;
// 13/4, 14/4 and 19/4 came out the same, block 5 (14/5, 16/5) within a few
// combinations, 21..25/4 as orbits far larger: so only block 4, 16 to 20.
constexpr double OrbitShare = 0.25;
constexpr double OrbitSecondsAtMost = 15;
constexpr uint64_t OrbitRepairMoves = 1u << 19;

bool OrbitsHelp(int nums, int block) { return block == 4 && nums >= 16 && nums <= 20; }

template <typename TimeUp>
std::vector<TWheelMask> OrbitStart(const TWheelGenOptions& options, int threads, const std::atomic<bool>& halt,
                                   const TimeUp& timeUp) {
  std::vector<TWheelOrbitOptions> tries;
  // Without a time limit one seed each, so that a run by rounds stays short.
  for (uint64_t s = 0; s < (options.Seconds > 0 ? 2u : 1u); ++s)
    for (int fixed = 0; fixed <= 3; ++fixed)
      for (int cycles = 1; cycles <= 2; ++cycles) {
        const int turning = options.Nums - fixed;
        if (turning % cycles != 0 || turning / cycles < 4 || turning < WheelMinNums) continue;
        TWheelOrbitOptions o;
        o.Nums = options.Nums;
        o.Block = options.Block;
        o.Fixed = fixed;
        o.Cycle = turning / cycles;
        o.Seed = options.Seed * 2 + s;
        // A run by rounds gives each repair a quarter round per round.
        o.RepairMoves = options.Rounds > 0 ? std::min(OrbitRepairMoves, options.Rounds * MovesPerRound / 4) : OrbitRepairMoves;
        tries.push_back(o);
      }
  std::vector<std::vector<TWheelMask>> found(tries.size());
  std::vector<std::atomic<bool>> late(static_cast<size_t>(threads));
  RunWorkers(threads, [&](int w) {
    auto stop = [&] {
      if (timeUp(w)) late[static_cast<size_t>(w)] = true;
      return late[static_cast<size_t>(w)] || halt.load(std::memory_order_relaxed);
    };
    for (size_t i = static_cast<size_t>(w); i < tries.size() && !stop(); i += static_cast<size_t>(threads))
      found[i] = WheelOrbitSearch(tries[i], stop);
  });
  // The smallest, the first try on a tie.
  std::vector<TWheelMask> best;
  for (auto& f : found)
    if (!f.empty() && (best.empty() || f.size() < best.size())) best = std::move(f);
  return best;
}

}  // namespace

uint64_t WheelKnownSize(int nums, int block) {
  if (nums < WheelMinNums || nums > WheelMaxNums || block < 1 || block > WheelMaxBlock) return 0;
  // One point left out of each combination: a block-set escapes only when
  // every left-out point lies in it, so block + 1 combinations.
  if (nums == 7) return static_cast<uint64_t>(block) + 1;
  // Two points left out: the left-out pairs are the edges of a graph whose
  // independent sets must stay below 8 - block points (Turán's theorem).
  if (nums == 8) {
    static const uint64_t eight[] = {0, 2, 3, 4, 7, 12};
    return eight[block];
  }
  // Proved minima: C(12,6,3) = 15 (Gordon, Patashnik and Petro, "Minimum
  // (12,6,3) covers"); C(9,6,5) = 30 and C(10,6,5) = 50 (the covering
  // numbers C(n,k,k-1) of the CRC Handbook of Combinatorial Designs).
  if (nums == 12 && block == 3) return 15;
  if (nums == 9 && block == 5) return 30;
  if (nums == 10 && block == 5) return 50;
  if (nums == 12 && block == 5) return 132;  // the Steiner system S(5,6,12)
  if (nums == 22 && block == 3) return 77;   // the Steiner system S(3,6,22)
  if (block == 1) return static_cast<uint64_t>((nums + WheelLength - 1) / WheelLength);
  return 0;
}

TWheel GenerateWheel(const TWheelGenOptions& options, const TWheelGenHooks& hooks) {
  if (options.Nums < WheelMinNums || options.Nums > WheelMaxNums) throw std::invalid_argument(Tr(WheelNumsErrorMessage));
  if (options.Block < 2 || options.Block > WheelMaxBlock) throw std::invalid_argument(Tr(WheelBlockErrorMessage));
  const auto start = TClock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(TClock::now() - start).count(); };
  const TRanks ranks(options.Nums, options.Block);
  uint64_t target = options.Target;
  if (target == 0) target = WheelKnownSize(options.Nums, options.Block);
  if (target == 0) target = SchoenheimBound(options.Nums, options.Block);

  std::atomic<bool> halt{false};
  auto check = [&](bool polls) {
    if (options.Seconds > 0 && elapsed() >= options.Seconds) halt = true;
    if (polls && hooks.Stop && hooks.Stop()) halt = true;
  };

  std::mt19937_64 rng(options.Seed);
  std::vector<TWheelMask> best = Greedy(ranks, rng);
  // A Steiner system of our table (it is the smallest), or one derived from
  // it when smaller than the greedy start: the search only improves on it.
  // Not relabelled, so every seed starts from the same one (a Steiner system
  // comes back as is); on a tie the greedy start stays, seeded as before.
  if (std::vector<TWheelMask> built = WheelConstruction(options.Nums, options.Block);
      !built.empty() && (built.size() < best.size() || built.size() <= target))
    best = std::move(built);

  const int threads = WorkerThreads(options.Threads);
  check(true);
  if (best.size() > target && !halt && OrbitsHelp(options.Nums, options.Block)) {
    std::vector<TWheelMask> orbits = OrbitStart(options, threads, halt, [&](int w) {
      check(w == 0);
      return options.Seconds > 0 && elapsed() >= std::min(options.Seconds * OrbitShare, OrbitSecondsAtMost);
    });
    if (!orbits.empty() && orbits.size() < best.size()) best = std::move(orbits);
  }

  std::vector<TWorker> workers;
  workers.reserve(static_cast<size_t>(threads));
  for (int w = 0; w < threads; ++w) workers.emplace_back(ranks, options.Seed, w);

  TWheelGenStatus status;
  status.Best = best.size();
  uint64_t rounds = 0;
  while (best.size() > target && (options.Rounds == 0 || rounds < options.Rounds)) {
    check(true);
    if (halt) break;
    for (TWorker& w : workers)
      if (w.Best().empty() || w.Size() >= best.size()) w.RestartFrom(best);
    RunWorkers(threads, [&](int w) {
      workers[static_cast<size_t>(w)].Run(MovesPerRound, target, halt, [&] { check(w == 0); });
    });
    ++rounds;
    for (const TWorker& w : workers)
      if (!w.Best().empty() && w.Best().size() < best.size()) best = w.Best();
    status.Best = best.size();
    status.Trying = best.size() - 1;
    status.Uncovered = std::numeric_limits<uint64_t>::max();
    for (const TWorker& w : workers)
      if (w.Size() == status.Trying) status.Uncovered = std::min<uint64_t>(status.Uncovered, w.Cost());
    if (status.Uncovered == std::numeric_limits<uint64_t>::max()) status.Uncovered = 0;
    status.Rounds = rounds;
    status.Seconds = elapsed();
    if (hooks.Status) hooks.Status(status);
  }

  TWheel wheel;
  wheel.Nums = options.Nums;
  wheel.Combs = best;
  // Each combination's positions ascending, the list in order: a stable form.
  std::sort(wheel.Combs.begin(), wheel.Combs.end(), WheelCombLess);
  if (CountUncovered(wheel, options.Block) != 0) throw std::logic_error("generated system is not complete");
  return wheel;
}

}  // namespace vexa
