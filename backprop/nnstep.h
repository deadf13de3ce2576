// The learning step the shared run takes: one presentation and its
// backpropagation step, fused and in place. The network is changed where it
// lies (clamp, each layer, then the deltas and the update in one pass over
// each layer's weights, top down), live units only, with no copy of the
// whole network; every float it leaves is the one the value operations give
// (UpDateInputAct, UpDateLayerAct, UpDateWeightandThresh, or MomentumChanges
// and ApplyChanges), in the same order of additions and roundings.
//
// A second path does the same arithmetic in the processor's wider vectors
// (AVX2, no fused multiply-add), four units or four inputs to a register:
// each lane is one unit's own sum in its own order, each operation an IEEE
// double one, so both paths give the same bits. The run takes it where the
// processor has it and the network has a layer wide enough to fill the
// lanes; NN_BASELINE=1 in the environment keeps every run on the baseline
// path.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "nnbkprop.h"
#include "nninputs.h"
#include "nnstruct.h"

namespace nn {

enum class StepPath { Baseline, Wide };

// Which layers take the wider vectors on the wider path (as measured: the
// lanes pay only where there is work enough to fill them): a layer's sums
// where it has at least 200 weights (four units to a lane group), its
// update where each unit has at least 8 inputs and the layer at least 24
// weights (four inputs at a time). The others keep the baseline code, and
// a shape with no such layer takes the baseline path.
template <class C>
constexpr bool WideSums(int L) {
  return C::MAXNODES >= 4 && ConfiguredUnits<C>(L) * ConfiguredUnits<C>(L - 1) >= 200;
}
template <class C>
constexpr bool WideUpdate(int L) {
  return C::MAXNODES >= 4 && ConfiguredUnits<C>(L - 1) >= 8 && ConfiguredUnits<C>(L) * ConfiguredUnits<C>(L - 1) >= 24;
}
template <class C>
constexpr bool WideLayers() {
  for (int L = 1; L < C::NUMLAYERS; L++)
    if (WideSums<C>(L) || WideUpdate<C>(L)) return true;
  return false;
}

// The path this process takes: Wide where the processor has AVX2, unless
// NN_BASELINE is set (to anything but empty or 0).
inline StepPath ProcessorPath() {
  const char* Forced = std::getenv("NN_BASELINE");
  if (Forced != nullptr && *Forced != '\0' && !(Forced[0] == '0' && Forced[1] == '\0')) return StepPath::Baseline;
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? StepPath::Wide : StepPath::Baseline;
}

// The path of shape C's step in this process.
template <class C>
StepPath PathFor() {
  return WideLayers<C>() ? ProcessorPath() : StepPath::Baseline;
}

namespace step {

// ---------------------------------------------------------------------------
// The arithmetic, once, over a view of each layer. A view gives unit u's
// state, threshold, activation code and weight row (Row(u)[v]: the weight
// from unit v of the layer below), each from a pointer and a stride: the
// compiled layout's records of MAXNODES weights (Nodes), or the engine's
// flat per-layer arrays (Flat). Unit counts are plain ints: where the
// program is built with them (a compiled shape, every layer as construction
// makes it) the compiler knows them once it has inlined the call.

template <class C>
struct Nodes {  // a layer of NNETtype<C>: one node<C> record a unit
  node<C>* Unit;
  [[gnu::always_inline]] float& State(int u) const { return Unit[u].state; }
  [[gnu::always_inline]] float& Thresh(int u) const { return Unit[u].thresh; }
  [[gnu::always_inline]] short Act(int u) const { return Unit[u].actfn; }
  [[gnu::always_inline]] float* Row(int u) const { return Unit[u].weights; }
};

struct Flat {  // a layer of the engine's network: an array each, rows of Stride weights
  float* States;
  float* Threshs;
  float* Weights;
  const short* Acts;
  long Stride;
  [[gnu::always_inline]] float& State(int u) const { return States[u]; }
  [[gnu::always_inline]] float& Thresh(int u) const { return Threshs[u]; }
  [[gnu::always_inline]] short Act(int u) const { return Acts[u]; }
  [[gnu::always_inline]] float* Row(int u) const { return Weights + u * Stride; }
};

// The momentum form's changes of one layer: a threshold's (Thr) and a
// weight row's (Row), laid out as the layer's own; None where the step
// keeps no changes (the system's step).
struct None {};
template <class C>
struct NodeChanges {
  float* T;
  float (*Cs)[C::MAXNODES];
  [[gnu::always_inline]] float& Thr(int u) const { return T[u]; }
  [[gnu::always_inline]] float* Row(int u) const { return Cs[u]; }
};
struct FlatChanges {
  float* T;
  float* Cs;
  long Stride;
  [[gnu::always_inline]] float& Thr(int u) const { return T[u]; }
  [[gnu::always_inline]] float* Row(int u) const { return Cs + u * Stride; }
};

// A softmax layer's states from its net inputs: e^(a - largest) over their
// sum, in double, each rounded to float.
template <class V>
[[gnu::noinline]] void SoftmaxStates(const V& Row, int U, const float* act) {
  double Largest = act[0], Sum = 0.0;
  for (int u = 1; u < U; u++) Largest = std::fmax(Largest, static_cast<double>(act[u]));
  for (int u = 0; u < U; u++) Sum += std::exp(static_cast<double>(act[u]) - Largest);
  for (int u = 0; u < U; u++) Row.State(u) = static_cast<float>(std::exp(static_cast<double>(act[u]) - Largest) / Sum);
}

// Each unit's state from its net input act[u] by its activation code
// (nnunits.h); a softmax layer's together.
template <class V>
[[gnu::always_inline]] inline void Activate(const V& Row, int U, const float* act) {
  if (U > 0 && Row.Act(0) == ACT_SOFTMAX) return SoftmaxStates(Row, U, act);
  for (int u = 0; u < U; u++) {
    if (Row.Act(u) == ACT_LINEAR)
      Row.State(u) = act[u];
    else if (Row.Act(u) == ACT_LOGISTIC)
      Row.State(u) = static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(act[u]))));
    else if (Row.Act(u) > ACT_LOGISTIC)
      Row.State(u) = UnitState(Row.Act(u), act[u]);
  }
}

