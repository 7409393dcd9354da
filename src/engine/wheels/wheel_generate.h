// Generation of systems with as few combinations as we can find.
//
// A start from a Steiner system of our table or a covering derived from it
// (wheel_designs.h) when that is smaller than the greedy one (each
// uncovered block-set grown into a combination by the points that cover
// most new block-sets); for block 4 from 16 to 20 numbers the smallest
// union of orbits under a few cyclic groups (wheel_orbits.h) found in a
// quarter of the time limit (15 s at most) when smaller still. Then
// simulated annealing in the manner of Nurmela and Östergård over a fixed
// number of combinations (cost: uncovered block-sets; a move swaps one
// point of a combination that misses an uncovered set by one point, found
// through an index of the combinations by their (block-1)-subsets;
// Metropolis at a constant temperature held for a plateau of about 10^5
// moves per combination, then the next rung of a ladder, scaled to the size
// of the system), and each time the cost reaches 0 the system is kept, the
// combinations whose loss uncovers least are removed and the search repairs
// the rest at the same temperature. A quick repair doubles the next removal
// (far from the smallest size), a slow one halves it, and a jump of several
// that ten quick repairs' time cannot mend goes back to the best system
// less one.
//
// Threads: one search per worker (core/parallel.h), each with its own
// random stream from the seed. They meet after every round of a fixed
// number of moves: the smallest complete system wins (lowest worker on a
// tie) and workers that lag restart from it. So the same seed, the same
// number of threads and the same number of rounds give the same system; a
// time limit or a stop ends the run inside a round and keeps the best
// complete system found so far. What comes back is always verified
// complete.
#pragma once

#include <cstdint>
#include <functional>

#include "wheels/wheel.h"

namespace vexa {

struct TWheelGenOptions {
  int Nums = 0;   // 7..45
  int Block = 0;  // 2..5
  uint64_t Seed = 1;
  double Seconds = 60;  // 0: no time limit
  int Threads = 0;      // 0: one per core
  uint64_t Rounds = 0;  // 0: no limit
  // Stop as soon as a system this small is found; 0: the best size known to
  // us (WheelKnownSize), else the Schönheim bound.
  uint64_t Target = 0;
};

struct TWheelGenStatus {
  uint64_t Best = 0;       // combinations of the best complete system so far
  uint64_t Trying = 0;     // the size being searched now (Best - 1 mostly)
  uint64_t Uncovered = 0;  // the least uncovered count at that size
  uint64_t Rounds = 0;
  double Seconds = 0;
};

struct TWheelGenHooks {
  std::function<bool()> Stop;                           // polled often; may be empty
  std::function<void(const TWheelGenStatus&)> Status;  // after every round, on the calling thread
};

// Throws std::invalid_argument with WheelNumsErrorMessage or
// WheelBlockErrorMessage on a bad N or block.
TWheel GenerateWheel(const TWheelGenOptions& options, const TWheelGenHooks& hooks = {});

// The smallest size known to be reachable for N and block t where we know
// it (Steiner systems, the trivial cases, sizes proved optimal), else 0.
uint64_t WheelKnownSize(int nums, int block);

}  // namespace vexa
