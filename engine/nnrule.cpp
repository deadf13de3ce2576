// The engine's learning rules (nnrule.h).
#include "nnrule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nn::engine {

namespace {

using Blocks = std::vector<std::vector<std::vector<float>>>;

// Fn(Parameter, Gradient, IsWeight, State index) for every threshold and
// weight of Net, with G's sums beside them: layer by layer upward, each
// layer's thresholds, then its weights row by row.
template <class F>
void EachParameter(Network& Net, const Gradient& G, F&& Fn) {
  // Starts at 1 because the input layer has nothing to learn. Fn gets the parameter by reference
  // and changes it in place.
  for (int k = 1; k <= Net.Top(); k++) {
    Layer& L = Net.L[k];
    for (int u = 0; u < L.Units; u++) Fn(L.Thresh[u], G.T[k][u], false, k, static_cast<std::size_t>(u));
    for (std::size_t i = 0; i < L.Weights.size(); i++) Fn(L.Weights[i], G.W[k][i], true, k, i);
  }
}

// Finds a parameter's state from the indices EachParameter passes: i is the unit for a threshold,
// and unit x Inputs + input for a weight.
float& At(Changes& C, bool IsWeight, int k, std::size_t i) { return IsWeight ? C.C[k][i] : C.T[k][i]; }

// Keeps the arrays and zeroes them, ready for the next batch. Count must go back to 0 with the
// sums, as the averages divide by it.
void Clear(Gradient& G) {
  for (auto& T : G.T) std::fill(T.begin(), T.end(), 0.0);
  for (auto& W : G.W) std::fill(W.begin(), W.end(), 0.0);
  G.Count = 0;
}

Changes Filled(const Network& Net, float Value) {
  Changes C = NoChangesYet(Net);
  for (auto& T : C.T) std::fill(T.begin(), T.end(), Value);
  for (auto& W : C.C) std::fill(W.begin(), W.end(), Value);
  return C;
}

// A saved network's block of Kind, laid into Into; false where it has none.
bool Take(const NetFile& Saved, const std::string& Kind, const Network& Net, Changes& Into) {
  // The Changes block serves only for the kind "changes", and a block of that kind among States
  // takes its place. Where nothing matches, Into is left as it was.
  const Blocks* From = Kind == "changes" && !Saved.Changes.empty() ? &Saved.Changes : nullptr;
  for (const auto& [Had, B] : Saved.States)
    if (Had == Kind) From = &B;
  if (From == nullptr) return false;
  for (int k = 1; k <= Net.Top(); k++)
    for (int u = 0; u < Net.L[k].Units; u++) {
      // Saved blocks begin with layer 1 at index 0, hence k - 1. A row holds the unit's threshold
      // and then its weights, so for a unit of 4 inputs it has 5 numbers. The block must have
      // Net's shape, since the sizes are not compared here.
      const std::vector<float>& Row = (*From)[k - 1][u];
      const int I = Net.L[k].Inputs;
      Into.T[k][u] = Row[0];
      std::copy(Row.begin() + 1, Row.begin() + 1 + I, Into.C[k].begin() + static_cast<long>(u) * I);
    }
  return true;
}

std::string Number(double Value) { return ShortestNumber(Value, false); }

std::string DecayTold(double Decay) { return Decay > 0.0 ? ", decay " + Number(Decay) : ""; }

std::string BatchTold(long Batch) {
  return Batch == 1   ? "an update each presentation"
         : Batch == 0 ? "an update each pass, from its gradients averaged"
                      : "an update every " + std::to_string(Batch) + " presentations, from their gradients averaged";
}

// The system's step, per presentation or per batch.
class Sgd : public Rule {
 public:
  Sgd(const RunSettings& S, const Network& Net)
      : Rate(static_cast<float>(S.Rate)),
        Momentum(S.Momentum),
        Decay(S.Decay),
        Batch(S.Batch),
        Keeps(S.Momentum > 0.0),
        Plain(PlainStep(S)),
        Ch(NoChangesYet(Net)) {
    // An update each presentation goes through the network's own step and needs no sums, so the
    // gradient gets its arrays only for batches.
    if (Batch != 1) G = NoGradient(Net);
  }

