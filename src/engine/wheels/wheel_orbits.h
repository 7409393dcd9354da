// Systems that are unions of orbits under a cyclic group: the positions
// 0..m-1 turn by one (Z_m), the last N - m stay fixed (m = N: Z_N; m = N - 1:
// Z_{N-1} + a fixed point, ...). A combination stands for its whole orbit,
// and so does a block-set, so the search works on far fewer objects (15
// numbers, block 4: 91 block-set orbits instead of 1365 sets) and many of
// the record coverings are of this kind. The search anneals a fixed number
// of orbits (cost: block-set orbits no chosen orbit covers; a move swaps one
// point of a turned combination that misses an uncovered block-set by one
// point), and each time everything is covered it keeps the system and drops
// the orbit that alone covers least, until a repair fails within its moves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "wheels/wheel.h"

namespace vexa {

struct TWheelOrbitOptions {
  int Nums = 0;   // 7..45
  int Block = 0;  // 2..5
  int Fixed = 0;  // points the group leaves fixed, 0..Nums - 7
  // The turning points go round in cycles of this length (0: one cycle of
  // all of them); it divides Nums - Fixed.
  int Cycle = 0;
  uint64_t Seed = 1;
  // Moves allowed to repair after each removal (and to find the first cover).
  uint64_t RepairMoves = 1u << 20;
};

// The smallest complete system found (combinations ascending as
// WheelCombLess orders them), empty when none; a repeat with the same
// options gives the same system unless `stop` (polled every few thousand
// moves) ends it earlier.
std::vector<TWheelMask> WheelOrbitSearch(const TWheelOrbitOptions& options, const std::function<bool()>& stop = {});

}  // namespace vexa
