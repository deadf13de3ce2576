// The shipped experiments of sequences learn what their READMEs say they
// learn, measured on their error traces: the mean error of the last pass
// where the goal can be predicted is at most half of where it cannot, with
// the seed their description holds and as the median over seeds 1 to 10.
// Where it can be predicted: in txor, at one of the three places of each
// triple of bits (the best of the presentation's index modulo 3, against
// the other two); in letters, where the goal is a vowel (against a
// consonant); in words, within a word (against a goal that begins one).
#include <gtest/gtest.h>

#include <algorithm>

#include "nndescfile.h"
#include "nntracefile.h"
#include "programrun.h"

namespace {

using namespace testutil;

double Mean(const std::vector<double>& Values) {
  double Sum = 0;
  for (const double v : Values) Sum += v;
  return Values.empty() ? 0 : Sum / static_cast<double>(Values.size());
}

// The predictable goals' mean error over the others', of the last pass.
double Ratio(const std::string& Name, const nn::Trace& T) {
  std::vector<double> Can, Cannot;
  if (Name == "txor") {
    std::vector<double> At[3];
    for (std::size_t k = 0; k < T.Lines.size(); k++)
      if (!T.Lines[k].Test) At[k % 3].push_back(T.Lines[k].Error);
    const double Means[3] = {Mean(At[0]), Mean(At[1]), Mean(At[2])};
    const int Best = static_cast<int>(std::min_element(Means, Means + 3) - Means);
    for (int r = 0; r < 3; r++)
      (r == Best ? Can : Cannot).insert((r == Best ? Can : Cannot).end(), At[r].begin(), At[r].end());
  } else {
    for (const nn::TraceLine& L : T.Lines) {
      if (L.Test) continue;
      const bool Predictable = Name == "letters" ? L.Goal.find_first_of("aiu") == 0 : !L.Onset;
      (Predictable ? Can : Cannot).push_back(L.Error);
    }
  }
  EXPECT_FALSE(Can.empty() || Cannot.empty()) << Name;
  return Mean(Can) / Mean(Cannot);
}

// The ratio of a run of experiment Name with Seed, on its shipped files.
double RatioOfRun(const std::string& Name, int Seed) {
  TempDir Dir;
  CopyExample(Name, Dir.path);
  const RunResult r =
      RunProgram(Name, Dir.path, "/dev/null", {"--seed", std::to_string(Seed), "--quiet", "--error-trace", "t.trace"});
  EXPECT_EQ(r.status, 0) << r.err;
  nn::Trace T;
  std::string Error;
  EXPECT_TRUE(nn::ReadTrace((Dir / "t.trace").string(), T, Error)) << Error;
  return Ratio(Name, T);
}

class Structure : public ::testing::TestWithParam<std::string> {};

TEST_P(Structure, PredictableGoalsHaveAtMostHalfTheError) {
  const std::string Name = GetParam();
  nn::DescFile D;
  std::string Error;
  const std::string File = (SourceDir() / "examples" / Name / "description.txt").string();
  ASSERT_TRUE(nn::ReadDescFile(File, File, D, Error)) << Error;
  const double Documented = RatioOfRun(Name, D.Schedule->Seed);
  EXPECT_LE(Documented, 0.5) << Name << " with its seed " << D.Schedule->Seed;
  std::vector<double> Seeds;
  for (int Seed = 1; Seed <= 10; Seed++) Seeds.push_back(RatioOfRun(Name, Seed));
  std::sort(Seeds.begin(), Seeds.end());
  const double Median = (Seeds[4] + Seeds[5]) / 2;
  EXPECT_LE(Median, 0.5) << Name << " over seeds 1 to 10";
  std::printf("%s: %.4f with seed %d, median %.4f over seeds 1 to 10 (%.4f to %.4f)\n", Name.c_str(), Documented,
              D.Schedule->Seed, Median, Seeds.front(), Seeds.back());
}

INSTANTIATE_TEST_SUITE_P(Shipped, Structure, ::testing::Values("txor", "letters", "words"),
                         [](const auto& Info) { return Info.param; });

}  // namespace