  // With Batch 4 and a pass of 10 presentations, updates come after the 4th and the 8th, and
  // EndOfPass makes one from the last 2. With Batch 0 the count, at least 1 by the time it is
  // compared, never matches, so the whole pass waits for EndOfPass. Path matters only to the step
  // of Batch 1.
  void Presented(Network& Net, const float* Goal, StepPath Path) override {
    if (Batch != 1) {
      AddGradient(Net, Goal, G);
      if (G.Count == Batch) Update(Net);
      return;
    }
    if (Keeps)
      LearnWithMomentum(Net, Goal, Rate, Momentum, Ch, Path);
    else
      Learn(Net, Goal, Rate, Path);
    Updates++;
    if (Decay > 0.0) Shrink(Net);
  }

  // A batch cut short by the end of the pass is averaged over the presentations it has, so nothing
  // carries over into the next pass.
  void EndOfPass(Network& Net) override {
    if (Batch != 1 && G.Count > 0) Update(Net);
  }

  // The copy has its own changes and gradient sums, so the clone and this rule go on independently
  // from the same point.
  std::unique_ptr<Rule> Clone() const override { return std::make_unique<Sgd>(*this); }
  std::string Told() const override {
    if (Plain) return "";
    return "rule: sgd (rate " + ShortestNumber(Rate, true) + (Keeps ? ", momentum " + Number(Momentum) : "") + "), " +
           BatchTold(Batch) + DecayTold(Decay);
  }

  // The pointers lead to the rule's own arrays: they last as long as the rule does, and show the
  // values of its latest update.
  std::vector<std::pair<const char*, const Changes*>> State() const override {
    if (Keeps) return {{"changes", &Ch}};
    return {};
  }

  // State saved by another rule is ignored, and this one then goes on from its fresh changes of 0.
  void Restore(const NetFile& Saved, const Network& Net) override {
    if (Saved.Rule != "sgd") return;
    Take(Saved, "changes", Net, Ch);
    Updates = Saved.Updates;
  }

 private:
  // The step formed from the batch's average, as the step forms it from
  // one presentation; then the decay.
  void Update(Network& Net) {
    // The sums are of delta x state, which already point downhill, so the step is added. A sum of
    // 2 over 4 presentations gives Down = 0.5; at rate 0.25 that is a change of 0.125, and with
    // momentum 0.9 and a last change of 0.1 it is 0.125 + 0.09 = 0.215.
    const double n = static_cast<double>(G.Count), R = Rate;
    EachParameter(Net, G, [&](float& p, double g, bool IsWeight, int k, std::size_t i) {
      const double Down = g / n;
      if (Keeps) {
        float& c = At(Ch, IsWeight, k, i);
        // The change is rounded to float before it is added, so the parameter moves by exactly the
        // value kept for the next update.
        c = static_cast<float>(Down * R + Momentum * static_cast<double>(c));
        p = static_cast<float>(static_cast<double>(p) + static_cast<double>(c));
      } else {
        p = static_cast<float>(static_cast<double>(p) + Down * R);
      }
    });
    Clear(G);
    Updates++;
    if (Decay > 0.0) Shrink(Net);
  }

  // Every weight (not the thresholds) moved by -rate x D x itself, after
  // the update.
  void Shrink(Network& Net) const {
    // At rate 0.25 and decay 0.01, RD is 0.0025 and a weight of 2 becomes 1.995. It runs once an
    // update, whatever the batch's size, so smaller batches decay the weights more often in a
    // pass.
    const double RD = static_cast<double>(Rate) * Decay;
    for (int k = 1; k <= Net.Top(); k++)
      for (float& w : Net.L[k].Weights) w = static_cast<float>(static_cast<double>(w) - RD * static_cast<double>(w));
  }

