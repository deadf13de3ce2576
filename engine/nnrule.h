// The engine's learning rules (--rule, --batch, --decay): how the network
// learns from the presentations of a pass. A rule has two parts, which the
// run calls: Presented, after each presentation's forward pass and the
// transcript's look at the network, and EndOfPass, after the pass's last
// presentation; it owns its state (momentum's changes, step sizes, slopes,
// moments), which a saved network carries in blocks laid out as the layers.
//
//   sgd        the system's step, per presentation (with --momentum as
//              ever); with --batch N, one update from the average of every
//              N presentations' gradients (0: the whole pass)
//   rprop      iRprop-, from the whole pass's gradient
//   quickprop  from the whole pass's gradient
//   adam       per presentation, or per batch with --batch
//
// Signs: the step moves a weight by rate x delta x sending state, with the
// output's delta (goal - out) x slope, the negative of the gradient of half
// the squared error; a rule other than the step works with the gradient
// itself, "the slope" S = dE/dw = -(sum of delta x sending state) over the
// presentations it learns from, plus D x w with --decay D (weights only;
// a threshold is a weight from a unit of state 1, never decayed).
// docs/reference.md, "Learning rules", gives each update exactly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nnnetfile.h"
#include "nnnetwork.h"
#include "nnoptions.h"

namespace nn::engine {

// The gradient of the presentations since it was last cleared: sums of
// delta x sending state (the step's direction, -dE/dw) for every weight, and
// of delta for every threshold, in double; laid out as the layers.
struct Gradient {
  std::vector<std::vector<double>> T, W;
  long Count = 0;  // presentations added
};

Gradient NoGradient(const Network& Net);

// Adds the presentation whose forward pass Net holds, of goals Goal, to G:
// the output deltas by step::OutputDeltas, each layer's below gathered
// through the weights as they stand (each unit's error a float sum over the
// units above in order) and turned into deltas by SlopeApplied, as the
// step forms them; each term delta x state is exact in double.
void AddGradient(Network& Net, const float* Goal, Gradient& G);

class Rule {
 public:
  virtual ~Rule() = default;
  // Its part of a presentation: after the forward pass of goals Goal.
  virtual void Presented(Network& Net, const float* Goal, StepPath Path) = 0;
  // Its part at the end of a pass.
  virtual void EndOfPass(Network& Net) = 0;
  // A copy of the rule and its state as they stand (the network kept at
  // the lowest validation error keeps its rule's state too).
  virtual std::unique_ptr<Rule> Clone() const = 0;
  // The transcript's line after the banner ("rule: ..."); "" for the
  // system's step as it stands.
  virtual std::string Told() const = 0;
  // Its state for a saved network: each block's kind and values.
  virtual std::vector<std::pair<const char*, const Changes*>> State() const = 0;
  // Takes up the state of a saved network of the same rule.
  virtual void Restore(const NetFile& Saved, const Network& Net) = 0;
  long Updates = 0;  // the updates it has made (adam's bias correction counts them)
};

// The rule Settings ask for (their Rate the one it uses), for Net.
std::unique_ptr<Rule> MakeRule(const RunSettings& Settings, const Network& Net);

// Whether Settings ask for the system's step as it stands (sgd, no batch, no
// decay): the saved network's version 2 or 3, no transcript line.
bool PlainStep(const RunSettings& Settings);

// The copies of the weights' size a rule keeps, as floats (for the memory
// the run needs).
int RuleCopies(const RunSettings& Settings);

}  // namespace nn::engine
