// Whole runs of the programs on their shipped examples (start-up, reading,
// training, the transcript to /dev/null), the cost of formatting one value,
// of reading digits' pattern files, and hiddenmap's 10,000 learning steps
// without the display; beside each,
// where there is one, the same work done another way:
//   NN_BENCH_BASELINE=DIR  also runs the programs of another build (DIR holds
//                          its binaries): the two are timed side by side
//   fann_compare           a well-known C library's incremental training of
//                          the same network and schedule (built when the
//                          library is installed; never a dependency)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hiddenmap.h"
#include "nnbkprop.h"
#include "nndescfile.h"
#include "nnexperiments.h"
#include "nnformat.h"
#include "nnloadin.h"

#ifdef NN_FANN
#include <floatfann.h>
#endif

namespace fs = std::filesystem;
using namespace nn;

namespace {

// The folder of this benchmark's working folders, taken away when it ends.
// (The removal is registered after Dir is made, so it runs before Dir's
// destructor.)
fs::path Working() {
  static const fs::path Dir = fs::temp_directory_path() / ("nnlab-bench-" + std::to_string(getpid()));
  [[maybe_unused]] static const int Registered = std::atexit([] {
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
  });
  return Dir;
}

// The wine experiment, made by nnnew as a student makes it (./lab new wine
// --shape 13-8-3 --data wine_data.csv --classes --scale --test 36), in the
// working folder: its folder, or empty where the CSV file is not installed.
const char* const WINECSV = "/usr/lib/python3/dist-packages/sklearn/datasets/data/wine_data.csv";
fs::path Wine() {
  static const fs::path Made = [] {
    const fs::path Dir = Working() / "experiments" / "wine";
    if (!fs::exists(WINECSV)) return fs::path();
    fs::create_directories(Dir.parent_path());
    const std::string Command = std::string(NN_BIN_DIR) + "/nnnew new " + NN_SOURCE_DIR + " " + Dir.string() +
                                " --shape 13-8-3 --data " + WINECSV + " --classes --scale --test 36 >/dev/null 2>&1";
    return std::system(Command.c_str()) == 0 ? Dir : fs::path();
  }();
  return Made;
}

// A working folder per program holding its example's pattern files.
fs::path Folder(const std::string& Program) {
  const fs::path Dir = Working() / Program;
  if (!fs::exists(Dir)) {
    fs::create_directories(Dir);
    for (const auto& Entry :
         fs::directory_iterator(Program == "wine" ? Wine() : fs::path(NN_SOURCE_DIR) / "examples" / Program))
      if (Entry.path().extension() == ".dat") fs::copy_file(Entry.path(), Dir / Entry.path().filename());
  }
  return Dir;
}

// Runs Binary (with Args) in Dir, standard input and output /dev/null.
bool Run(const std::string& Binary, const std::vector<std::string>& Args, const fs::path& Dir) {
  const pid_t Pid = fork();
  if (Pid == 0) {
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Null, 2);
    if (chdir(Dir.c_str()) != 0) _exit(126);
    std::vector<char*> Argv{const_cast<char*>(Binary.c_str())};
    for (const std::string& a : Args) Argv.push_back(const_cast<char*>(a.c_str()));
    Argv.push_back(nullptr);
    execv(Binary.c_str(), Argv.data());
    _exit(127);
  }
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

void WholeRun(benchmark::State& State, std::string Binary, std::vector<std::string> Args, std::string Program) {
  const fs::path Dir = Folder(Program);
  for (auto _ : State)
    if (!Run(Binary, Args, Dir)) {
      State.SkipWithError(("failed: " + Binary).c_str());
      break;
    }
}

// The experiments of the build's list.
std::vector<std::string> ExperimentNames() {
  std::vector<std::string> Names;
#define NN_BENCH_NAME(Name, Config, Module) Names.push_back(#Name);
  NN_EACH_EXPERIMENT(NN_BENCH_NAME)
#undef NN_BENCH_NAME
  return Names;
}

// The engine and the folder of a shipped experiment it runs (iris, digits).
const std::string Engine = std::string(NN_BIN_DIR) + "/nnengine";
std::string Example(const std::string& Name) {
  return Name == "wine" ? Wine().string() : std::string(NN_SOURCE_DIR) + "/examples/" + Name;
}
const char* const ENGINEEXAMPLES[] = {"iris", "digits", "wine"};

// Registers the whole runs: this build's, another build's when asked for,
// and the outside comparison where it exists.
int RegisterWholeRuns() {
  const char* Baseline = std::getenv("NN_BENCH_BASELINE");
  for (const std::string& Name : ExperimentNames()) {
    const char* p = Name.c_str();
    benchmark::RegisterBenchmark((std::string("WholeRun/") + p + "/this_build").c_str(), WholeRun,
                                 std::string(NN_BIN_DIR) + "/" + p, std::vector<std::string>{}, std::string(p))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (Baseline != nullptr && fs::exists(std::string(Baseline) + "/" + p))
      benchmark::RegisterBenchmark((std::string("WholeRun/") + p + "/baseline").c_str(), WholeRun,
                                   std::string(Baseline) + "/" + p, std::vector<std::string>{}, std::string(p))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    if (std::string(p) == "parity2" && fs::exists(std::string(NN_BIN_DIR) + "/fann_compare"))
      benchmark::RegisterBenchmark("WholeRun/parity2/fann", WholeRun, std::string(NN_BIN_DIR) + "/fann_compare",
                                   std::vector<std::string>{"parity2"}, std::string("parity2"))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  for (const std::string Name : ENGINEEXAMPLES)
    if (Name != "wine" || !Wine().empty())
      benchmark::RegisterBenchmark(("WholeRun/" + Name + "/engine").c_str(), WholeRun, Engine,
                                   std::vector<std::string>{Example(Name)}, Name)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  return 0;
}
const int Registered = RegisterWholeRuns();

// The same whole runs, side by side: each round runs every variant once, in
// turn, so a machine that slows down or speeds up does so for all of them;
// the counters are each variant's median in milliseconds and the ratios the
// lab's goals are stated in. Run it with --benchmark_filter=SideBySide.
struct Variant {
  std::string Name, Binary;
  std::vector<std::string> Args;
  std::string Program;
  std::vector<double> Times;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SideBySide(benchmark::State& State) {
  const char* Baseline = std::getenv("NN_BENCH_BASELINE");
  std::vector<Variant> Variants;
  for (const std::string& Name : ExperimentNames()) {
    const char* p = Name.c_str();
    Variants.push_back({std::string(p) + "_ms", std::string(NN_BIN_DIR) + "/" + p, {}, p, {}});
    if (Baseline != nullptr && fs::exists(std::string(Baseline) + "/" + p))  // none for a program new here
      Variants.push_back({std::string(p) + "_baseline_ms", std::string(Baseline) + "/" + p, {}, p, {}});
  }
  // What records and watching add to parity2's run: the curve alone (the
  // default passes), and a longer run recorded as nnview watch records it
  // (--curve, --save-net --every passes/50, the transcript discarded)
  // against the same run watched, both at a terminal that script(1)
  // provides, so that only watching differs.
  const std::string Bin = NN_BIN_DIR;
  Variants.push_back({"parity2_curve_ms", Bin + "/parity2", {"--curve", "c.tsv"}, "parity2", {}});
  const bool Watch = fs::exists("/usr/bin/script") && fs::exists(Bin + "/nnview");
  if (Watch) {
    Variants.push_back({"parity2_recorded_ms",
                        "/usr/bin/script",
                        {"-qec",
                         Bin + "/parity2 --no-wait --passes 300000 --curve long.tsv --save-net n.net --every 6000"
                               " >/dev/null",
                         "/dev/null"},
                        "parity2",
                        {}});
    Variants.push_back({"parity2_watched_ms",
                        "/usr/bin/script",
                        {"-qec", Bin + "/nnview watch -- parity2 --passes 300000", "/dev/null"},
                        "parity2",
                        {}});
  }
  const bool Fann = fs::exists(std::string(NN_BIN_DIR) + "/fann_compare");
  if (Fann)
    Variants.push_back({"parity2_fann_ms", std::string(NN_BIN_DIR) + "/fann_compare", {"parity2"}, "parity2", {}});
  for (auto _ : State) {
    for (Variant& v : Variants) {
      const fs::path Dir = Folder(v.Program);
      const auto Start = std::chrono::steady_clock::now();
      if (!Run(v.Binary, v.Args, Dir)) {
        State.SkipWithError(("failed: " + v.Binary).c_str());
        return;
      }
      v.Times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
  }
  for (const Variant& v : Variants) State.counters[v.Name] = Median(v.Times);
  for (const std::string& p : ExperimentNames())
    if (Baseline != nullptr && State.counters.count(std::string(p) + "_baseline_ms"))
      State.counters[std::string(p) + "_vs_baseline"] =
          State.counters[std::string(p) + "_ms"] / State.counters[std::string(p) + "_baseline_ms"];
  if (Fann) State.counters["parity2_vs_fann"] = State.counters["parity2_ms"] / State.counters["parity2_fann_ms"];
  State.counters["parity2_curve_vs_plain"] = State.counters["parity2_curve_ms"] / State.counters["parity2_ms"];
  if (Watch)
    State.counters["parity2_watched_vs_recorded"] =
        State.counters["parity2_watched_ms"] / State.counters["parity2_recorded_ms"];
}
BENCHMARK(BM_SideBySide)->Name("WholeRuns/SideBySide")->Iterations(60)->Unit(benchmark::kMillisecond);

// Whole runs of the shipped experiments against the outside library's same
// training (fann_compare NAME: the shape, the example's pattern files, the
// presentations in the same order, the rate, logistic units), side by side:
// each round runs both, the order alternating from round to round; the
// counters are the medians in milliseconds and the median of the rounds'
// ratios. Run it with --benchmark_filter=AgainstFann.
void BM_AgainstFann(benchmark::State& State, std::string Program) {
  const bool ByEngine =
      std::find(std::begin(ENGINEEXAMPLES), std::end(ENGINEEXAMPLES), Program) != std::end(ENGINEEXAMPLES);
  const std::string Lab = ByEngine ? Engine : std::string(NN_BIN_DIR) + "/" + Program,
                    Fann = std::string(NN_BIN_DIR) + "/fann_compare";
  // With NN_BENCH_BASELINE, the other build's program in the same rounds.
  const char* Other = std::getenv("NN_BENCH_BASELINE");
  const std::string Baseline = Other != nullptr ? std::string(Other) + "/" + Program : "";
  const bool WithBaseline = !Baseline.empty() && fs::exists(Baseline);
  const fs::path Dir = Folder(Program);
  std::vector<double> LabMs, FannMs, BaselineMs, Ratios, BaselineRatios;
  bool FannFirst = false;
  auto Time = [&](const std::string& Binary, const std::vector<std::string>& Args, std::vector<double>& Into) {
    const auto Start = std::chrono::steady_clock::now();
    const bool Ran = Run(Binary, Args, Dir);
    Into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    return Ran;
  };
  std::vector<std::string> Quiet{"--quiet", "--no-wait"};
  const std::vector<std::string> Name{Program};
  if (ByEngine) Quiet.insert(Quiet.begin(), Example(Program));
  for (auto _ : State) {
    const bool Ran = FannFirst ? Time(Fann, Name, FannMs) && Time(Lab, Quiet, LabMs)
                               : Time(Lab, Quiet, LabMs) && Time(Fann, Name, FannMs);
    if (!Ran || (WithBaseline && !Time(Baseline, Quiet, BaselineMs))) {
      State.SkipWithError(("failed: " + Program).c_str());
      return;
    }
    Ratios.push_back(LabMs.back() / FannMs.back());
    if (WithBaseline) BaselineRatios.push_back(BaselineMs.back() / FannMs.back());
    FannFirst = !FannFirst;
  }
  State.counters["lab_ms"] = Median(LabMs);
  State.counters["fann_ms"] = Median(FannMs);
  State.counters["lab_vs_fann"] = Median(Ratios);
  if (WithBaseline) {
    State.counters["baseline_ms"] = Median(BaselineMs);
    State.counters["baseline_vs_fann"] = Median(BaselineRatios);
  }
}
int RegisterAgainstFann() {
  if (!fs::exists(std::string(NN_BIN_DIR) + "/fann_compare")) return 0;
  for (const char* p : {"digits", "gridspot", "hiddenmap", "iris", "parity2", "wine"})
    if (std::string(p) != "wine" || !Wine().empty())
      benchmark::RegisterBenchmark((std::string("WholeRuns/AgainstFann/") + p).c_str(), BM_AgainstFann, std::string(p))
          ->Iterations(40)
          ->Unit(benchmark::kMillisecond);
  return 0;
}
const int FannRegistered = RegisterAgainstFann();

// The engine against the compiled program on each backprop shape of the
// seven: the program's example and schedule in a description of its own
// (as ./lab new --like makes one), both run with --quiet over PASSES
// passes (enough that training is most of the run), side by side, the order
// alternating from round to round; the counters are the medians in
// milliseconds and the median of the rounds' ratios.
template <class C>
void BM_EngineVsCompiled(benchmark::State& State, std::string Program, long Passes) {
  const fs::path Dir = Folder(Program), Described = Working() / ("like-" + Program);
  fs::create_directories(Described);
  DescFile D;
  for (int L = 0; L < C::NUMLAYERS; L++) D.Shape.push_back(ConfiguredUnits<C>(L));
  D.Fields = C::NUMINPUTS + C::NUMOUTPUTS;
  for (int k = 0; k < C::NUMINPUTS; k++) D.Inputs.push_back({k, "x" + std::to_string(k + 1)});
  for (int k = 0; k < C::NUMOUTPUTS; k++) D.Goals.push_back({C::NUMINPUTS + k, "y" + std::to_string(k + 1)});
  D.Linear = C::OUTPUTACTFN == 0;
  D.Schedule = DescSchedule{
      .Passes = C::NUMPASSES, .Random = C::ORDER == Order::Random, .Test = 0, .Drawn = C::ORDER == Order::Drawn};
  if (C::TESTPASS) D.Schedule->Test = C::NUMTESTPATTERNS;
  D.Rows = C::NUMPATTERNS, D.Presentations = C::PRESENTATIONS;
  {
    std::FILE* Out = std::fopen((Described / "description.txt").c_str(), "w");
    std::fputs(DescFileText(D).c_str(), Out);
    std::fclose(Out);
  }
  const std::vector<std::string> Args{"--quiet", "--no-wait", "--passes", std::to_string(Passes)};
  std::vector<std::string> EngineArgs{Described.string()};
  EngineArgs.insert(EngineArgs.end(), Args.begin(), Args.end());
  std::vector<double> Compiled, ByEngine, Ratios;
  bool EngineFirst = false;
  auto Time = [&](const std::string& Binary, const std::vector<std::string>& With, std::vector<double>& Into) {
    const auto Start = std::chrono::steady_clock::now();
    const bool Ran = Run(Binary, With, Dir);
    Into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    return Ran;
  };
  const std::string Binary = std::string(NN_BIN_DIR) + "/" + Program;
  for (auto _ : State) {
    const bool Ran = EngineFirst ? Time(Engine, EngineArgs, ByEngine) && Time(Binary, Args, Compiled)
                                 : Time(Binary, Args, Compiled) && Time(Engine, EngineArgs, ByEngine);
    if (!Ran) {
      State.SkipWithError(("failed: " + Program).c_str());
      return;
    }
    Ratios.push_back(ByEngine.back() / Compiled.back());
    EngineFirst = !EngineFirst;
  }
  State.counters["compiled_ms"] = Median(Compiled);
  State.counters["engine_ms"] = Median(ByEngine);
  State.counters["engine_vs_compiled"] = Median(Ratios);
}
template <class C>
void RegisterEngineVsCompiled(const char* Program, long Passes) {
  benchmark::RegisterBenchmark((std::string("WholeRuns/EngineVsCompiled/") + Program).c_str(), BM_EngineVsCompiled<C>,
                               std::string(Program), Passes)
      ->Iterations(20)
      ->Unit(benchmark::kMillisecond);
}
const int EngineRegistered = [] {
  RegisterEngineVsCompiled<Parity2>("parity2", 200000);
  RegisterEngineVsCompiled<TrainTest>("traintest", 50000);
  RegisterEngineVsCompiled<GridSpot>("gridspot", 5000);
  RegisterEngineVsCompiled<HiddenMap>("hiddenmap", 100000);
  RegisterEngineVsCompiled<UnitFit5>("unitfit5", 200000);
  RegisterEngineVsCompiled<UnitFit10>("unitfit10", 100000);
  return 0;
}();

// What the learning curve alone adds to parity2's run, measured on its own:
// in the rounds above, the long recorded and watched runs leave megabytes
// for the system to write back while the next runs go on, which the curve's
// run, itself writing a file, meets more than the run without it. Here each
// round runs parity2 without --curve and with it (the order alternating
// from round to round), over the curve of the round before, and then once
// more over that curve after it has gone to the disk (fdatasync), as when
// a student runs the same command again a while later; nothing else runs.
void BM_CurveSideBySide(benchmark::State& State) {
  const std::string Binary = std::string(NN_BIN_DIR) + "/parity2";
  const fs::path Dir = Folder("parity2");
  const std::vector<std::string> WithCurve{"--curve", "c.tsv"};
  std::vector<double> Plain, Curve, OnDisk;
  bool CurveFirst = false;
  auto Time = [&](const std::vector<std::string>& Args, std::vector<double>& Into) {
    const auto Start = std::chrono::steady_clock::now();
    const bool Ran = Run(Binary, Args, Dir);
    Into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    return Ran;
  };
  for (auto _ : State) {
    const bool Ran = CurveFirst ? Time(WithCurve, Curve) && Time({}, Plain) : Time({}, Plain) && Time(WithCurve, Curve);
    const int Written = open((Dir / "c.tsv").c_str(), O_RDONLY);
    if (!Ran || Written < 0 || fdatasync(Written) != 0 || close(Written) != 0 || !Time(WithCurve, OnDisk)) {
      State.SkipWithError("failed: parity2");
      return;
    }
    CurveFirst = !CurveFirst;
  }
  State.counters["parity2_ms"] = Median(Plain);
  State.counters["parity2_curve_ms"] = Median(Curve);
  State.counters["parity2_curve_vs_plain"] = Median(Curve) / Median(Plain);
  State.counters["parity2_curve_on_disk_ms"] = Median(OnDisk);
  State.counters["parity2_curve_on_disk_vs_plain"] = Median(OnDisk) / Median(Plain);
}
BENCHMARK(BM_CurveSideBySide)->Name("WholeRuns/CurveSideBySide")->Iterations(200)->Unit(benchmark::kMillisecond);

// The values a transcript is made of: states in [0, 1] and some beyond.
std::vector<float> Values() {
  std::vector<float> v;
  for (int i = 0; i < 4096; i++)
    v.push_back(static_cast<float>((i * 7919) % 4096) / 4096.0f * (i % 17 == 0 ? 50.0f : 1.0f));
  return v;
}

void BM_FormatPrintf(benchmark::State& State) {
  const std::vector<float> v = Values();
  char Text[64];
  size_t i = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(std::snprintf(Text, sizeof Text, "%6.2f", static_cast<double>(v[i++ & 4095])));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatPrintf)->Name("FormatOneValue/printf_6.2f");

void BM_FormatFixed(benchmark::State& State) {
  const std::vector<float> v = Values();
  TextBuffer Out(nullptr);
  size_t i = 0;
  for (auto _ : State) {
    Out.Size = 0;
    Fixed<6, 2>(Out, v[i++ & 4095]);
    benchmark::DoNotOptimize(Out.Data);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatFixed)->Name("FormatOneValue/lab_6.2f");

// Reading digits' four pattern files as its run reads them (training
// inputs and goals, test inputs and goals: 132,978 numbers, 850 KB), from
// a folder of copies (the page cache holds them after the first round).
void BM_ReadDigits(benchmark::State& State) {
  const fs::path Before = fs::current_path();
  fs::current_path(Folder("digits"));
  std::vector<float> In(1500 * 64), Goal(1500 * 10), Test(297 * 64), TestGoal(297 * 10);
  for (auto _ : State) {
    ReadPatternCells("nninputs.dat", "", 64, 1500, In.data(), 64);
    ReadPatternCells("nnoutput.dat", "", 10, 1500, Goal.data(), 10);
    ReadPatternCells("nnintest.dat", "", 64, 297, Test.data(), 64);
    ReadPatternCells("nntestout.dat", "", 10, 297, TestGoal.data(), 10);
    benchmark::DoNotOptimize(In.back() + TestGoal.front());
  }
  fs::current_path(Before);
  if (ExitCode != 0) State.SkipWithError("digits' pattern files were not read whole");
}
BENCHMARK(BM_ReadDigits)->Name("ReadPatterns/digits")->Unit(benchmark::kMillisecond);

// hiddenmap's training without its display: 10,000 presentations of rows
// drawn by the system's generator, each with its learning step.
void BM_HiddenMapSteps(benchmark::State& State) {
  using C = HiddenMap;
  PATTERNtype<C> In{}, Goal{};
  for (int r = 0; r < 16; r++) {
    In.p[r][r] = 1.0f;
    for (int b = 0; b < 4; b++) Goal.p[r][b] = static_cast<float>((r >> (3 - b)) & 1);
  }
  for (auto _ : State) {
    NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
    for (int Step = 0; Step < 10000; Step++) {
      const short Row = static_cast<short>(nn::rand() % 16);
      Net = UpDateInputAct(In, Row, Net);
      for (short L = 1; L < C::NUMLAYERS; L++) Net = UpDateLayerAct(Net, L);
      Net = UpDateWeightandThresh(Net, Goal, Row);
    }
    benchmark::DoNotOptimize(Net);
  }
}
BENCHMARK(BM_HiddenMapSteps)->Name("HiddenMap10000Steps/lab")->Unit(benchmark::kMillisecond);

#ifdef NN_FANN
void BM_FannHiddenMapSteps(benchmark::State& State) {
  float In[16][16] = {}, Goal[16][4];
  for (int r = 0; r < 16; r++) {
    In[r][r] = 1.0f;
    for (int b = 0; b < 4; b++) Goal[r][b] = static_cast<float>((r >> (3 - b)) & 1);
  }
  for (auto _ : State) {
    fann* Ann = fann_create_standard(3, 16, 10, 4);
    fann_set_activation_function_hidden(Ann, FANN_SIGMOID);
    fann_set_activation_function_output(Ann, FANN_SIGMOID);
    fann_set_activation_steepness_hidden(Ann, 0.5f);
    fann_set_activation_steepness_output(Ann, 0.5f);
    fann_set_learning_rate(Ann, 0.25f);
    fann_set_learning_momentum(Ann, 0.0f);
    fann_set_training_algorithm(Ann, FANN_TRAIN_INCREMENTAL);
    fann_randomize_weights(Ann, 0.0f, 0.99f);
    unsigned Seed = 1;
    for (int Step = 0; Step < 10000; Step++) {
      Seed = Seed * 22695477u + 1u;
      const int Row = static_cast<int>((Seed >> 16) & 32767u) % 16;
      fann_train(Ann, In[Row], Goal[Row]);
    }
    benchmark::DoNotOptimize(fann_run(Ann, In[7])[0]);
    fann_destroy(Ann);
  }
}
BENCHMARK(BM_FannHiddenMapSteps)->Name("HiddenMap10000Steps/fann")->Unit(benchmark::kMillisecond);
#endif

}  // namespace