  float Rate;
  double Momentum, Decay;
  long Batch;
  bool Keeps, Plain;
  Changes Ch;
  Gradient G;
};

// The slope of a parameter: the gradient of the error (-g, g the sum of
// delta x state), plus D x w for a weight.
double SlopeOf(double g, float p, bool IsWeight, double Decay) {
  // The sign turns here: the sums point downhill and a slope points uphill, so rules that use it
  // subtract. With g = 0.5, a weight of 2 and decay 0.01, the slope is -0.5 + 0.02 = -0.48.
  return -g + (IsWeight ? Decay * static_cast<double>(p) : 0.0);
}

// A slope of 0 gives 0, so such a parameter stays where it is instead of taking a full step.
double Sign(double x) { return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0; }

// iRprop-: each parameter's own step size, from the signs of its slopes.
class Rprop : public Rule {
 public:
  static constexpr double START = 0.1, GROW = 1.2, SHRINK = 0.5, LEAST = 1e-6, MOST = 50.0;
  Rprop(const RunSettings& S, const Network& Net)
      : Decay(S.Decay), G(NoGradient(Net)), Steps(Filled(Net, static_cast<float>(START))), Slopes(NoChangesYet(Net)) {}

  // Only gathers; the weights stay fixed for the whole pass, so every presentation's gradient is
  // taken at the same point. The path goes unused, as none of the network's own steps is run.
  void Presented(Network& Net, const float* Goal, StepPath) override { AddGradient(Net, Goal, G); }

  // The sums are not averaged: a move takes just the slope's sign, and its size comes from Steps.
  // Decay is added once to the whole pass's sum, so its share weighs less as the rows grow in
  // number.
  void EndOfPass(Network& Net) override {
    if (G.Count == 0) return;
    EachParameter(Net, G, [&](float& p, double g, bool IsWeight, int k, std::size_t i) {
      const double S = SlopeOf(g, p, IsWeight, Decay);
      float& Step = At(Steps, IsWeight, k, i);
      float& Before = At(Slopes, IsWeight, k, i);
      // Positive where the slope kept its sign since the last pass, negative where it turned, and
      // 0 on the first pass or just after a turn, when the step is used at its present size.
      const double Turn = static_cast<double>(Before) * S;
      if (Turn < 0.0) {  // the slope changed sign: a smaller step, and no move this pass
        Step = static_cast<float>(std::max(static_cast<double>(Step) * SHRINK, LEAST));
        // Forgetting the slope makes the next pass's product 0, so that pass moves by the reduced
        // step and neither shrinks nor grows it. The return leaves this one parameter, not the
        // pass.
        Before = 0.0f;
        return;
      }
      // From 0.1, a pass with the same sign steps 0.12. If the sign then turns, the step is halved
      // to 0.06 with no move, and the pass after moves by 0.06.
      if (Turn > 0.0) Step = static_cast<float>(std::min(static_cast<double>(Step) * GROW, MOST));
      p = static_cast<float>(static_cast<double>(p) - Sign(S) * static_cast<double>(Step));
      Before = static_cast<float>(S);
    });
    Clear(G);
    Updates++;
  }

  std::unique_ptr<Rule> Clone() const override { return std::make_unique<Rprop>(*this); }
  std::string Told() const override {
    return "rule: rprop (iRprop-: steps 0.1, x1.2 / x0.5, 1e-6..50), an update each pass" + DecayTold(Decay);
  }

  std::vector<std::pair<const char*, const Changes*>> State() const override {
    return {{"steps", &Steps}, {"slopes", &Slopes}};
  }