// One input's term of a unit's sum: a + s x w, formed in double, rounded
// to float.
[[gnu::always_inline]] inline float SumTerm(float a, double s, float w) {
  return static_cast<float>(static_cast<double>(a) + s * static_cast<double>(w));
}

// A layer of U units computed from the I units below, as UpDateLayerAct
// does: each unit's float accumulator (act, U floats) takes the threshold,
// then its inputs in order. The units are independent, so the order of the
// loops changes no sum: with the counts known when the program is built,
// input by input (the accumulators stay in registers); with counts known
// only at run time (BYUNIT, the engine), along the weight rows, four units
// at a time (their accumulators in registers).
template <bool BYUNIT = false, class V, class B>
[[gnu::always_inline]] inline void Sums(const V& Row, const B& Below, int U, int I, float* act,
                                        const float* Zeros = nullptr) {
  if constexpr (BYUNIT) {
    // Four units side by side, their sums independent; past the last unit,
    // rows of Zeros (I of them), whose sums are dropped.
    for (int u = 0; u < U; u += 4) {
      const float* w[4];
      float a[4];
      for (int k = 0; k < 4; k++) {
        w[k] = u + k < U ? Row.Row(u + k) : Zeros;
        a[k] = u + k < U ? Row.Thresh(u + k) : 0.0f;
      }
      for (int v = 0; v < I; v++) {
        const double s = Below.State(v);
        a[0] = SumTerm(a[0], s, w[0][v]), a[1] = SumTerm(a[1], s, w[1][v]), a[2] = SumTerm(a[2], s, w[2][v]),
        a[3] = SumTerm(a[3], s, w[3][v]);
      }
      for (int k = 0; k < 4 && u + k < U; k++) act[u + k] = a[k];
    }
  } else {
    for (int u = 0; u < U; u++) act[u] = Row.Thresh(u);
    for (int v = 0; v < I; v++) {
      const double s = Below.State(v);
      for (int u = 0; u < U; u++) act[u] = SumTerm(act[u], s, Row.Row(u)[v]);
    }
  }
  Activate(Row, U, act);
}

