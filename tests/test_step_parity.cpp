// The run's fused step in place against the value operations it stands for
// (UpDateInputAct, UpDateLayerAct, then UpDateWeightandThresh, or
// MomentumChanges and ApplyChanges): every float of the network, spare
// units too, after the forward pass (what Show sees) and after the step, on
// both paths, on random networks of every shape and on the experiments'
// whole training runs. NN_PARITY_CASES sets the random cases per shape,
// NN_PARITY_PASSES the whole runs' passes at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "nnbkprop.h"
#include "nnexperiments.h"
#include "nnloadin.h"
#include "nnrun.h"
#include "nnstep.h"
#include "nnstruct.h"
#include "testutil.h"

using namespace nn;

namespace {

// Four layers, and fewer inputs than the widest layer.
struct FourLayers {
  static constexpr short NUMLAYERS = 4;
  static constexpr short MAXNODES = 20;
  static constexpr short NUMPATTERNS = 8;
  static constexpr short NUMINPUTS = 20;
  static constexpr std::array<short, 11> HIDDENNODES{0, 12, 10};
  static constexpr short NUMOUTPUTS = 3;
  static constexpr short OUTPUTACTFN = ACT_LOGISTIC;
};
struct FewerInputs {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 16;
  static constexpr short NUMPATTERNS = 8;
  static constexpr short NUMINPUTS = 5;
  static constexpr std::array<short, 11> HIDDENNODES{0, 16};
  static constexpr short NUMOUTPUTS = 2;
  static constexpr short OUTPUTACTFN = ACT_LINEAR;
};
struct Wide64 {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 64;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 64;
  static constexpr std::array<short, 11> HIDDENNODES{0, 32};
  static constexpr short NUMOUTPUTS = 10;
  static constexpr short OUTPUTACTFN = ACT_LOGISTIC;
};

// The same float: the same bits, or both NaN (printed alike, whatever their
// payloads).
bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

template <class C>
std::string Differs(const NNETtype<C>& Fused, const NNETtype<C>& Value) {
  for (int L = 0; L < C::NUMLAYERS; L++)
    for (int u = 0; u < C::MAXNODES; u++) {
      const node<C>&x = Fused.unit[L][u], &y = Value.unit[L][u];
      const std::string At = "unit[" + std::to_string(L) + "][" + std::to_string(u) + "]";
      if (!Same(x.state, y.state)) {
        char T[96];
        std::snprintf(T, sizeof T, ".state %a against %a", x.state, y.state);
        return At + T;
      }
      if (!Same(x.thresh, y.thresh)) return At + ".thresh";
      if (x.actfn != y.actfn) return At + ".actfn";
      for (int v = 0; v < C::MAXNODES; v++)
        if (!Same(x.weights[v], y.weights[v]))
          return At + ".weights[" + std::to_string(v) + "] " + std::to_string(x.weights[v]) + " against " +
                 std::to_string(y.weights[v]);
    }
  return "";
}

template <class C>
std::string Differs(const CHANGEtype<C>& Fused, const CHANGEtype<C>& Value) {
  for (int L = 0; L < C::NUMLAYERS; L++)
    for (int u = 0; u < C::MAXNODES; u++) {
      if (!Same(Fused.t[L][u], Value.t[L][u])) return "change t[" + std::to_string(L) + "][" + std::to_string(u) + "]";
      for (int v = 0; v < C::MAXNODES; v++)
        if (!Same(Fused.c[L][u][v], Value.c[L][u][v]))
          return "change c[" + std::to_string(L) + "][" + std::to_string(u) + "][" + std::to_string(v) + "]";
    }
  return "";
}

// The paths this machine runs for shape C: the wider one too where the
// processor has it and the shape has a layer that takes it.
template <class C>
std::vector<StepPath> Paths() {
  std::vector<StepPath> P{StepPath::Baseline};
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && WideLayers<C>()) P.push_back(StepPath::Wide);
  return P;
}
const char* NameOf(StepPath P) { return P == StepPath::Wide ? "wide" : "baseline"; }

// One step both ways from the same network (and changes); the first
// difference, or "". Net, Changes become the value composition's result.
template <class C>
std::string StepBothWays(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals, short Row, float Rate,
                         double Momentum, CHANGEtype<C>& Changes, StepPath Path) {
  NNETtype<C> Value = UpDateInputAct(In, Row, Net);
  for (short L = 1; L < C::NUMLAYERS; L++) Value = UpDateLayerAct(Value, L);
  const NNETtype<C> Presented = Value;
  CHANGEtype<C> ValueChanges = Changes;
  if (Momentum > 0) {
    ValueChanges = MomentumChanges(Value, Goals, Row, Rate, Momentum, Changes);
    Value = ApplyChanges(Value, ValueChanges);
  } else {
    Value = UpDateWeightandThresh(Value, Goals, Row, Rate);
  }

  NNETtype<C> Fused = Net;
  std::string Shown = "Show was not called";
  auto Show = [&](const NNETtype<C>& Seen) { Shown = Differs(Seen, Presented); };
  if (Momentum > 0) {
    step::Step(Fused, In, Goals, Row, Rate, Path, Show, Momentum, Changes);
  } else {
    step::NoChanges<C> None;
    step::Step(Fused, In, Goals, Row, Rate, Path, Show, 0.0, None);
  }
  std::string Fault;
  if (!Shown.empty())
    Fault = "after the forward pass: " + Shown;
  else if (const std::string After = Differs(Fused, Value); !After.empty())
    Fault = "after the step: " + After;
  else if (Momentum > 0)
    Fault = Differs(Changes, ValueChanges);
  Net = Value;
  Changes = ValueChanges;
  return Fault;
}