  // Both blocks belong together: without the slopes, the first pass after a restart could neither
  // grow nor shrink a step.
  void Restore(const NetFile& Saved, const Network& Net) override {
    if (Saved.Rule != "rprop") return;
    Take(Saved, "steps", Net, Steps);
    Take(Saved, "slopes", Net, Slopes);
    Updates = Saved.Updates;
  }

 private:
  double Decay;
  Gradient G;
  Changes Steps, Slopes;
};

// Quickprop: a parabola through each parameter's last two slopes, its step
// at most 1.75 times the one before; by the rate from a step of 0.
class Quickprop : public Rule {
 public:
  static constexpr double GROWTH = 1.75;
  Quickprop(const RunSettings& S, const Network& Net)
      : Rate(static_cast<float>(S.Rate)),
        Decay(S.Decay),
        G(NoGradient(Net)),
        Steps(NoChangesYet(Net)),
        Slopes(NoChangesYet(Net)) {}

  void Presented(Network& Net, const float* Goal, StepPath) override { AddGradient(Net, Goal, G); }

  void EndOfPass(Network& Net) override {
    if (G.Count == 0) return;
    // The parabola's step, Last x S / (Sp - S), comes to GROWTH times Last where S = Shrink x Sp,
    // with Shrink = 1.75 / 2.75, about 0.636. Comparing the slopes thus applies the limit before
    // any division. The slopes are sums over the pass, so the rate acts on the sum and not on an
    // average.
    const double Eps = Rate, Shrink = GROWTH / (1.0 + GROWTH);
    EachParameter(Net, G, [&](float& p, double g, bool IsWeight, int k, std::size_t i) {
      const double S = SlopeOf(g, p, IsWeight, Decay);
      float& Step = At(Steps, IsWeight, k, i);
      float& Before = At(Slopes, IsWeight, k, i);
      // Both are copied out before Step and Before are overwritten below; the formulas need the
      // values of the pass before.
      const double Last = Step, Sp = Before;
      double d = 0.0;
      // A first pass has no earlier step to fit a parabola to, so it moves by the rate alone. A
      // step that comes out as exactly 0 starts again the same way. Say it ended with a step of
      // 0.2 from a slope of -1. At rate 0.1, a slope of -0.5 now gives 0.05 from the gradient and
      // 0.2 from the parabola, 0.25 in all; a slope of +0.5 means it overshot, and the parabola
      // alone steps back by about 0.067.
      if (Last == 0.0) {
        d = -Eps * S;
      } else {
        // Still downhill the way the last step went: the gradient's step too.
        if ((Last > 0.0 && S < 0.0) || (Last < 0.0 && S > 0.0)) d = -Eps * S;
        // The slope not shrunk enough for the parabola's step to stay
        // within GROWTH times the last: that step; else the parabola's
        // (none where the two slopes are equal).
        if ((Last > 0.0 && S < Shrink * Sp) || (Last < 0.0 && S > Shrink * Sp))
          d += GROWTH * Last;
        else if (Sp != S)
          d += Last * S / (Sp - S);
      }
      // Rounded to float first, so that the step kept for the next pass is the one the parameter
      // takes.
      Step = static_cast<float>(d);
      p = static_cast<float>(static_cast<double>(p) + static_cast<double>(Step));
      Before = static_cast<float>(S);
    });
    Clear(G);
    Updates++;
  }

  std::unique_ptr<Rule> Clone() const override { return std::make_unique<Quickprop>(*this); }
  std::string Told() const override {
    return "rule: quickprop (rate " + ShortestNumber(Rate, true) + ", growth at most 1.75), an update each pass" +
           DecayTold(Decay);
  }

  std::vector<std::pair<const char*, const Changes*>> State() const override {
    return {{"steps", &Steps}, {"slopes", &Slopes}};
  }

  void Restore(const NetFile& Saved, const Network& Net) override {
    if (Saved.Rule != "quickprop") return;
    Take(Saved, "steps", Net, Steps);
    Take(Saved, "slopes", Net, Slopes);
    Updates = Saved.Updates;
  }