// The output layer's deltas from its goals Goal: goal minus state, then
// the slope (squared error); with CROSSENTROPY (of logistic or softmax
// outputs, the engine's), goal minus state itself, the slope cancelling.
template <bool CROSSENTROPY = false, class V>
[[gnu::always_inline]] inline void OutputDeltas(const V& Top, int U, const float* Goal, float* Delta) {
  for (int u = 0; u < U; u++) {
    const float e = static_cast<float>(static_cast<double>(Goal[u]) - static_cast<double>(Top.State(u)));
    if constexpr (CROSSENTROPY) {
      Delta[u] = e;
    } else {
      Delta[u] = 0.0f;
      SlopeApplied(Top.Act(u), Top.State(u), e, Delta[u]);
    }
  }
}

// The deltas and the update of a layer of U units over I below and, where
// GATHER (a layer above the first), the error each unit below receives,
// gathered through each weight just before it changes (so through the
// weights as they stood before the step, taken from the units above in
// order, as GetDerivs adds them). Delta holds the layer's deltas on entry
// and, where GATHER, the layer below's on return; Err is room for I floats.
template <bool GATHER, class V, class B, class Ch>
[[gnu::always_inline]] inline void LearnRows(const V& Row, const B& Below, int U, int I, float* Delta, double Rate,
                                             double Momentum, const Ch& Changes, float* Err) {
  constexpr bool WithMomentum = !std::is_same_v<Ch, None>;
  if constexpr (GATHER)
    for (int v = 0; v < I; v++) Err[v] = 0.0f;
  for (int u = 0; u < U; u++) {
    float* const w = Row.Row(u);
    const double d = Delta[u];
    if constexpr (WithMomentum) {
      const float t = static_cast<float>(d * Rate + Momentum * static_cast<double>(Changes.Thr(u)));
      Changes.Thr(u) = t;
      Row.Thresh(u) = static_cast<float>(static_cast<double>(Row.Thresh(u)) + static_cast<double>(t));
    } else {
      Row.Thresh(u) = static_cast<float>(static_cast<double>(Row.Thresh(u)) + d * Rate);
    }
    for (int v = 0; v < I; v++) {
      const double wv = w[v];
      if constexpr (GATHER) Err[v] = static_cast<float>(static_cast<double>(Err[v]) + d * wv);
      const float WeightError = static_cast<float>(d * static_cast<double>(Below.State(v)));
      if constexpr (WithMomentum) {
        float* const c = Changes.Row(u);
        const float cv =
            static_cast<float>(static_cast<double>(WeightError) * Rate + Momentum * static_cast<double>(c[v]));
        c[v] = cv;
        w[v] = static_cast<float>(wv + static_cast<double>(cv));
      } else {
        w[v] = static_cast<float>(wv + static_cast<double>(WeightError) * Rate);
      }
    }
  }
  if constexpr (GATHER)
    for (int v = 0; v < I; v++) {
      Delta[v] = 0.0f;  // a unit with no activation function has none
      SlopeApplied(Below.Act(v), Below.State(v), Err[v], Delta[v]);
    }
}

// ---------------------------------------------------------------------------
// The wider path: the same arithmetic, four lanes at a time. Every lane is
// an IEEE double operation of its own (products and sums formed in double
// from the stored floats, each rounded to float where the scalar code
// rounds), so the lanes give the scalar code's bits.

// a + s x w, rounded to float, in each of four lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128 Term(__m128 a, __m128 w, __m256d s) {
  return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(a), _mm256_mul_pd(s, _mm256_cvtps_pd(w))));
}

// Room the wider sums work in, for a layer of up to U units over up to I
// below: S, I doubles (the states below); Zeros, I zeros; W, U + 3 rows;
// Acc, (U + 3) / 4 lane groups; act, U + 3 floats.
struct WideRoom {
  double* S;
  const float* Zeros;
  const float** W;
  __m128* Acc;
  float* act;
};

