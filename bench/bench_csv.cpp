// Reading a CSV file as ./lab new, data and predict read it: a line at a
// time (nncsv::Reader), each line split into fields, and every field read
// as a number. Two tables: digits' 1,500 rows of 65 fields, and a wide one
// of 784 pixels (whole numbers 0 to 255) and a class, as large image sets
// are, 2,000 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "nncsv.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchFile(const std::string& Kind) {
  return fs::temp_directory_path() / ("nnlab-bench-csv-" + Kind + "-" + std::to_string(getpid()) + ".csv");
}

// digits' training rows as a CSV file: each row's 64 inputs as
// examples/digits/nninputs.dat writes them, then its class (the goal's
// highest output): 1,500 lines of 65 fields.
fs::path DigitsCsv() {
  const fs::path File = BenchFile("digits");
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

// 2,000 rows of 784 pixels, mostly 0 and the rest up to 255, and a class:
// 785 fields a line.
fs::path WideCsv() {
  const fs::path File = BenchFile("wide");
  std::ofstream Out(File);
  for (long r = 0; r < 2000; r++) {
    std::string Text;
    for (long c = 0; c < 784; c++) Text += std::to_string((r * 7 + c * 13) % 3 == 0 ? (r + c * c) % 256 : 0) + ",";
    Out << Text << r % 10 << "\n";
  }
  return File;
}

// Every line of File read, and every field as a number: Lines lines of
// Width fields, all numbers, or the benchmark fails.
void ReadEveryField(benchmark::State& State, const fs::path& File, long Lines, long Width) {
  long Fields = 0, Numbers = 0;
  for (auto _ : State) {
    Fields = Numbers = 0;
    nncsv::Reader In(File.string());
    for (nncsv::Line Line; In.Next(Line);)
      for (const std::string& Field : Line.Fields) {
        double Value = 0;
        Fields++;
        Numbers += nncsv::ReadNumber(Field, Value) == nncsv::NumberIs::Good;
        benchmark::DoNotOptimize(Value);
      }
  }
  fs::remove(File);
  State.SetItemsProcessed(State.iterations() * Fields);
  if (Fields != Lines * Width || Numbers != Fields) State.SkipWithError("the rows were not read whole");
}

void BM_ReadCsv(benchmark::State& State) { ReadEveryField(State, DigitsCsv(), 1500, 65); }
BENCHMARK(BM_ReadCsv)->Name("ReadCsv/digits")->Unit(benchmark::kMillisecond);

void BM_ReadWideCsv(benchmark::State& State) { ReadEveryField(State, WideCsv(), 2000, 785); }
BENCHMARK(BM_ReadWideCsv)->Name("ReadCsv/wide")->Unit(benchmark::kMillisecond);

}  // namespace
