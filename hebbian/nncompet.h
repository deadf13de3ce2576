// The competitive stage: a winner-take-all (all-or-none) layer.
#pragma once

#include <cstdio>

#include "nncurvefile.h"
#include "nnresult.h"
#include "nnstruct.h"

namespace nn {

// Clusters per layer, for layers 1 to 10 (entry 0 unused): layer 1 competes
// as one cluster, layers 2 to 10 are left as the forward pass made them.
inline constexpr short NUMCLUSTERS[11] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Makes layer l all-or-none in Clusters consecutive runs of its live nodes,
// each run of NUMNODES[l] / Clusters nodes keeping its own winner: the node
// with the greatest state gets 1.0 (a tie goes to the lowest node), the
// others of the run 0.0. The nodes left over by the division join the last
// run, so every live node competes and the whole layer ends all-or-none.
// No layer of the lab is configured with more than one cluster; the rule is
// here so that a configuration with several behaves soundly.
template <class C>
NNETtype<C> AllOrNoneClusters(const NNETtype<C>& oldn, int l, short Clusters) {
  NNETtype<C> n = oldn;
  // No cluster, or no such layer in this network: nothing is read.
  if (Clusters <= 0 || l < 1 || l >= C::NUMLAYERS) return n;
  const int Live = NUMNODES<C>[l];
  const int RunLength = Live / Clusters;
  if (RunLength == 0) return n;  // fewer nodes than clusters: no run to form
  for (int c = 0; c < Clusters; c++) {
    const int First = c * RunLength;
    const int End = (c == Clusters - 1) ? Live : First + RunLength;
    int Winner = First;
    for (int u = First; u < End; u++)
      if (n.unit[l][u].state > n.unit[l][Winner].state) Winner = u;
    for (int u = First; u < End; u++) n.unit[l][u].state = (u == Winner) ? 1.0f : 0.0f;
  }
  return n;
}

// Turns layer l of oldn into a winner-take-all layer by the cluster count of
// the table. Compares the raw states the forward pass left: a node wins with
// a zero or negative net input too. Layers without a table entry (0,
// negative, above 10) are returned unchanged, as are layers 2 to 10.
template <class C>
NNETtype<C> AllOrNoneLayerActs(const NNETtype<C>& oldn, int l) {
  const short Clusters = (l >= 1 && l <= 10) ? NUMCLUSTERS[l] : 0;
  return AllOrNoneClusters(oldn, l, Clusters);
}

// The unit of layer 1 that won the last competition: the first whose state
// is 1.0 after AllOrNoneLayerActs; -1 when none is.
template <class C>
int Winner(const NNETtype<C>& n) {
  for (int u = 0; u < NUMNODES<C>[1]; u++)
    if (n.unit[1][u].state == 1.0f) return u;
  return -1;
}

// The winners of one pass, presentation by presentation: the learning curve
// of a competitive network.
template <class C>
struct Winners {
  int unit[C::NUMPATTERNS];
};

// One line of the curve: the pass, its winners, and how many presentations
// had another winner than in the pass before (Before; the pass itself for
// pass 0, so 0 changed).
template <class C>
void WriteWinners(std::FILE* Curve, long Pass, const Winners<C>& Won, const Winners<C>& Before) {
  if (Curve == nullptr) return;
  int Changed = 0;
  for (int P = 0; P < C::NUMPATTERNS; P++) Changed += Won.unit[P] != Before.unit[P];
  WriteWinnersLine(Curve, Pass, Won.unit, C::NUMPATTERNS, Changed);
  FollowedFlush(Curve);
}

}  // namespace nn