// Sums as it computes them, four units to a lane group: each lane one
// unit, adding its inputs in order, the groups side by side (weight rows
// read four inputs at a time and transposed). Lanes past the last unit
// read a row of zeros and are dropped.
template <class V, class B>
[[gnu::target("avx2"), gnu::always_inline]] inline void SumsWide(const V& Row, const B& Below, int U, int I,
                                                                 const WideRoom& Room) {
  double* const S = Room.S;
  const float** const W = Room.W;
  __m128* const Acc = Room.Acc;
  const int Groups = (U + 3) / 4;
  for (int v = 0; v < I; v++) S[v] = Below.State(v);
  for (int g = 0; g < Groups; g++) {
    float t[4];
    for (int k = 0; k < 4; k++) {
      const int u = 4 * g + k;
      W[4 * g + k] = u < U ? Row.Row(u) : Room.Zeros;
      t[k] = u < U ? Row.Thresh(u) : 0.0f;
    }
    Acc[g] = _mm_loadu_ps(t);
  }
  const int InFours = I - I % 4;  // inputs in fours, then one at a time
  for (int v = 0; v < InFours; v += 4) {
    const __m256d S0 = _mm256_set1_pd(S[v]), S1 = _mm256_set1_pd(S[v + 1]), S2 = _mm256_set1_pd(S[v + 2]),
                  S3 = _mm256_set1_pd(S[v + 3]);
    for (int g = 0; g < Groups; g++) {
      __m128 r0 = _mm_loadu_ps(W[4 * g] + v), r1 = _mm_loadu_ps(W[4 * g + 1] + v), r2 = _mm_loadu_ps(W[4 * g + 2] + v),
             r3 = _mm_loadu_ps(W[4 * g + 3] + v);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      Acc[g] = Term(Term(Term(Term(Acc[g], r0, S0), r1, S1), r2, S2), r3, S3);
    }
  }
  for (int v = InFours; v < I; v++) {
    const __m256d Sv = _mm256_set1_pd(S[v]);
    for (int g = 0; g < Groups; g++)
      Acc[g] = Term(Acc[g], _mm_setr_ps(W[4 * g][v], W[4 * g + 1][v], W[4 * g + 2][v], W[4 * g + 3][v]), Sv);
  }
  for (int g = 0; g < Groups; g++) _mm_storeu_ps(Room.act + 4 * g, Acc[g]);
  Activate(Row, U, Room.act);
}

// LearnRows's arithmetic, four inputs at a time along each weight row; S
// is room for I doubles, Err for I floats.
template <bool GATHER, class V, class B, class Ch>
[[gnu::target("avx2"), gnu::always_inline]] inline void LearnRowsWide(const V& Row, const B& Below, int U, int I,
                                                                      float* Delta, double Rate, double Momentum,
                                                                      const Ch& Changes, double* S, float* Err) {
  constexpr bool WithMomentum = !std::is_same_v<Ch, None>;
  for (int v = 0; v < I; v++) S[v] = Below.State(v);
  if constexpr (GATHER)
    for (int v = 0; v < I; v++) Err[v] = 0.0f;
  const __m256d R = _mm256_set1_pd(Rate), M = _mm256_set1_pd(Momentum);
  const int InFours = I - I % 4;
  for (int u = 0; u < U; u++) {
    const double d = Delta[u];
    const __m256d D = _mm256_set1_pd(d);
    float* const w = Row.Row(u);
    if constexpr (WithMomentum) {
      const float t = static_cast<float>(d * Rate + Momentum * static_cast<double>(Changes.Thr(u)));
      Changes.Thr(u) = t;
      Row.Thresh(u) = static_cast<float>(static_cast<double>(Row.Thresh(u)) + static_cast<double>(t));
    } else {
      Row.Thresh(u) = static_cast<float>(static_cast<double>(Row.Thresh(u)) + d * Rate);
    }
    for (int v = 0; v < InFours; v += 4) {
      const __m256d Wd = _mm256_cvtps_pd(_mm_loadu_ps(w + v));
      if constexpr (GATHER)
        _mm_storeu_ps(Err + v,
                      _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(Err + v)), _mm256_mul_pd(D, Wd))));
      const __m256d WeightError = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(D, _mm256_loadu_pd(S + v))));
      if constexpr (WithMomentum) {
        float* const c = Changes.Row(u);
        const __m128 Change = _mm256_cvtpd_ps(
            _mm256_add_pd(_mm256_mul_pd(WeightError, R), _mm256_mul_pd(M, _mm256_cvtps_pd(_mm_loadu_ps(c + v)))));
        _mm_storeu_ps(c + v, Change);
        _mm_storeu_ps(w + v, _mm256_cvtpd_ps(_mm256_add_pd(Wd, _mm256_cvtps_pd(Change))));
      } else {
        _mm_storeu_ps(w + v, _mm256_cvtpd_ps(_mm256_add_pd(Wd, _mm256_mul_pd(WeightError, R))));
      }
    }
    for (int v = InFours; v < I; v++) {
      const double wv = w[v];
      if constexpr (GATHER) Err[v] = static_cast<float>(static_cast<double>(Err[v]) + d * wv);
      const float WeightError = static_cast<float>(d * S[v]);
      if constexpr (WithMomentum) {
        float* const c = Changes.Row(u);
        const float cv =
            static_cast<float>(static_cast<double>(WeightError) * Rate + Momentum * static_cast<double>(c[v]));
        c[v] = cv;
        w[v] = static_cast<float>(wv + static_cast<double>(cv));
      } else {
        w[v] = static_cast<float>(wv + static_cast<double>(WeightError) * Rate);
      }
    }
  }
  if constexpr (GATHER)
    for (int v = 0; v < I; v++) {
      Delta[v] = 0.0f;
      SlopeApplied(Below.Act(v), Below.State(v), Err[v], Delta[v]);
    }
}

