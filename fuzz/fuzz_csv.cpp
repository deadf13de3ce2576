// libFuzzer target: arbitrary bytes as the CSV file of ./lab new, data and
// predict, read into lines of fields and each field read as a number, and
// as the experiment's description predict reads (then written again). A
// refusal is the reader's answer to a bad file; anything else (a crash, a
// hang, a sanitizer's report) is a fault.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nncsv.h"
#include "nndescfile.h"

static std::string Input;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Dir = (std::filesystem::temp_directory_path() / "nnlab-fuzz-csv-XXXXXX").string();
  if (mkdtemp(Dir.data()) == nullptr) std::abort();
  Input = Dir + "/input.csv";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    std::ofstream Out(Input, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  try {
    for (const nncsv::Line& Line : nncsv::ReadLines(Input))
      for (const std::string& Field : Line.Fields) {
        double Value = 0;
        (void)nncsv::ReadNumber(Field, Value);
        (void)nncsv::Quoted(Field);
      }
  } catch (const nncsv::Refused&) {
  }
  nn::DescFile Desc;
  std::string Error;
  if (nn::ReadDescFile(Input, "input", Desc, Error)) (void)nn::DescFileText(Desc);
  return 0;
}