// A small generator of the test's own (the system's is left alone).
struct Draws {
  std::uint64_t s;
  std::uint64_t operator()() {
    s += 0x9e3779b97f4a7c15u;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>((*this)() % static_cast<std::uint64_t>(n)); }
};

// A value of the case's scale (a power of two about which values lie), now
// and then ±0, NaN, ±inf or a subnormal where the case has such values.
float Value(Draws& D, int Scale, bool Special) {
  if (Special && D.Below(40) == 0) {
    switch (D.Below(5)) {
      case 0:
        return 0.0f;
      case 1:
        return -0.0f;
      case 2:
        return std::numeric_limits<float>::quiet_NaN();
      case 3:
        return D.Below(2) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      default:
        return std::bit_cast<float>(static_cast<std::uint32_t>(D() & 0x807fffffu));
    }
  }
  const float Mantissa = static_cast<float>(D() >> 40) / static_cast<float>(1u << 24);
  const float v = std::ldexp(Mantissa, Scale + D.Below(9) - 4);
  return D.Below(2) ? -v : v;
}

// Restores the live counts a case changes.
template <class C>
struct LiveCounts {
  std::array<short, C::NUMLAYERS> Before = NUMNODES<C>;
  ~LiveCounts() { NUMNODES<C> = Before; }
};

struct Counted {
  long Cases = 0, Fewer = 0, Steps = 0;
};

// Cases random networks of shape C, four steps each, on every path.
template <class C>
std::string RandomCases(long Cases, std::uint64_t Seed, Counted& Count) {
  LiveCounts<C> Keep;
  Draws D{Seed};
  for (long k = 0; k < Cases; k++) {
    InitNet<C>(NUMNODES<C>);
    const bool Fewer = k % 5 == 4;
    if (Fewer)
      for (int L = 0; L < C::NUMLAYERS; L++)
        NUMNODES<C>[L] = static_cast<short>(1 + D.Below(std::max(1, ConfiguredUnits<C>(L))));
    const int Scale = D.Below(40) - 24;  // 2^-24 .. 2^15
    const bool Special = D.Below(3) == 0;
    NNETtype<C> Net;
    PATTERNtype<C> In, Goals;
    CHANGEtype<C> Changes{};
    for (auto& Layer : Net.unit)
      for (auto& n : Layer) {
        n.state = Value(D, Scale, Special);
        n.thresh = Value(D, Scale, Special);
        for (float& w : n.weights) w = Value(D, Scale, Special);
        const int Kind = D.Below(10);
        n.actfn = Kind < 7 ? ACT_LOGISTIC : Kind < 9 ? ACT_LINEAR : ACT_NONE;
      }
    for (int r = 0; r < C::NUMPATTERNS; r++)
      for (int j = 0; j < C::MAXNODES; j++) {
        In.p[r][j] = Value(D, D.Below(2) ? 0 : Scale, Special);
        Goals.p[r][j] = Value(D, 0, Special);
      }
    for (int L = 1; L < C::NUMLAYERS; L++)
      for (int u = 0; u < NUMNODES<C>[L]; u++) {
        Changes.t[L][u] = Value(D, Scale - 4, Special);
        for (int v = 0; v < NUMNODES<C>[L - 1]; v++) Changes.c[L][u][v] = Value(D, Scale - 4, Special);
      }
    const float Rates[] = {0.25f, 1.0f, 0.01f, Value(D, 0, false)};
    const float Rate = Rates[D.Below(4)];
    const double Momentum = D.Below(3) == 0 ? static_cast<double>(D.Below(1000)) / 1000.0 : 0.0;
    for (StepPath Path : Paths<C>()) {
      NNETtype<C> Now = Net;
      CHANGEtype<C> NowChanges = Changes;
      for (int s = 0; s < 4; s++) {
        const short Row = static_cast<short>(D.Below(C::NUMPATTERNS));
        const std::string Fault = StepBothWays(Now, In, Goals, Row, Rate, Momentum, NowChanges, Path);
        if (!Fault.empty())
          return std::string(NameOf(Path)) + " path, case " + std::to_string(k) + ", step " + std::to_string(s) +
                 (Fewer ? " (fewer live units)" : "") + ": " + Fault;
        Count.Steps++;
      }
    }
    Count.Cases++;
    Count.Fewer += Fewer;
  }
  return "";
}