// ---------------------------------------------------------------------------
// The compiled programs' step: each layer a number the compiler knows, the
// views made of NNETtype<C>'s records, the room on the stack.

// Units of layer L: the configuration's count, known when the program is
// built (KNOWN: every layer holds what construction makes), or NUMNODES.
template <class C, bool KNOWN>
[[gnu::always_inline]] inline int Units(int L) {
  return KNOWN ? ConfiguredUnits<C>(L) : NUMNODES<C>[L];
}

// The momentum form's changes (CHANGEtype<C>), or none (the system's step).
template <class C>
struct NoChanges {};

template <class C, int L, class Ch>
[[gnu::always_inline]] inline auto ChangesOfLayer(Ch& Changes) {
  if constexpr (std::is_same_v<Ch, NoChanges<C>>)
    return None{};
  else
    return NodeChanges<C>{Changes.t[L], Changes.c[L]};
}

template <class C, bool KNOWN, int L>
[[gnu::always_inline]] inline void Layer(NNETtype<C>& Net) {
  float act[C::MAXNODES];
  Sums(Nodes<C>{Net.unit[L]}, Nodes<C>{Net.unit[L - 1]}, Units<C, KNOWN>(L), Units<C, KNOWN>(L - 1), act);
}

// Clamp row Row of In, then every layer upward.
template <class C, bool KNOWN, int ROWS>
[[gnu::always_inline]] inline void Forward(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row) {
  for (int j = 0; j < C::NUMINPUTS; j++) Net.unit[0][j].state = In.p[Row][j];
  EachLayer<C>([&](auto L) [[gnu::always_inline]] { Layer<C, KNOWN, decltype(L)::value>(Net); });
}

template <class C, bool KNOWN, int L, class Ch>
[[gnu::always_inline]] inline void LearnLayer(NNETtype<C>& Net, float (&Delta)[C::MAXNODES], double Rate,
                                              double Momentum, Ch& Changes) {
  float Err[C::MAXNODES];
  LearnRows<(L > 1)>(Nodes<C>{Net.unit[L]}, Nodes<C>{Net.unit[L - 1]}, Units<C, KNOWN>(L), Units<C, KNOWN>(L - 1),
                     Delta, Rate, Momentum, ChangesOfLayer<C, L>(Changes), Err);
}

// The output layer's deltas from goal row Row, then every layer's update,
// top down.
template <class C, bool KNOWN, class Ch>
[[gnu::always_inline]] inline void Learn(NNETtype<C>& Net, const PATTERNtype<C>& Goals, short Row, float Rate,
                                         double Momentum, Ch& Changes) {
  float Delta[C::MAXNODES];
  constexpr int Top = C::NUMLAYERS - 1;
  OutputDeltas(Nodes<C>{Net.unit[Top]}, Units<C, KNOWN>(Top), Goals.p[Row], Delta);
  EachLayer<C>([&](auto Up) [[gnu::always_inline]] {
    LearnLayer<C, KNOWN, C::NUMLAYERS - decltype(Up)::value>(Net, Delta, Rate, Momentum, Changes);
  });
}