 private:
  float Rate;
  double Decay;
  Gradient G;
  Changes Steps, Slopes;
};

// Adam: moving averages of each parameter's slope and squared slope,
// bias-corrected, per presentation or per batch.
class Adam : public Rule {
 public:
  static constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-8;
  Adam(const RunSettings& S, const Network& Net)
      : Rate(static_cast<float>(S.Rate)),
        Decay(S.Decay),
        Batch(S.Batch),
        G(NoGradient(Net)),
        Moments(NoChangesYet(Net)),
        Squares(NoChangesYet(Net)) {}

  // The count reaches Batch at once when Batch is 1, so single presentations need no path of their
  // own; with Batch 0 it never matches and the pass ends in one update.
  void Presented(Network& Net, const float* Goal, StepPath) override {
    AddGradient(Net, Goal, G);
    if (G.Count == Batch) Update(Net);
  }

  // Needs no test of Batch: after an update the count is 0, so this acts only on presentations
  // still waiting.
  void EndOfPass(Network& Net) override {
    if (G.Count > 0) Update(Net);
  }

  std::unique_ptr<Rule> Clone() const override { return std::make_unique<Adam>(*this); }
  std::string Told() const override {
    return "rule: adam (step " + ShortestNumber(Rate, true) + ", beta1 0.9, beta2 0.999, epsilon 1e-8), " +
           BatchTold(Batch) + DecayTold(Decay);
  }

  std::vector<std::pair<const char*, const Changes*>> State() const override {
    return {{"moments", &Moments}, {"squares", &Squares}};
  }

  // The number of updates matters here beyond the record, as the bias corrections are computed
  // from it; averages restored with a count of 0 would be scaled up as if they had just begun.
  void Restore(const NetFile& Saved, const Network& Net) override {
    if (Saved.Rule != "adam") return;
    Take(Saved, "moments", Net, Moments);
    Take(Saved, "squares", Net, Squares);
    Updates = Saved.Updates;
  }

 private:
  void Update(Network& Net) {
    // Counted before the corrections are formed: with a count of 0, C1 and C2 would both be 0 and
    // the divisions below would fail.
    Updates++;
    const double n = static_cast<double>(G.Count), Alpha = Rate;
    const double C1 = 1.0 - std::pow(BETA1, static_cast<double>(Updates));
    const double C2 = 1.0 - std::pow(BETA2, static_cast<double>(Updates));
    EachParameter(Net, G, [&](float& p, double g, bool IsWeight, int k, std::size_t i) {
      // Decay joins the averaged slope and so passes through both moving averages, unlike Sgd's,
      // which shrinks the weights after the update.
      const double S = SlopeOf(g / n, p, IsWeight, Decay);
      float& m = At(Moments, IsWeight, k, i);
      float& v = At(Squares, IsWeight, k, i);
      m = static_cast<float>(BETA1 * static_cast<double>(m) + (1.0 - BETA1) * S);
      v = static_cast<float>(BETA2 * static_cast<double>(v) + (1.0 - BETA2) * S * S);
      // On the first update C1 is 0.1 and C2 is 0.001. A slope of 0.5 gives m = 0.05 and v =
      // 0.00025, corrected to 0.5 and 0.25, so the move is Alpha x 0.5 / 0.5: about the rate
      // itself, whatever the slope's size. EPSILON keeps the division defined where the slopes
      // have been 0.
      const double Mean = static_cast<double>(m) / C1, Square = static_cast<double>(v) / C2;
      p = static_cast<float>(static_cast<double>(p) - Alpha * Mean / (std::sqrt(Square) + EPSILON));
    });
    Clear(G);
  }

  float Rate;
  double Decay;
  long Batch;
  Gradient G;
  Changes Moments, Squares;
};

}  // namespace

