// The engine's learning rules (engine/nnrule.h): each rule's update against
// the same worked out here in double, on a 2-2-1 network for two passes;
// the batch gradient against finite differences of the squared error; a
// saved network that goes on exactly where it was; both step paths the
// same bytes; what the rules leave as it was; their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "nndescfile.h"
#include "nnnetfile.h"
#include "nnrule.h"
#include "programrun.h"
#include "testutil.h"

namespace {

using namespace testutil;

// ---------------------------------------------------------------------------
// The 2-2-1 network of exclusive-or, worked out in double.

const double X[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const double GOAL[4] = {0, 1, 1, 0};

// The parameters in the order of the saved network's lines: hidden unit
// 0's threshold and two weights, unit 1's, then the output's threshold and
// two weights.
using Params = std::vector<double>;
const bool ISWEIGHT[9] = {false, true, true, false, true, true, false, true, true};
const Params START = {0.3, -0.2, 0.5, -0.4, 0.7, 0.1, -0.3, 0.6, -0.5};

double Logistic(double a) { return 1.0 / (1.0 + std::exp(-a)); }

double Output(const Params& p, const double* x, double* h = nullptr) {
  double Hid[2];
  for (int u = 0; u < 2; u++) Hid[u] = Logistic(p[3 * u] + p[3 * u + 1] * x[0] + p[3 * u + 2] * x[1]);
  if (h != nullptr) h[0] = Hid[0], h[1] = Hid[1];
  return Logistic(p[6] + p[7] * Hid[0] + p[8] * Hid[1]);
}

// dE/dp of E = (goal - out)^2 / 2 for row r.
Params SlopeOfRow(const Params& p, int r) {
  double h[2];
  const double o = Output(p, X[r], h);
  const double Do = (GOAL[r] - o) * o * (1 - o);
  Params g(9);
  g[6] = -Do, g[7] = -Do * h[0], g[8] = -Do * h[1];
  for (int u = 0; u < 2; u++) {
    const double Dh = Do * p[7 + u] * h[u] * (1 - h[u]);
    g[3 * u] = -Dh, g[3 * u + 1] = -Dh * X[r][0], g[3 * u + 2] = -Dh * X[r][1];
  }
  return g;
}

// The slope of rows First..First+Count-1, summed, plus Decay x each weight.
Params SlopeOf(const Params& p, int First, int Count, double Decay) {
  Params g(9, 0.0);
  for (int r = First; r < First + Count; r++) {
    const Params One = SlopeOfRow(p, r);
    for (int i = 0; i < 9; i++) g[i] += One[i];
  }
  for (int i = 0; i < 9; i++) g[i] += ISWEIGHT[i] ? Decay * p[i] : 0.0;
  return g;
}

double Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// Each rule for two passes over the four rows, in file order.
Params SgdByHand(double Rate, double Decay, int Batch) {
  Params p = START;
  for (int Pass = 0; Pass < 2; Pass++)
    for (int r = 0; r < 4; r += Batch) {
      const int Count = std::min(Batch, 4 - r);  // the last batch of a pass: the rows left
      const Params g = SlopeOf(p, r, Count, 0.0);
      for (int i = 0; i < 9; i++) {
        p[i] -= Rate * g[i] / Count;
        if (ISWEIGHT[i]) p[i] -= Rate * Decay * p[i];  // after the update, on the updated weight
      }
    }
  return p;
}

Params RpropByHand() {
  Params p = START, Step(9, 0.1), Before(9, 0.0);
  for (int Pass = 0; Pass < 2; Pass++) {
    const Params g = SlopeOf(p, 0, 4, 0.0);
    for (int i = 0; i < 9; i++) {
      if (Before[i] * g[i] < 0) {
        Step[i] = std::max(Step[i] * 0.5, 1e-6), Before[i] = 0;
        continue;
      }
      if (Before[i] * g[i] > 0) Step[i] = std::min(Step[i] * 1.2, 50.0);
      p[i] -= Sign(g[i]) * Step[i];
      Before[i] = g[i];
    }
  }
  return p;
}

Params QuickpropByHand(double Rate, double Decay) {
  Params p = START, Last(9, 0.0), Before(9, 0.0);
  const double Mu = 1.75, Shrink = Mu / (1 + Mu);
  for (int Pass = 0; Pass < 2; Pass++) {
    const Params g = SlopeOf(p, 0, 4, Decay);
    for (int i = 0; i < 9; i++) {
      double d = 0;
      if (Last[i] == 0) {
        d = -Rate * g[i];
      } else {
        if (Last[i] * g[i] < 0) d = -Rate * g[i];
        const bool Capped = Last[i] > 0 ? g[i] < Shrink * Before[i] : g[i] > Shrink * Before[i];
        d += Capped ? Mu * Last[i] : Last[i] * g[i] / (Before[i] - g[i]);
      }
      p[i] += d, Last[i] = d, Before[i] = g[i];
    }
  }
  return p;
}

Params AdamByHand(double Rate, double Decay, int Batch) {
  Params p = START, m(9, 0.0), v(9, 0.0);
  int t = 0;
  for (int Pass = 0; Pass < 2; Pass++)
    for (int r = 0; r < 4; r += Batch) {
      const int Count = std::min(Batch, 4 - r);
      const Params Sum = SlopeOf(p, r, Count, 0.0);
      t++;
      for (int i = 0; i < 9; i++) {
        const double g = Sum[i] / Count + (ISWEIGHT[i] ? Decay * p[i] : 0.0);
        m[i] = 0.9 * m[i] + 0.1 * g, v[i] = 0.999 * v[i] + 0.001 * g * g;
        const double Mean = m[i] / (1 - std::pow(0.9, t)), Square = v[i] / (1 - std::pow(0.999, t));
        p[i] -= Rate * Mean / (std::sqrt(Square) + 1e-8);
      }
    }
  return p;
}

// The experiment xor (2-2-1, file order) in Dir/xor, its pattern files in
// Dir, and the network START saved as Dir/start.net.
void MakeXor(const fs::path& Dir) {
  nn::DescFile D;
  D.Shape = {2, 2, 1};
  D.Fields = 3;
  D.Inputs = {{0, "x1"}, {1, "x2"}};
  D.Goals = {{2, "y"}};
  D.Schedule = nn::DescSchedule{.Passes = 2};
  D.Rows = 4, D.Presentations = 4;
  fs::create_directory(Dir / "xor");
  WriteFile(Dir / "xor" / "description.txt", nn::DescFileText(D));
  WriteFile(Dir / "nninputs.dat", "0 0\n0 1\n1 0\n1 1\n");
  WriteFile(Dir / "nnoutput.dat", "0\n1\n1\n0\n");
  char Units[3][128];
  for (int u = 0; u < 3; u++)
    std::snprintf(Units[u], sizeof Units[u], "%.9g %.9g %.9g\n", START[3 * u], START[3 * u + 1], START[3 * u + 2]);
  WriteFile(Dir / "start.net", std::string("nnlab-network 2\nprogram xor\nsizes 2 2 1\nactivations none logistic "
                                           "logistic\ngrid 0 0\nrate 0.25\npasses 0\nseed 1\ntrained 0\ngenerator 1\n"
                                           "layer 1 units 2 inputs 2\n") +
                                   Units[0] + Units[1] + "layer 2 units 1 inputs 2\n" + Units[2] + "end\n");
}

nn::NetFile ReadNet(const fs::path& File) {
  nn::NetFile Net;
  std::string Error;
  EXPECT_TRUE(nn::ReadNetFile(
      File.string(), Net, Error, [](const nn::NetFile&, std::string&) { return true; }, true))
      << Error;
  return Net;
}

TEST(Rules, EachUpdatesAsWorkedOutByHand) {
  const struct {
    std::vector<std::string> Args;
    std::function<Params()> ByHand;
  } Cases[] = {
      {{"--rate", "0.5"}, [] { return SgdByHand(0.5, 0, 1); }},
      {{"--rate", "0.5", "--decay", "0.1"}, [] { return SgdByHand(0.5, 0.1, 1); }},
      {{"--rate", "0.5", "--batch", "2", "--decay", "0.1"}, [] { return SgdByHand(0.5, 0.1, 2); }},
      {{"--rate", "0.5", "--batch", "0"}, [] { return SgdByHand(0.5, 0, 4); }},
      {{"--rule", "rprop"}, [] { return RpropByHand(); }},
      {{"--rule", "quickprop", "--rate", "2", "--decay", "0.05"}, [] { return QuickpropByHand(2, 0.05); }},
      {{"--rule", "adam", "--rate", "0.05"}, [] { return AdamByHand(0.05, 0, 1); }},
      {{"--rule", "adam", "--batch", "3", "--decay", "0.1"},
       [] { return AdamByHand(0.001, 0.1, 3); }},  // rows 0-2, then row 3 alone,
  };
  TempDir Dir;
  MakeXor(Dir.path);
  for (const auto& c : Cases) {
    std::vector<std::string> Args{(Dir / "xor").string(), "--load-net", "start.net", "--passes", "2", "--quiet",
                                  "--save-net",           "out.net"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    std::string Said;
    for (const std::string& a : c.Args) Said += a + " ";
    SCOPED_TRACE(Said);
    const RunResult r = RunProgram("nnengine", Dir.path, "/dev/null", Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const nn::NetFile Net = ReadNet(Dir / "out.net");
    ASSERT_EQ(Net.Layers.size(), 2u);
    Params Got;
    for (const auto& Layer : Net.Layers)
      for (const auto& Unit : Layer) Got.insert(Got.end(), Unit.begin(), Unit.end());
    const Params Want = c.ByHand();
    ASSERT_EQ(Got.size(), 9u);
    for (int i = 0; i < 9; i++) {
      EXPECT_NE(Got[i], static_cast<float>(START[i])) << "parameter " << i << " did not move";
      // The run's arithmetic is float where it stores: a float's few ulps.
      EXPECT_NEAR(Got[i], Want[i], 2e-6 * (1 + std::fabs(Want[i]))) << "parameter " << i;
    }
  }
}

// The gradient a batch rule sums, against central differences of the
// squared error of a network of two hidden layers, every weight and
// threshold, all in double.
TEST(Rules, BatchGradientIsTheSquaredErrorsSlope) {
  nn::engine::Network Net = nn::engine::BuildNetwork({3, 4, 3, 2}, nn::engine::Units{}, 7);
  for (int k = 1; k <= Net.Top(); k++) {  // weights of both signs
    for (float& w : Net.L[k].Weights) w = 2 * w - 1;
    for (float& t : Net.L[k].Thresh) t = 1 - 2 * t;
  }
  const float In[3][3] = {{0.1f, 0.9f, 0.4f}, {0.8f, 0.2f, 0.6f}, {0.5f, 0.5f, 0.0f}};
  const float Goal[3][2] = {{1, 0}, {0, 1}, {0.3f, 0.7f}};
  nn::engine::Gradient G = nn::engine::NoGradient(Net);
  for (int r = 0; r < 3; r++) {
    nn::engine::Forward(Net, In[r], nn::StepPath::Baseline);
    nn::engine::AddGradient(Net, Goal[r], G);
  }
  EXPECT_EQ(G.Count, 3);
  // The squared error, in double, of the network with one parameter moved.
  auto Error = [&](int K, bool IsWeight, std::size_t At, double By) {
    double Sum = 0;
    for (int r = 0; r < 3; r++) {
      std::vector<double> Below(In[r], In[r] + 3);
      for (int k = 1; k <= Net.Top(); k++) {
        const nn::engine::Layer& L = Net.L[k];
        std::vector<double> Here(L.Units);
        for (int u = 0; u < L.Units; u++) {
          double a = L.Thresh[u] + (K == k && !IsWeight && At == static_cast<std::size_t>(u) ? By : 0.0);
          for (int v = 0; v < L.Inputs; v++) {
            const std::size_t i = static_cast<std::size_t>(u) * L.Inputs + v;
            a += (L.Weights[i] + (K == k && IsWeight && At == i ? By : 0.0)) * Below[v];
          }
          Here[u] = Logistic(a);
        }
        Below = Here;
      }
      for (int u = 0; u < 2; u++) Sum += 0.5 * (Goal[r][u] - Below[u]) * (Goal[r][u] - Below[u]);
    }
    return Sum;
  };
  const double h = 1e-5;
  int Checked = 0;
  for (int k = 1; k <= Net.Top(); k++)
    for (const bool IsWeight : {false, true}) {
      const std::vector<double>& Sums = IsWeight ? G.W[k] : G.T[k];
      for (std::size_t i = 0; i < Sums.size(); i++, Checked++) {
        const double Slope = (Error(k, IsWeight, i, h) - Error(k, IsWeight, i, -h)) / (2 * h);
        // The sums are of -dE/dw, from float states and deltas.
        EXPECT_NEAR(-Sums[i], Slope, 1e-6 + 1e-5 * std::fabs(Slope))
            << "layer " << k << (IsWeight ? " weight " : " threshold ") << i;
      }
    }
  EXPECT_EQ(Checked, 4 * 3 + 4 + 3 * 4 + 3 + 2 * 3 + 2);
}

// ---------------------------------------------------------------------------
// Runs of iris.

std::string Iris() { return (SourceDir() / "examples" / "iris").string(); }

void CopyIris(const fs::path& Dir) { CopyExample("iris", Dir); }

RunResult Engine(const fs::path& Dir, std::vector<std::string> Args, const std::vector<std::string>& More) {
  Args.insert(Args.begin(), Iris());
  Args.insert(Args.end(), More.begin(), More.end());
  return RunProgram("nnengine", Dir, "/dev/null", Args);
}

// N passes, saved, loaded and K more: the network of N + K passes in one
// run, its state and its count of updates too; and the same bytes on both
// step paths (a hidden layer wide enough for the wider one).
TEST(Rules, SavedNetworkGoesOnExactlyOnBothPaths) {
  const std::vector<std::vector<std::string>> Rules = {
      {"--momentum", "0.5", "--decay", "0.001"},
      {"--batch", "7"},
      {"--rule", "rprop", "--decay", "0.0001"},
      {"--rule", "quickprop", "--rate", "0.001"},
      {"--rule", "adam"},
      {"--rule", "adam", "--batch", "0", "--rate", "0.01"},
  };
  TempDir Dir;
  CopyIris(Dir.path);
  for (const auto& Rule : Rules) {
    std::string Said;
    for (const std::string& a : Rule) Said += a + " ";
    SCOPED_TRACE(Said);
    std::string Straight[2], Curve[2];
    for (const char* Baseline : {"0", "1"}) {
      setenv("NN_BASELINE", Baseline, 1);
      const std::vector<std::string> Wide{"--shape", "4-60-3", "--quiet", "--order", "random"};
      std::vector<std::string> Args = Wide;
      Args.insert(Args.end(), Rule.begin(), Rule.end());
      auto With = [&](std::vector<std::string> More) {
        More.insert(More.begin(), Args.begin(), Args.end());
        return More;
      };
      ASSERT_EQ(Engine(Dir.path, With({"--passes", "5", "--save-net", "all.net", "--curve", "c.tsv"}), {}).status, 0);
      ASSERT_EQ(Engine(Dir.path, With({"--passes", "3", "--save-net", "part.net"}), {}).status, 0);
      const RunResult Again =
          Engine(Dir.path, With({"--passes", "2", "--load-net", "part.net", "--save-net", "on.net"}), {});
      ASSERT_EQ(Again.status, 0) << Again.err;
      const std::string All = ReadFile(Dir / "all.net"), On = ReadFile(Dir / "on.net");
      EXPECT_EQ(All.rfind("nnlab-network 4\n", 0), 0u);
      EXPECT_EQ(On.substr(On.find("\ntrained ")), All.substr(All.find("\ntrained ")));
      EXPECT_NE(All.find(Rule[0] == "--rule" ? "\nrule " + Rule[1] + "\n" : "\ntrained "), std::string::npos);
      Straight[Baseline[0] - '0'] = All, Curve[Baseline[0] - '0'] = ReadFile(Dir / "c.tsv");
    }
    unsetenv("NN_BASELINE");
    EXPECT_EQ(Straight[0], Straight[1]);
    EXPECT_EQ(Curve[0], Curve[1]);
  }
}

// What asks for the system's step as it stands runs it, to the byte:
// --rule sgd, --batch 1, --decay 0; the records say nothing of them.
TEST(Rules, TheStepAsItStandsIsTheSameBytes) {
  TempDir Dir;
  CopyIris(Dir.path);
  const std::vector<std::string> Run{"--passes", "20", "--save-net", "n.net", "--curve", "c.tsv"};
  const RunResult Plain = Engine(Dir.path, Run, {"--momentum", "0.5"});
  ASSERT_EQ(Plain.status, 0) << Plain.err;
  const std::string Net = ReadFile(Dir / "n.net"), Curve = ReadFile(Dir / "c.tsv");
  EXPECT_EQ(Net.rfind("nnlab-network 2\n", 0), 0u);
  for (const std::vector<std::string>& Same : {std::vector<std::string>{"--batch", "1"},
                                               {"--decay", "0"},
                                               {"--rule", "sgd", "--batch", "1", "--decay", "0"}}) {
    std::vector<std::string> More = Same;
    More.insert(More.end(), {"--momentum", "0.5"});
    const RunResult r = Engine(Dir.path, Run, More);
    EXPECT_EQ(r.out, Plain.out);
    EXPECT_EQ(ReadFile(Dir / "n.net"), Net);
    EXPECT_EQ(ReadFile(Dir / "c.tsv"), Curve);
  }
  // Another rule: its line after the banner and in the records' settings.
  const RunResult Adam = Engine(Dir.path, Run, {"--rule", "adam", "--batch", "10", "--decay", "1e-4"});
  ASSERT_EQ(Adam.status, 0) << Adam.err;
  EXPECT_EQ(Adam.out.rfind("iris: a 4-8-3 network; 120 training rows, 30 test rows\n"
                           "rule: adam (step 0.001, beta1 0.9, beta2 0.999, epsilon 1e-8), an update every 10 "
                           "presentations, from their gradients averaged, decay 0.0001\n\n",
                           0),
            0u)
      << Adam.out;
  EXPECT_EQ(
      ReadFile(Dir / "c.tsv").rfind("# iris 4-8-3 rate=0.001 passes=20 seed=1 rule=adam batch=10 decay=0.0001\n", 0),
      0u);
}

// Each refusal: one line, exit status 2, nothing written.
TEST(Rules, RefusalsAreOneLine) {
  const struct {
    std::vector<std::string> Args;
    std::string Told;
  } Cases[] = {
      {{"--rule", "rprop", "--rate", "0.1"},
       "--rate and --rule rprop: rprop takes no rate (its steps start at 0.1 and adapt)"},
      {{"--rule", "rprop", "--batch", "4"},
       "--batch and --rule rprop: rprop learns from the whole pass; --batch is for sgd and adam"},
      {{"--batch", "4", "--rule", "quickprop"},
       "--batch and --rule quickprop: quickprop learns from the whole pass; --batch is for sgd and adam"},
      {{"--rule", "adam", "--momentum", "0.9"}, "--momentum and --rule adam: momentum is sgd's"},
      {{"--decay", "-0.1"}, "--decay: '-0.1' is not a number of 0 or more"},
      {{"--decay", "nan"}, "--decay: 'nan' is not a number of 0 or more"},
      {{"--batch", "-1"}, "--batch: '-1' is not a whole number from 0 to 2147483647"},
      {{"--rule", "newton"}, "--rule: 'newton' is not sgd, rprop, quickprop or adam"},
  };
  TempDir Dir;
  CopyIris(Dir.path);
  for (const auto& c : Cases) {
    const RunResult r = Engine(Dir.path, {"--curve", "c.tsv", "--save-net", "n.net"}, c.Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "iris: " + c.Told + "\n");
    EXPECT_FALSE(fs::exists(Dir / "c.tsv") || fs::exists(Dir / "n.net"));
  }
}

}  // namespace