template <class C, bool KNOWN, int L>
[[gnu::target("avx2"), gnu::always_inline]] inline void LayerWide(NNETtype<C>& Net) {
  static constexpr float Zeros[C::MAXNODES] = {};
  constexpr int MAXGROUPS = (C::MAXNODES + 3) / 4;
  double S[C::MAXNODES];
  __m128 Acc[MAXGROUPS];
  const float* W[4 * MAXGROUPS];
  float act[4 * MAXGROUPS];
  SumsWide(Nodes<C>{Net.unit[L]}, Nodes<C>{Net.unit[L - 1]}, Units<C, KNOWN>(L), Units<C, KNOWN>(L - 1),
           WideRoom{S, Zeros, W, Acc, act});
}

template <class C, bool KNOWN, int L = 1>
[[gnu::target("avx2"), gnu::always_inline]] inline void LayersWide(NNETtype<C>& Net) {
  if constexpr (WideSums<C>(L))
    LayerWide<C, KNOWN, L>(Net);
  else
    Layer<C, KNOWN, L>(Net);
  if constexpr (L + 1 < C::NUMLAYERS) LayersWide<C, KNOWN, L + 1>(Net);
}

template <class C, bool KNOWN, int L, class Ch>
[[gnu::target("avx2"), gnu::always_inline]] inline void LearnLayerWide(NNETtype<C>& Net, float (&Delta)[C::MAXNODES],
                                                                       double Rate, double Momentum, Ch& Changes) {
  double S[C::MAXNODES];
  float Err[C::MAXNODES];
  LearnRowsWide<(L > 1)>(Nodes<C>{Net.unit[L]}, Nodes<C>{Net.unit[L - 1]}, Units<C, KNOWN>(L), Units<C, KNOWN>(L - 1),
                         Delta, Rate, Momentum, ChangesOfLayer<C, L>(Changes), S, Err);
}

template <class C, bool KNOWN, class Ch, int L = C::NUMLAYERS - 1>
[[gnu::target("avx2"), gnu::always_inline]] inline void LearnLayersWide(NNETtype<C>& Net, float (&Delta)[C::MAXNODES],
                                                                        double Rate, double Momentum, Ch& Changes) {
  if constexpr (WideUpdate<C>(L))
    LearnLayerWide<C, KNOWN, L>(Net, Delta, Rate, Momentum, Changes);
  else
    LearnLayer<C, KNOWN, L>(Net, Delta, Rate, Momentum, Changes);
  if constexpr (L > 1) LearnLayersWide<C, KNOWN, Ch, L - 1>(Net, Delta, Rate, Momentum, Changes);
}

// The step on each path, out of line, the wider one compiled for AVX2:
// the forward pass, Show(the network), the deltas and the update. (GCC's
// basic-block vectorizer, which drops roundings of these sums, is off for
// the whole build: see CMakeLists.txt.)
template <class C, bool KNOWN, class F, class Ch>
[[gnu::noinline]] void StepBaseline(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals, short Row,
                                    float Rate, F& Show, double Momentum, Ch& Changes) {
  Forward<C, KNOWN>(Net, In, Row);
  Show(static_cast<const NNETtype<C>&>(Net));
  Learn<C, KNOWN>(Net, Goals, Row, Rate, Momentum, Changes);
}
template <class C, bool KNOWN, class F, class Ch>
[[gnu::target("avx2"), gnu::noinline]] void StepWide(NNETtype<C>& Net, const PATTERNtype<C>& In,
                                                     const PATTERNtype<C>& Goals, short Row, float Rate, F& Show,
                                                     double Momentum, Ch& Changes) {
  for (int j = 0; j < C::NUMINPUTS; j++) Net.unit[0][j].state = In.p[Row][j];
  LayersWide<C, KNOWN>(Net);
  Show(static_cast<const NNETtype<C>&>(Net));
  float Delta[C::MAXNODES];
  constexpr int Top = C::NUMLAYERS - 1;
  OutputDeltas(Nodes<C>{Net.unit[Top]}, Units<C, KNOWN>(Top), Goals.p[Row], Delta);
  LearnLayersWide<C, KNOWN, Ch>(Net, Delta, Rate, Momentum, Changes);
}
// The forward pass alone on each path (a test pass; the benchmarks' parts).
template <class C, bool KNOWN, int ROWS>
[[gnu::noinline]] void ForwardBaseline(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row) {
  Forward<C, KNOWN>(Net, In, Row);
}
template <class C, bool KNOWN, int ROWS>
[[gnu::target("avx2"), gnu::noinline]] void ForwardWide(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row) {
  for (int j = 0; j < C::NUMINPUTS; j++) Net.unit[0][j].state = In.p[Row][j];
  LayersWide<C, KNOWN>(Net);
}