// The sums are doubles, so that many small terms can be added over a pass with little rounding.
// Layer 0 has an entry with no weights, which keeps the indices those of Net.L.
Gradient NoGradient(const Network& Net) {
  Gradient G;
  for (const Layer& L : Net.L) {
    G.T.emplace_back(L.Units, 0.0);
    G.W.emplace_back(static_cast<std::size_t>(L.Units) * L.Inputs, 0.0);
  }
  return G;
}

// Runs the errors back through the layers without changing a weight or a state, adding each delta
// x state to G. Forward must have run on the same row just before. Net.Delta and Net.Err are
// working room, overwritten on each call.
void AddGradient(Network& Net, const float* Goal, Gradient& G) {
  const int Top = Net.Top();
  float* const Delta = Net.Delta.data();
  float* const Err = Net.Err.data();
  if (Net.CrossEntropy)  // the error's own deltas, as the step forms them
    step::OutputDeltas<true>(Net.L[Top].View(), Net.L[Top].Units, Goal, Delta);
  else
    step::OutputDeltas(Net.L[Top].View(), Net.L[Top].Units, Goal, Delta);
  for (int k = Top; k >= 1; k--) {
    const Layer& Here = Net.L[k];
    const Layer& Below = Net.L[k - 1];
    const int U = Here.Units, I = Here.Inputs;
    // Below layer 1 are only the inputs and the context units, which learn nothing, so no error is
    // gathered for them.
    const bool Gather = k > 1;
    double* const Gt = G.T[k].data();
    double* const Gw = G.W[k].data();
    const float* const S = Below.State.data();
    // Err is a running sum over the units of this layer, so what the layer above left in it must
    // go first.
    if (Gather) std::fill(Err, Err + I, 0.0f);
    for (int u = 0; u < U; u++) {
      const double d = Delta[u];
      const float* const w = Here.Row(u);
      double* const g = Gw + static_cast<long>(u) * I;
      Gt[u] += d;
      for (int v = 0; v < I; v++) {
        // The sum is rounded to float at each addition, so the order of the units affects its last
        // bits.
        if (Gather) Err[v] = static_cast<float>(static_cast<double>(Err[v]) + d * static_cast<double>(w[v]));
        g[v] += d * static_cast<double>(S[v]);
      }
    }
    if (Gather)
      for (int v = 0; v < I; v++) {
        // Delta changes owner here, from this layer to the one below. It must wait until the loop
        // over u is done, since that loop still reads this layer's deltas from the same array.
        Delta[v] = 0.0f;  // a unit with no activation function has none
        SlopeApplied(Below.Act[v], Below.State[v], Err[v], Delta[v]);
      }
  }
  G.Count++;
}

// Momentum is not asked about: Sgd with momentum, an update each presentation and no decay still
// counts as plain, and its Told says nothing.
bool PlainStep(const RunSettings& S) { return S.Rule == RULESGD && S.Batch == 1 && S.Decay == 0.0; }

int RuleCopies(const RunSettings& S) {
  // Counted in floats for each parameter, as NetworkBytes takes its Copies: 1 for momentum's
  // changes and 2 for a gradient in double, so batches with momentum take 3.
  if (S.Rule == RULESGD) return (S.Momentum > 0.0 ? 1 : 0) + (S.Batch != 1 ? 2 : 0);
  return 4;  // the gradient in double and two blocks of state
}

// Any code other than the three named gets the system's own step. The rule's arrays are sized from
// Net, so it must be used with a network of that shape.
std::unique_ptr<Rule> MakeRule(const RunSettings& S, const Network& Net) {
  switch (S.Rule) {
    case RULERPROP:
      return std::make_unique<Rprop>(S, Net);
    case RULEQUICKPROP:
      return std::make_unique<Quickprop>(S, Net);
    case RULEADAM:
      return std::make_unique<Adam>(S, Net);
    default:
      return std::make_unique<Sgd>(S, Net);
  }
}

}  // namespace nn::engine