long CasesPerShape() {
  const char* Asked = std::getenv("NN_PARITY_CASES");
  return Asked != nullptr ? std::atol(Asked) : 2000;
}

// NN_PARITY_PASSES: the whole runs' passes at most (all by default).
long PassesAtMost() {
  const char* Asked = std::getenv("NN_PARITY_PASSES");
  return Asked != nullptr ? std::atol(Asked) : std::numeric_limits<long>::max();
}

template <class C>
void CheckRandom(const char* Name, std::uint64_t Seed) {
  Counted Count;
  const std::string Fault = RandomCases<C>(CasesPerShape(), Seed, Count);
  EXPECT_EQ(Fault, "") << Name;
  EXPECT_EQ(Count.Cases, CasesPerShape()) << Name;
  std::printf("%-12s %ld random networks (%ld with fewer live units), %ld steps compared, path %s\n", Name, Count.Cases,
              Count.Fewer, Count.Steps, NameOf(PathFor<C>()));
}

}  // namespace

TEST(StepParity, RandomNetworksOfEveryShape) {
  std::uint64_t Seed = 1;
#define NN_PARITY_SHAPE(Name, Config, Module) \
  if constexpr (std::string_view(#Module) == "nnbackprop") CheckRandom<Config>(#Name, Seed++);
  NN_EACH_EXPERIMENT(NN_PARITY_SHAPE)
#undef NN_PARITY_SHAPE
  CheckRandom<FourLayers>("4 layers", 101);
  CheckRandom<FewerInputs>("fewer inputs", 102);
  CheckRandom<Wide64>("64-32-10", 103);
}

namespace {

// Experiment C's whole training from its example's pattern files, at its
// rate and in its order, with and without momentum, fused against the
// value composition after every step.
template <class C>
void CheckWholeRun(const char* Name) {
  LiveCounts<C> Keep;
  namespace fs = std::filesystem;
  const fs::path Example = fs::path(NN_SOURCE_DIR) / "examples" / Name;
  ASSERT_TRUE(fs::exists(Example / "nninputs.dat")) << Name;
  PATTERNtype<C> In, Goals;
  {
    testutil::InDir Here(Example);
    In = InitInPatterns<C>(0);
    Goals = InitOutPatterns<C>();
  }
  float Rate = LEARNRATE;
  if constexpr (requires { C::RATE; }) Rate = static_cast<float>(C::RATE);
  long Steps = 0;
  for (double Momentum : {0.0, 0.5})
    for (StepPath Path : Paths<C>()) {
      NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
      CHANGEtype<C> Changes{};
      short Rows[C::PRESENTATIONS];
      for (long Pass = 0; Pass < std::min(C::NUMPASSES, PassesAtMost()); Pass++) {
        OrderPass<C>(Rows, C::ORDER);
        for (short k = 0; k < C::PRESENTATIONS; k++) {
          const std::string Fault = StepBothWays(Net, In, Goals, Rows[k], Rate, Momentum, Changes, Path);
          ASSERT_EQ(Fault, "") << Name << ", " << NameOf(Path) << " path, momentum " << Momentum << ", pass " << Pass
                               << ", presentation " << k;
          Steps++;
        }
      }
    }
  std::printf("%-12s whole runs: %ld steps compared\n", Name, Steps);
}

struct WholeRun {
  const char* Name;
  void (*Check)(const char*);
};
std::vector<WholeRun> WholeRuns() {
  std::vector<WholeRun> Runs;
#define NN_PARITY_RUN(Name, Config, Module) \
  if constexpr (std::string_view(#Module) == "nnbackprop") Runs.push_back({#Name, &CheckWholeRun<Config>});
  NN_EACH_EXPERIMENT(NN_PARITY_RUN)
#undef NN_PARITY_RUN
  return Runs;
}

}  // namespace

class StepParityRun : public ::testing::TestWithParam<WholeRun> {};
TEST_P(StepParityRun, WholeTrainingRun) { GetParam().Check(GetParam().Name); }
INSTANTIATE_TEST_SUITE_P(EachExperiment, StepParityRun, ::testing::ValuesIn(WholeRuns()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The run's path: the wider one where the processor has it and a layer
// fills its lanes, the baseline one where NN_BASELINE asks for it.
TEST(StepParity, TheEnvironmentForcesTheBaselinePath) {
  const char* Before = std::getenv("NN_BASELINE");
  const std::string Kept = Before != nullptr ? Before : "";
  setenv("NN_BASELINE", "1", 1);
  EXPECT_EQ(ProcessorPath(), StepPath::Baseline);
  unsetenv("NN_BASELINE");
  EXPECT_EQ(ProcessorPath(), Paths<HiddenMap>().back());
  if (Before != nullptr) setenv("NN_BASELINE", Kept.c_str(), 1);
  EXPECT_FALSE(WideLayers<Parity2>());
  EXPECT_TRUE(WideLayers<HiddenMap>());
}
