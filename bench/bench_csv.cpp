// Reading a CSV file as ./lab new, data and predict read it: its lines
// split into fields, and every field read as a number.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "nncsv.h"

namespace fs = std::filesystem;

namespace {

// digits' training rows as a CSV file: each row's 64 inputs as
// examples/digits/nninputs.dat writes them, then its class (the goal's
// highest output): 1,500 lines of 65 fields.
fs::path DigitsCsv() {
  const fs::path File = fs::temp_directory_path() / ("nnlab-bench-csv-" + std::to_string(getpid()) + ".csv");
  std::ifstream Inputs(fs::path(NN_SOURCE_DIR) / "examples/digits/nninputs.dat");
  std::ifstream Goals(fs::path(NN_SOURCE_DIR) / "examples/digits/nnoutput.dat");
  std::ofstream Out(File);
  for (std::string Row, Goal; std::getline(Inputs, Row) && std::getline(Goals, Goal);) {
    std::istringstream Values(Row), Outputs(Goal);
    std::string Text;
    for (std::string Value; Values >> Value;) Text += Value + ",";
    int Class = 0;
    double Output, Highest = -1;
    for (int k = 0; Outputs >> Output; k++)
      if (Output > Highest) Highest = Output, Class = k;
    Out << Text << Class << "\n";
  }
  return File;
}

void BM_ReadCsv(benchmark::State& State) {
  const fs::path File = DigitsCsv();
  long Fields = 0, Numbers = 0;
  for (auto _ : State) {
    Fields = Numbers = 0;
    for (const nncsv::Line& Line : nncsv::ReadLines(File.string()))
      for (const std::string& Field : Line.Fields) {
        double Value = 0;
        Fields++;
        Numbers += nncsv::ReadNumber(Field, Value) == nncsv::NumberIs::Good;
        benchmark::DoNotOptimize(Value);
      }
  }
  fs::remove(File);
  if (Fields != 1500 * 65 || Numbers != Fields) State.SkipWithError("digits' rows were not read whole");
}
BENCHMARK(BM_ReadCsv)->Name("ReadCsv/digits")->Unit(benchmark::kMillisecond);

}  // namespace
