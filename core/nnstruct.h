// The network value, its live-unit counts, the system's pseudo-random
// generator and network construction.
//
// Every program describes its network with a configuration struct C that
// holds, as static constexpr members:
//   NUMLAYERS    layers, input layer included (2 or 3 here, at most 12)
//   MAXNODES     units a layer can hold; also weights per unit and columns
//                per pattern row
//   NUMPATTERNS  rows of every pattern table
//   NUMINPUTS    live input units: MAXNODES in the lab's seven programs; an
//                experiment of one's own may have fewer inputs than its
//                widest layer, and its input rows then hold NUMINPUTS values
//   HIDDENNODES  std::array<short, 11>; entry k (1..10) is the size of hidden
//                layer k, entry 0 is unused
//   NUMOUTPUTS   live output units
//   OUTPUTACTFN  activation code of the output units
// The library is a set of templates over C, so each program gets structures
// of exactly its own dimensions and one test binary can hold every shape.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "nnunits.h"

namespace nn {

// (The activation codes of a unit, node::actfn, are those of nnunits.h.)

// Limits that keep every value a few hundred kilobytes: networks and tables
// live on the stack and are copied whole. A network of 12 layers of 64 units
// is 206 KiB; a table of MAXCELLS numbers 512 KiB.
inline constexpr int MAXUNITS = 64;
inline constexpr int MAXROWS = 32767;
inline constexpr long MAXCELLS = 131072;

// Checks every configuration must pass; instantiated by each type below.
template <class C>
constexpr bool ValidConfig() {
  static_assert(C::NUMLAYERS >= 2 && C::NUMLAYERS <= 12, "2 to 12 layers: at most ten hidden layers");
  static_assert(C::MAXNODES >= 1 && C::NUMPATTERNS >= 1);
  static_assert(C::MAXNODES <= MAXUNITS, "at most 64 units in a layer");
  static_assert(C::NUMPATTERNS <= MAXROWS, "at most 32,767 rows in a table");
  static_assert(static_cast<long>(C::NUMPATTERNS) * C::MAXNODES <= MAXCELLS,
                "a pattern table holds at most 131,072 numbers (512 KiB), rows times the widest layer");
  static_assert(C::NUMINPUTS >= 1 && C::NUMINPUTS <= C::MAXNODES, "1 to MAXNODES live input units");
  static_assert(C::NUMOUTPUTS >= 0 && C::NUMOUTPUTS <= C::MAXNODES);
  static_assert(C::HIDDENNODES.size() == 11, "entries 1..10 are hidden layers 1..10");
  for (int k = 1; k <= 10; k++)
    if (C::HIDDENNODES[k] < 0 || C::HIDDENNODES[k] > C::MAXNODES) return false;
  return true;
}

// One unit.
template <class C>
struct node {
  float state;                 // clamped input, or computed output
  float weights[C::MAXNODES];  // weights[v]: connection from unit v of the layer below
  float thresh;                // added to the weighted sum (a bias)
  short actfn;                 // ACT_NONE, ACT_LINEAR or ACT_LOGISTIC
};

// The whole network: unit[layer][index]; layer 0 is the input layer.
template <class C>
struct NNETtype {
  static_assert(ValidConfig<C>(), "hidden layer sizes must lie in 0..MAXNODES");
  node<C> unit[C::NUMLAYERS][C::MAXNODES];
};

// Live units per layer: units 0..NUMNODES[L]-1 of layer L are live, the rest
// spare. Filled once by InitNet, read by every other operation.
template <class C>
inline std::array<short, C::NUMLAYERS> NUMNODES{};

// The live units of layer L as the configuration builds them (construction
// writes the same counts into NUMNODES).
template <class C>
constexpr int ConfiguredUnits(int L) {
  return L == 0 ? C::NUMINPUTS : L == C::NUMLAYERS - 1 ? C::NUMOUTPUTS : L > 0 && L <= 10 ? C::HIDDENNODES[L] : 0;
}

// Where a loop over the live units of layer L ends: at the configuration's
// count, a number the compiler knows when the program is built (once the
// layer is known), so it can unroll and vectorize the loop; the loop leaves
// at NUMNODES<C>[L] when that is fewer. Either way the same units are
// visited in the same order.
//   for (int u = 0; u < LoopEnd<C>(L); u++) { if (u >= Live) break; ... }
template <class C>
constexpr int LoopEnd(int L) {
  // (In a network of up to 4 units a layer, MAXNODES: it measured quicker.)
  return C::MAXNODES <= 4 ? C::MAXNODES : ConfiguredUnits<C>(L);
}

// Calls F(std::integral_constant<int, L>{}) for each layer L from First to
// NUMLAYERS-1, in order: each layer a number the compiler knows.
template <class C, int First = 1, class F>
[[gnu::always_inline]] inline void EachLayer(F&& Do) {
  [&]<int... I>(std::integer_sequence<int, I...>) { (Do(std::integral_constant<int, First + I>{}), ...); }
  (std::make_integer_sequence<int, C::NUMLAYERS - First>{});
}

// ---------------------------------------------------------------------------
// The system's own generator: a 32-bit linear congruential generator. It is
// not the platform's rand(), whose sequence differs; every run of every
// program must draw the same numbers.

inline std::uint32_t RandState = 1;  // state before any seeding is 1

// The state becomes seed; its upper 16 bits become 0.
inline void srand(std::uint16_t seed) { RandState = seed; }

// Advances the state and returns its bits 16..30: 0 to 32767.
inline short rand() {
  RandState = RandState * 22695477u + 1u;  // modulo 2^32 by unsigned wrap-around
  return static_cast<short>((RandState >> 16) & 32767u);
}

// One initial value from one result r of rand(): (r mod 100) / 100, formed in
// double and stored as the nearest float, so 0.00, 0.01, ..., 0.99.
inline float Draw() { return static_cast<float>(static_cast<double>(rand() % 100) / 100.0); }

// ---------------------------------------------------------------------------
// Builds the program's starting network. Seeds the generator with Seed (the
// system's 1 unless a run asks for another), writes
// the live counts through NMND (every caller passes NUMNODES<C>), then fills
// unit by unit, layer by layer upward; each live unit above the input draws
// its threshold first, then its weights from units 0, 1, ... below: in a
// network with fewer inputs than its widest layer, as in any other, a unit
// draws one weight for each live unit of the layer below and no more (the
// weights from spare units below are 0 and draw nothing).
template <class C>
NNETtype<C> InitNet(std::array<short, C::NUMLAYERS>& NMND, std::uint16_t Seed = 1) {
  NNETtype<C> Net{};
  srand(Seed);
  NMND[0] = C::NUMINPUTS;
  for (int L = 1; L <= C::NUMLAYERS - 2; L++) NMND[L] = C::HIDDENNODES[L];
  NMND[C::NUMLAYERS - 1] = C::NUMOUTPUTS;

  for (int L = 0; L < C::NUMLAYERS; L++) {
    for (int d = 0; d < C::MAXNODES; d++) {
      node<C>& u = Net.unit[L][d];
      if (d >= NMND[L]) {  // spare unit
        u.state = -5.0f;
        u.thresh = -5.0f;
        u.actfn = ACT_NONE;
        for (int f = 0; f < C::MAXNODES; f++) u.weights[f] = 0.0f;
      } else if (L == 0) {  // live input unit
        u.state = 1.0f;
        u.actfn = ACT_NONE;
        for (int f = 0; f < C::MAXNODES; f++) u.weights[f] = 0.0f;
        u.thresh = -5.0f;
      } else {  // live unit of a hidden or the output layer
        u.state = 1.0f;
        u.actfn = (L == C::NUMLAYERS - 1) ? C::OUTPUTACTFN : ACT_LOGISTIC;
        u.thresh = Draw();
        for (int f = 0; f < C::MAXNODES; f++) u.weights[f] = (f < NMND[L - 1]) ? Draw() : 0.0f;
      }
    }
  }
  return Net;
}

}  // namespace nn