template <class C, bool KNOWN, class F, class Ch>
[[gnu::always_inline]] inline void Present(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals,
                                           short Row, float Rate, StepPath Path, F& Show, double Momentum,
                                           Ch& Changes) {
  if (WideLayers<C>() && Path == StepPath::Wide)
    StepWide<C, KNOWN>(Net, In, Goals, Row, Rate, Show, Momentum, Changes);
  else
    StepBaseline<C, KNOWN>(Net, In, Goals, Row, Rate, Show, Momentum, Changes);
}

// Whether every layer holds the units construction makes.
template <class C>
[[gnu::always_inline]] inline bool AsConfigured() {
  for (int L = 0; L < C::NUMLAYERS; L++)
    if (NUMNODES<C>[L] != ConfiguredUnits<C>(L)) return false;
  return true;
}

template <class C, class F, class Ch>
[[gnu::always_inline]] inline void Step(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals,
                                        short Row, float Rate, StepPath Path, F&& Show, double Momentum, Ch& Changes) {
  if (AsConfigured<C>())
    Present<C, true>(Net, In, Goals, Row, Rate, Path, Show, Momentum, Changes);
  else
    Present<C, false>(Net, In, Goals, Row, Rate, Path, Show, Momentum, Changes);
}

template <class C, bool KNOWN, int ROWS>
[[gnu::always_inline]] inline void ForwardOn(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row,
                                             StepPath Path) {
  if (WideLayers<C>() && Path == StepPath::Wide)
    ForwardWide<C, KNOWN>(Net, In, Row);
  else
    ForwardBaseline<C, KNOWN>(Net, In, Row);
}

}  // namespace step

// One presentation of row Row of In and the system's learning step, in
// Net: clamp, every layer, then Show(Net) (the states after the forward
// pass, the weights before the step), then every live weight and
// threshold moves by Rate x delta (x the sending state).
template <class C, class F>
[[gnu::always_inline]] inline void PresentAndStep(NNETtype<C>& Net, const PATTERNtype<C>& In,
                                                  const PATTERNtype<C>& Goals, short Row, float Rate, StepPath Path,
                                                  F&& Show) {
  step::NoChanges<C> None;
  step::Step(Net, In, Goals, Row, Rate, Path, Show, 0.0, None);
}

// Row Row of In presented to Net in place, with no learning: clamp, then
// every layer (as UpDateInputAct and UpDateLayerAct give them).
template <class C, int ROWS>
[[gnu::always_inline]] inline void PresentInPlace(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row,
                                                  StepPath Path) {
  if (step::AsConfigured<C>())
    step::ForwardOn<C, true>(Net, In, Row, Path);
  else
    step::ForwardOn<C, false>(Net, In, Row, Path);
}

// The same with momentum: Changes holds the step before's changes on entry
// and this step's on return (the changes of spare units are left as they
// are: 0 in a run).
template <class C, class F>
[[gnu::always_inline]] inline void PresentAndStepWithMomentum(NNETtype<C>& Net, const PATTERNtype<C>& In,
                                                              const PATTERNtype<C>& Goals, short Row, float Rate,
                                                              StepPath Path, F&& Show, double Momentum,
                                                              CHANGEtype<C>& Changes) {
  step::Step(Net, In, Goals, Row, Rate, Path, Show, Momentum, Changes);
}

}  // namespace nn
