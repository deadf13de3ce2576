// ./lab new, data, list, remove and predict (the nnnew tool behind them):
// each mistake is one line and exit status 2 with nothing written; what
// they write holds what the CSV file (or the program or experiment copied)
// says, and the engine runs it; an experiment is made whole or not at all.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "nndescfile.h"
#include "nnrunfolder.h"
#include "nnstruct.h"
#include "programrun.h"

using namespace testutil;

namespace {

// The description of the experiment "mine" of LabTop.
const char* MINE =
    "version\t4\nshape\t2-2-1\nfields\t3\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\ngoal\t3\tgoal\noutput\tlogistic\n"
    "passes\t100\nrate\t0.25\norder\tfile\nmomentum\t0\nseed\t1\ntest\t1\nsplit-seed\t1\nrows\t3\npresentations\t3\n";

// A lab's top folder as nnnew sees it: the list of compiled programs
// (parity2, with its example's pattern files), an experiment made with
// ./lab new (experiments/mine), CSV files, and the engine in build/bin.
struct LabTop {
  TempDir dir;
  LabTop() {
    for (const char* Folder : {"programs", "examples/parity2", "experiments/mine", "d", "build/bin"})
      fs::create_directories(dir / Folder);
    WriteFile(dir / "programs" / "experiments.txt", "# list\nparity2     parity2.cpp     nnbackprop  Parity2\n");
    WriteFile(dir / "programs" / "parity2.h", "// parity2\n");
    for (const char* File : {"nninputs.dat", "nnoutput.dat"})
      fs::copy_file(SourceDir() / "examples" / "parity2" / File, dir / "examples" / "parity2" / File);
    const fs::path Mine = dir / "experiments" / "mine";
    WriteFile(Mine / "description.txt", MINE);
    WriteFile(Mine / "nninputs.dat", "0 0\n0 1\n1 0\n");
    WriteFile(Mine / "nnoutput.dat", "0\n1\n1\n");
    WriteFile(Mine / "nnintest.dat", "1 1\n");
    WriteFile(Mine / "nntestout.dat", "0\n");
    WriteFile(dir / "xor.csv", "a,b,goal\n0,0,0\n0,1,1\n1,0,1\n1,1,0\n");
    WriteFile(dir / "mixed.csv", "0,0\t0\n");
    WriteFile(dir / "decimal.csv", "0,5;1;1\n");
    WriteFile(dir / "short.csv", "0,0,0\n0,1\n");
    WriteFile(dir / "text.csv", "0,0,0\n0,x,1\n");
    WriteFile(dir / "classes.csv", "1,a\n2,b\n3,c\n");
    WriteFile(dir / "big.csv", "0,0,0\n1e39,1,1\n");
    WriteFile(dir / "nul.csv", std::string("0,0,0\n2.8\0"
                                           "150208,1,1\n",
                                           22));
    WriteFile(dir / "quote.csv", "0,0,a\n1,1,\"b\n");
    WriteFile(dir / "na.csv", "0,0,0\n0,NA,1\n1,1,1\n");
    WriteFile(dir / "prices.csv", "0,0,24\n0,1,30\n");
    WriteFile(dir / "bare.csv", "0,0,0\n0,1,1\n");
    WriteFile(dir / "named.csv", "a,b\n0,0,0\n0,1,1\n");
    WriteFile(dir / "nan.csv", "a,b,goal\nnan,0,0\n0,1,1\n");
    WriteFile(dir / "units.csv", "a,b,goal\nunits,cm,kg\n0,1,1\n");
    WriteFile(dir / "noa.csv", "b,goal\n0,0\n");
    WriteFile(dir / "long.csv", "0,0," + std::string(70000, '1') + "\n");
    WriteFile(dir / "d" / "nninputs.dat", "0 0 0\n0 1 1\n");
    fs::create_symlink(BinDir() / "nnengine", dir / "build" / "bin" / "nnengine");
  }
  // Every folder and file below the top, a file with its contents (the
  // engine's link as a link).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> Out;
    for (const auto& e : fs::recursive_directory_iterator(dir.path))
      Out[e.path().string()] = e.is_symlink() ? "link" : e.is_regular_file() ? ReadFile(e.path()) : "folder";
    return Out;
  }
};

// Whether process Pid has ended (gone, or a zombie nobody reaps).
bool Ended(pid_t Pid) {
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const size_t Paren = Stat.rfind(')');
  return Stat.empty() || Paren == std::string::npos || Stat.compare(Paren + 2, 1, "Z") == 0;
}

RunResult Nnnew(const LabTop& Top, std::vector<std::string> Args) {
  Args.insert(Args.begin() + 1, Top.dir.path.string());
  return RunProgram((BinDir() / "nnnew").string(), Top.dir.path, "/dev/null", Args);
}

// The engine run on experiment Folder in a new folder holding its pattern
// files, as ./lab run runs it; Run, if given, is that folder.
RunResult Engine(const fs::path& Folder, const std::vector<std::string>& Options, const fs::path& Run = {}) {
  TempDir Own;
  const fs::path Dir = Run.empty() ? Own.path : Run;
  fs::create_directories(Dir);
  CopyPatternFiles(Folder, Dir);
  std::vector<std::string> Args{fs::absolute(Folder).string()};
  Args.insert(Args.end(), Options.begin(), Options.end());
  return RunProgram("nnengine", Dir, "/dev/null", Args);
}

// Each line "KEY\tVALUE" of a description, by key.
std::map<std::string, std::string> Keys(const fs::path& File) {
  std::map<std::string, std::string> Out;
  for (const std::string& Line : Lines(ReadFile(File)))
    if (Line.find('\t') != std::string::npos && Line[0] != '#')
      Out[Line.substr(0, Line.find('\t'))] = Line.substr(Line.find('\t') + 1);
  return Out;
}

}  // namespace

TEST(LabNew, EachMistakeIsOneLineAndNothingIsWritten) {
  const struct {
    std::vector<std::string> args;
    std::string said;  // after "lab: "
  } Cases[] = {
      {{"new", "Bad", "--shape", "2-3-1", "--data", "xor.csv"},
       "'Bad' is not a name for an experiment: a lower-case word of letters and digits, starting with a letter, up to "
       "32"},
      {{"new", "x\");system(\"ls", "--shape", "2-3-1", "--data", "xor.csv"},
       "'x\");system(\"ls' is not a name for an experiment: a lower-case word of letters and digits, starting with a "
       "letter, up to 32"},
      {{"new", "d/Bad", "--shape", "2-3-1", "--data", "xor.csv"},
       "'d/Bad': its last part 'Bad' is not a name for an experiment: a lower-case word of letters and digits, "
       "starting with a letter, up to 32"},
      {{"new", "parity2", "--shape", "2-3-1", "--data", "xor.csv", "--force"},
       "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"new", "d/parity2", "--shape", "2-3-1", "--data", "xor.csv"},
       "'d/parity2': 'parity2' is the name of one of the lab's own experiments: name the folder otherwise"},
      {{"new", "examples/fresh", "--shape", "2-3-1", "--data", "xor.csv"},
       "examples/fresh lies in the lab's examples/, which holds the lab's own experiments: make it elsewhere"},
      {{"new", "nowhere/x", "--shape", "2-3-1", "--data", "xor.csv"},
       "nowhere/x: there is no folder nowhere to make it in"},
      {{"new", "./d", "--shape", "2-3-1", "--data", "xor.csv", "--force"},
       "./d exists and is not an experiment (it holds no description.txt): name another folder"},
      {{"new", "d/nninputs.dat", "--shape", "2-3-1", "--data", "xor.csv"},
       "'d/nninputs.dat': its last part 'nninputs.dat' is not a name for an experiment: a lower-case word of letters "
       "and digits, starting with a letter, up to 32"},
      {{"new", "mine", "--shape", "2-3-1", "--data", "xor.csv"},
       "an experiment 'mine' exists (./lab new mine --force replaces it)"},
      {{"new", "experiments/mine/", "--like", "parity2"},
       "an experiment exists in experiments/mine/ (./lab new experiments/mine/ --force replaces it)"},
      {{"new", "xor", "--shape", "2-0-1", "--data", "xor.csv"},
       "--shape: '2-0-1' is not I-H...-O with every layer 1 to 65536 units"},
      {{"new", "xor", "--shape", "2-65537-1", "--data", "xor.csv"},
       "--shape: '2-65537-1' is not I-H...-O with every layer 1 to 65536 units"},
      {{"new", "xor", "--shape", "2", "--data", "xor.csv"},
       "--shape: '2' needs an input and an output layer and at most ten hidden layers between them"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "missing.csv"},
       "cannot open missing.csv: No such file or directory"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "mixed.csv"},
       "mixed.csv:1: mixes separators (commas and tabs): a file separates its fields one way"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "decimal.csv"},
       "decimal.csv:1: field 1 '0,5' has a decimal comma: write a decimal point ('0.5')"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "short.csv"},
       "short.csv:2: holds 2 fields, not 3 (2 inputs and 1 goals)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "text.csv"}, "text.csv:2: field 2 'x' is not a number"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "classes.csv", "--classes"},
       "--shape has 2 outputs for the 3 classes of classes.csv: one output a class (--shape 1-3-3)"},
      {{"new", "xor", "--shape", "1-3-4", "--data", "classes.csv", "--classes"},
       "--shape has 4 outputs for the 3 classes of classes.csv: one output a class (--shape 1-3-3)"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "classes.csv", "--class-names", "a,b"},
       "classes.csv:3: class 'c' is not one of --class-names (2 names; the file holds 3 classes)"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "classes.csv", "--class-names", "0,0"},
       "--class-names names '0' twice"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "d"}, "d is a folder, not a CSV file"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "big.csv"},
       "big.csv:2: field 1 '1e39' is beyond single precision (at most 3.4e38 either way)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "nul.csv"}, "nul.csv:2: holds a NUL byte: a CSV file is text"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "quote.csv", "--classes"},
       "quote.csv:2: field 3 opens a quote that is not closed on its line"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "na.csv"},
       "na.csv:2: field 2 is missing ('NA'): --missing drop leaves out the rows with a missing value"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "prices.csv"},
       "prices.csv:1: goal 24 (field 3) lies outside 0..1, where logistic outputs cannot reach: --output linear "
       "learns goals of any size"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--goal", "price"},
       "--goal: 'price' is no column of xor.csv's header"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--goal", "4"},
       "--goal: column 4 is beyond the 3 fields of a row of xor.csv"},
      {{"new", "xor", "--shape", "1-3-1", "--data", "xor.csv", "--goal", "3", "--ignore", "goal"},
       "--goal: column 3 is named twice"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--test", "4"},
       "--test 4 leaves no training row of the 4"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--test", "2147483648"},
       "--test: '2147483648' is not a whole number of rows from 0 to 2147483647"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--grid", "3x3"},
       "--grid is taken no more: an experiment's description records no grid of its inputs; leave it out"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--colour"},
       "unknown option '--colour' (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data"}, "--data needs a value (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--rate", "0"},
       "--rate: '0' is not a positive number single precision holds"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--order", "shuffled"},
       "--order: 'shuffled' is not file, random or drawn"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--momentum", "1"},
       "--momentum: '1' is not a number from 0 to below 1"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--seed", "65536"},
       "--seed: '65536' is not a whole number from 0 to 65535"},
      {{"new", "xor", "--like", "clusternet"},
       "--like clusternet: clusternet learns by competition (a Hebbian rule), not by backpropagation: a copy is made "
       "of hiddenmap, traintest, gridspot, parity2, unitfit5 or unitfit10"},
      {{"new", "xor", "--like", "nosuch"},
       "--like nosuch: there is no such program or experiment (./lab list tells them)"},
      {{"new", "xor", "--like", "./d"}, "./d holds no description.txt: it is no experiment"},
      {{"new", "xor", "--like", "parity2", "--data", "xor.csv"},
       "--data is an option of an experiment made from a CSV file, not of --like (which takes --shape, --activation, "
       "--output, --error, --init, --passes, --rate, --order, --momentum, --seed, --context, --force and --about)"},
      {{"new", "xor", "--like", "mine", "--test", "1"},
       "--test is an option of an experiment made from a CSV file, not of --like (which takes --shape, --activation, "
       "--output, --error, --init, --passes, --rate, --order, --momentum, --seed, --context, --force and --about)"},
      {{"new", "xor", "--like", "parity2", "--shape", "3-2-1"},
       "--shape 3-2-1: a copy of parity2 keeps its 2 inputs and 1 outputs (its shape is 2-2-1); only the hidden "
       "layers change"},
      {{"data", "xor.csv", "--shape", "2-3-1", "--like", "parity2", "out"},
       "--like is an option of ./lab new, not of ./lab data"},
      {{"data", "text.csv", "--shape", "2-3-1", "out"}, "text.csv:2: field 2 'x' is not a number"},
      {{"data", "xor.csv", "--shape", "2-3-1"},
       "name the folder for the pattern files: ./lab data FILE.csv --shape ... DIR"},
      {{"data", "d/nninputs.dat", "--shape", "2-2-1", "d"},
       "writing d/nninputs.dat would replace the CSV file d/nninputs.dat itself: name another folder for the pattern "
       "files"},
      {{"data", "xor.csv", "--shape", "2-3-1", "bare.csv"},
       "bare.csv is a file, not a folder: name a folder for the pattern files"},
      {{"predict", "mine", "--data", "xor.csv"},
       "--load-net NET is needed: the network, saved with --save-net, to run on the rows"},
      {{"predict", "nosuch", "--load-net", "n.net", "--data", "xor.csv"}, "there is no experiment 'nosuch'"},
      {{"predict", "parity2", "--load-net", "n.net", "--data", "xor.csv"},
       "parity2 is a compiled program, with no description for predict to read: ./lab new NAME --like parity2 makes "
       "an experiment of it"},
      {{"predict", "./d", "--load-net", "n.net", "--data", "xor.csv"},
       "./d holds no description.txt: it is no experiment"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "short.csv"},
       "short.csv:2: holds 2 fields, not 3 (2 inputs and 1 goals)"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "text.csv"}, "text.csv:2: field 2 'x' is not a number"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "xor.csv"},
       "--output xor.csv is the file --data reads; name another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "n.net"},
       "--output n.net is the file --load-net reads; name another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "experiments/mine/description.txt"},
       "--output experiments/mine/description.txt is experiments/mine/description.txt, which predict reads; name "
       "another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "build/bin/nnengine"},
       "--output build/bin/nnengine is the program predict runs; name another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output"},
       "--output needs a value (see ./lab new --help)"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output="},
       "--output: an empty file name: name the file to write, or leave --output out"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--scale"},
       "--scale is an option of ./lab new, not of ./lab predict (which takes --load-net, --data, --output and "
       "--missing)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--load-net", "n.net"},
       "--load-net is an option of ./lab predict, not of ./lab new"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "noa.csv"}, "noa.csv:1: no column 'a', an input of mine"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "nan.csv"}, "nan.csv:2: field 1 'nan' is not a number"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "na.csv"},
       "na.csv:2: field 2 is missing ('NA'): --missing drop leaves out the rows with a missing value"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "/dev/zero"},
       "/dev/zero:1: holds a NUL byte: a CSV file is text"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "long.csv"},
       "long.csv:1: is longer than 65536 characters: a CSV file's lines are shorter"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "nan.csv"}, "nan.csv:2: field 1 'nan' is not a number"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "units.csv"}, "units.csv:2: field 1 'units' is not a number"},
      {{"new", "xor", "--shape", "3-3-1", "--data", "bare.csv"}, "bare.csv:1: rows of 3 fields, and 3-3-1 wants 4"},
      {{"new", "xor", "--shape", "3-3-1", "--data", "xor.csv"}, "xor.csv:2: rows of 3 fields, and 3-3-1 wants 4"},
      {{"new", "xor", "--shape", "3-3-1", "--data", "bare.csv", "--goal", "4"},
       "--goal: column 4 is beyond the 3 fields of a row of bare.csv"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "bare.csv", "--goal", "price"},
       "--goal: 'price' is no column of bare.csv (its first line is no header)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "named.csv", "--goal", "price"},
       "--goal: 'price' is no column of named.csv (its header has 2 names for rows of 3 fields)"},
      // The units, the error and the start, and the inputs' mapping.
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--activation", "sigmoid"},
       "--activation: 'sigmoid' is not logistic, tanh, relu or linear (one for all hidden layers, or one a layer "
       "joined by '/')"},
      {{"new", "xor", "--shape", "2-3-3-1", "--data", "xor.csv", "--activation", "tanh//relu"},
       "--activation: 'tanh//relu' is not logistic, tanh, relu or linear (one for all hidden layers, or one a layer "
       "joined by '/')"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--activation", "softmax"},
       "--activation: 'softmax' is not logistic, tanh, relu or linear (one for all hidden layers, or one a layer "
       "joined by '/')"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--activation", "tanh/relu"},
       "--activation names 2 unit types for the 1 hidden layers of 2-3-1: name one for all, or one a layer"},
      {{"new", "xor", "--shape", "2-1", "--data", "xor.csv", "--activation", "tanh"},
       "--activation: the shape 2-1 has no hidden layer to take it"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--output", "relu"},
       "--output: 'relu' is not logistic, linear, tanh or softmax"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--output", "softmax"},
       "--output softmax is of two or more outputs, and 2-3-1 has one"},
      {{"new", "xor", "--shape", "1-3-3", "--data", "classes.csv", "--classes", "--output", "softmax", "--error",
        "squared"},
       "--output softmax takes the cross-entropy error, not --error squared"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--output", "tanh", "--error", "cross-entropy"},
       "--error cross-entropy is of logistic or softmax outputs, not --output tanh"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "prices.csv", "--output", "linear", "--error", "cross-entropy"},
       "--error cross-entropy is of logistic or softmax outputs, not --output linear"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--error", "absolute"},
       "--error: 'absolute' is not squared or cross-entropy"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--init", "zero"},
       "--init: 'zero' is not system or fan-in"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "prices.csv", "--output", "tanh"},
       "prices.csv:1: goal 24 (field 3) lies outside -1..1, where tanh outputs cannot reach: --output linear learns "
       "goals of any size"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--scale", "--standardize"},
       "--scale and --standardize are two ways to map the inputs: give one"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--standardize", "--scale-max", "2"},
       "--scale-max and --standardize are two ways to map the inputs: give one"},
      {{"new", "xor", "--like", "mine", "--activation", "tanh/relu"},
       "--activation names 2 unit types for the 1 hidden layers of 2-2-1: name one for all, or one a layer"},
      {{"new", "xor", "--like", "mine", "--output", "softmax"},
       "--output softmax is of two or more outputs, and 2-2-1 has one"},
      {{"new", "xor", "--like", "parity2", "--output", "linear", "--error", "cross-entropy"},
       "--error cross-entropy is of logistic or softmax outputs, not --output linear"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--standardize"},
       "--standardize is an option of ./lab new, not of ./lab predict (which takes --load-net, --data, --output and "
       "--missing)"},
      {{"remove", "parity2"}, "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"remove", "examples/parity2"},
       "'examples/parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"remove", "nosuch"}, "there is no experiment 'nosuch'"},
      {{"remove", "./d"}, "./d holds no description.txt: it is no experiment"},
      {{"list", "mine"}, "unexpected argument 'mine' (./lab list takes none)"},
      {{"convert", "parity2"}, "programs/parity2.h is no configuration the earlier ./lab new made: nothing to convert"},
      {{"snapshot", "nosuch"}, "there is no experiment 'nosuch'"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.said);
    LabTop Top;
    const auto Before = Top.Files();
    const RunResult r = Nnnew(Top, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lab: " + c.said + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Top.Files() == Before) << "something was written";
  }
}

namespace {

// The lock nnnew takes on a folder of experiments to put one in its place
// there, held by the test: a ./lab new started meanwhile writes its
// experiment beside its place and then waits for it.
struct HeldLock {
  int Fd;
  explicit HeldLock(const fs::path& Dir) : Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    flock(Fd, LOCK_EX);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { Release(); }
  void Release() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }
};

// How many experiments named Name nnnew has written whole beside their
// place in Dir and not yet put there.
int Written(const fs::path& Dir, const std::string& Name) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(Dir))
    n += e.path().filename().string().rfind("." + Name + ".new-", 0) == 0 && fs::exists(e.path() / "description.txt");
  return n;
}

// Waits up to 10 s for Done.
bool Within10s(const std::function<bool()>& Done) {
  for (int Tries = 0; Tries < 500; Tries++) {
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Done();
}

// The hidden entries of Dir: what nnnew made there and left.
std::vector<std::string> Hidden(const fs::path& Dir) {
  std::vector<std::string> Out;
  for (const auto& e : fs::directory_iterator(Dir))
    if (e.path().filename().string()[0] == '.') Out.push_back(e.path().filename().string());
  return Out;
}

// A child nnnew started in Top with its output into Streams/NAME.out and
// .err.
pid_t StartNnnew(const LabTop& Top, const fs::path& Streams, const std::string& Name, std::vector<std::string> Args) {
  Args.insert(Args.begin() + 1, Top.dir.path.string());
  const int In = open("/dev/null", O_RDONLY);
  const int Out = open((Streams / (Name + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int Err = open((Streams / (Name + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t Pid = Start((BinDir() / "nnnew").string(), Top.dir.path, In, Out, Err, Args);
  close(In), close(Out), close(Err);
  return Pid;
}

// Pid's wait status, once it has ended (within 10 s, else it is killed).
int Reap(pid_t Pid) {
  int Status = 0;
  if (!Within10s([&] { return waitpid(Pid, &Status, WNOHANG) == Pid; })) {
    kill(Pid, SIGKILL), waitpid(Pid, &Status, 0);
    ADD_FAILURE() << "nnnew did not end within 10 s";
  }
  return Status;
}

}  // namespace

// Stopped once its experiment is written but not yet in place (held there
// by the lock the test takes), ./lab new leaves everything as it was (here
// the experiment --force would replace), says so in one line and nothing
// on standard output, and ends by the signal (a quit by status 131,
// leaving no core). A hangup ignored when nnnew starts, as under nohup,
// stays ignored. nnnew is started with the dispositions each row names.
TEST(LabNew, StopLeavesEverythingAsItWas) {
  TempDir Streams;
  const struct {
    int signal;
    bool hangupIgnored;
    int endedBy, status;  // the signal nnnew ends by, else its exit status
  } Cases[] = {{SIGTERM, false, SIGTERM, 0},
               {SIGINT, false, SIGINT, 0},
               {SIGQUIT, false, 0, 128 + SIGQUIT},
               {SIGHUP, true, SIGTERM, 0}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(strsignal(c.signal));
    LabTop Top;
    const auto Before = Top.Files();
    const fs::path Experiments = Top.dir / "experiments";
    HeldLock Lock(Experiments);
    struct sigaction Default {
    }, Ignored{}, Kept[4];
    Default.sa_handler = SIG_DFL, Ignored.sa_handler = SIG_IGN;
    const int Signals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int k = 0; k < 4; k++)
      sigaction(Signals[k], Signals[k] == SIGHUP && c.hangupIgnored ? &Ignored : &Default, &Kept[k]);
    const pid_t Pid =
        StartNnnew(Top, Streams.path, "new", {"new", "mine", "--shape", "2-3-1", "--data", "xor.csv", "--force"});
    for (int k = 0; k < 4; k++) sigaction(Signals[k], &Kept[k], nullptr);
    ASSERT_GT(Pid, 0);
    ASSERT_TRUE(Within10s([&] { return Written(Experiments, "mine") == 1; })) << "the experiment was not written";
    kill(Pid, c.signal);
    if (c.hangupIgnored) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(waitpid(Pid, nullptr, WNOHANG), 0) << "nnnew ended on a hangup it was started to ignore";
      kill(Pid, SIGTERM);
    }
    const int Status = Reap(Pid);
    if (c.endedBy != 0) {
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == c.endedBy) << DecodeStatus(Status);
    } else {
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == c.status) << DecodeStatus(Status);
    }
    EXPECT_EQ(ReadFile(Streams / "new.err"), "lab: stopped: nothing of mine was made or changed\n");
    EXPECT_EQ(ReadFile(Streams / "new.out"), "") << "standard output told of an experiment made";
    EXPECT_TRUE(Top.Files() == Before) << "a file was left changed";
  }
}

// Two ./lab new at the same time, each with its experiment written and
// waiting for the lock the test holds: of one name, one makes it and the
// other is refused in one line (with --force, each replaces in its turn);
// of two names, both are made. Nothing is left half made or beside.
TEST(LabNew, TwoAtOnceLoseAndBreakNothing) {
  const struct {
    std::string first, second;
    bool force;
  } Cases[] = {{"twin", "twin", false}, {"one", "two", false}, {"twin", "twin", true}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.first + " and " + c.second + (c.force ? ", --force" : ""));
    LabTop Top;
    TempDir Streams;
    const fs::path Experiments = Top.dir / "experiments";
    HeldLock Lock(Experiments);
    pid_t Pids[2];
    const std::string Names[2] = {c.first, c.second};
    for (int k = 0; k < 2; k++) {
      std::vector<std::string> Args{"new", Names[k], "--like", "parity2", "--passes", std::to_string(k + 7)};
      if (c.force) Args.push_back("--force");
      Pids[k] = StartNnnew(Top, Streams.path, std::to_string(k), Args);
    }
    ASSERT_TRUE(Within10s([&] {
      return Written(Experiments, c.first) + (c.first == c.second ? 0 : Written(Experiments, c.second)) == 2;
    })) << "the two experiments were not written";
    Lock.Release();
    int Made = 0;
    for (int k = 0; k < 2; k++) {
      const int Status = DecodeStatus(Reap(Pids[k]));
      const std::string Out = ReadFile(Streams / (std::to_string(k) + ".out")),
                        Err = ReadFile(Streams / (std::to_string(k) + ".err"));
      if (Status == 0) {
        Made++;
        EXPECT_EQ(Out.rfind("lab: made " + Names[k] + ",", 0), 0u) << Out;
        if (!c.force && c.first == c.second) {
          EXPECT_EQ(Keys(Experiments / Names[k] / "description.txt")["passes"], std::to_string(k + 7));
        }
      } else {
        EXPECT_EQ(Status, 2);
        EXPECT_EQ(Err,
                  "lab: an experiment '" + Names[k] + "' exists (./lab new " + Names[k] + " --force replaces it)\n");
        EXPECT_EQ(Out, "");
      }
    }
    EXPECT_EQ(Made, c.first == c.second && !c.force ? 1 : 2);
    EXPECT_EQ(Hidden(Experiments), std::vector<std::string>{});
    for (const std::string& Name : Names) {
      nn::DescFile Back;
      std::string Error;
      EXPECT_TRUE(nn::ReadDescFile((Experiments / Name / "description.txt").string(), Name, Back, Error)) << Error;
      EXPECT_EQ(ReadFile(Experiments / Name / "nninputs.dat"),
                ReadFile(SourceDir() / "examples" / "parity2" / "nninputs.dat"));
    }
  }
}

// The folder ./lab run is given, as realpath -m takes it: each link
// followed where it leads (one to nowhere too), ".." after the links
// before it, no trailing slash; a loop of links left as it stands.
TEST(LabRun, FolderNamedIsResolvedAsRealpathTakesIt) {
  TempDir T;
  fs::create_directories(T / "real" / "deep");
  fs::create_symlink("real/deep", T / "sub");
  fs::create_symlink("../z", T / "real" / "deep" / "rel");
  fs::create_symlink(T / "real", T / "abs");
  fs::create_symlink("nowhere", T / "dang");
  fs::create_symlink("loop", T / "loop");
  const fs::path t = fs::canonical(T.path);  // the temporary folder itself may lie behind a link
  const struct {
    fs::path named, resolved;
  } Cases[] = {
      {t / "sub" / "..", t / "real"},
      {t / "sub" / ".." / "q", t / "real" / "q"},
      {t / "sub" / "rel", t / "real" / "z"},
      {t / "abs" / "deep" / "rel" / "w", t / "real" / "z" / "w"},
      {t / "dang" / "x", t / "nowhere" / "x"},
      {fs::path(t.string() + "//new/./dir/"), t / "new" / "dir"},
      {t / "loop", t / "loop"},
  };
  for (const auto& c : Cases) EXPECT_EQ(nnrunfolder::Resolved(c.named), c.resolved) << c.named;
}

// A snapshot is made of a clean run only: a run that fails (here on a
// faulty pattern file) leaves the stored snapshot as it was.
TEST(LabNew, SnapshotOfAFailingRunIsRefused) {
  LabTop Top;
  fs::create_directories(Top.dir / "examples" / "parity2");
  WriteFile(Top.dir / "examples" / "parity2" / "nninputs.dat", "0 0\n0 x\n");
  fs::create_directories(Top.dir / "tests" / "snapshots" / "parity2");
  WriteFile(Top.dir / "tests" / "snapshots" / "parity2" / "stdout", "the old transcript\n");
  const auto Before = Top.Files();
  const RunResult r = Nnnew(Top, {"snapshot", "parity2"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> Err = Lines(r.err);
  ASSERT_GE(Err.size(), 2u) << r.err;
  EXPECT_EQ(Err[0].rfind("parity2: ", 0), 0u) << r.err;
  EXPECT_EQ(Err.back(),
            "lab: parity2 stopped with exit status 1 (above): its snapshot is not made, the one stored is kept");
  EXPECT_TRUE(Top.Files() == Before) << "something was written";
}

// A shipped example with a description has its snapshot made by the
// engine: its transcript as a run of it prints it.
TEST(LabNew, SnapshotOfAShippedExampleIsTheEngines) {
  LabTop Top;
  const fs::path Shipped = Top.dir / "examples" / "shipped";
  fs::copy(Top.dir / "experiments" / "mine", Shipped);
  const RunResult r = Nnnew(Top, {"snapshot", "shipped"});
  ASSERT_EQ(r.status, 0) << r.err;
  const RunResult Ran = Engine(Shipped, {});
  ASSERT_EQ(Ran.status, 0) << Ran.err;
  EXPECT_NE(Ran.out.find("\ntest: right "), std::string::npos) << Ran.out;
  EXPECT_EQ(ReadFile(Top.dir / "tests" / "snapshots" / "shipped" / "stdout"), Ran.out);
}

// What ./lab new writes: the pattern files as the CSV file says (a header
// passed over, classes one-hot in order of first appearance, the test rows
// chosen by the split seed and kept in file order, inputs scaled by the
// training rows) in experiments/NAME, and nothing else of the lab. Column
// names reach the README and the description, labels the description's
// class lines (escaped, each name's control characters a space); the
// engine runs it; remove takes it away again.
TEST(LabNew, WritesWhatTheDataSays) {
  LabTop Top;
  WriteFile(Top.dir / "flowers.csv",
            "size,weight,kind\n1,10,\"\"\"); system(\"\"ls; x\"\n3,20,b\x7f\xc2\x9b\n5,30,\"\"\"); system(\"\"ls; "
            "x\"\n7,40,b\x7f\xc2\x9b\n");
  auto Before = Top.Files();
  const RunResult r = Nnnew(Top, {"new", "flowers", "--shape", "2-3-2", "--data", "flowers.csv", "--classes", "--test",
                                  "1", "--scale", "--split-seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "lab: made flowers, a 2-3-2 network: 3 training and 1 test rows\n");
  EXPECT_EQ(r.err, "lab: run it with ./lab run flowers\n");
  const fs::path Ex = Top.dir / "experiments" / "flowers";
  // Nothing but the experiment's folder is new.
  auto After = Top.Files();
  for (auto At = After.begin(); At != After.end();)
    At = At->first.rfind(Ex.string(), 0) == 0 ? After.erase(At) : std::next(At);
  EXPECT_TRUE(After == Before) << "a file outside " << Ex << " was written";
  std::vector<std::string> Made;
  for (const auto& e : fs::directory_iterator(Ex)) Made.push_back(e.path().filename().string());
  std::sort(Made.begin(), Made.end());
  EXPECT_EQ(Made, (std::vector<std::string>{"README.md", "description.txt", "nninputs.dat", "nnintest.dat",
                                            "nnoutput.dat", "nntestout.dat"}));
  // The split seed 1 sends one row to the test: which one the system's
  // generator says (a Fisher-Yates shuffle of rows 0..3, the first of them).
  std::vector<long> Order{0, 1, 2, 3};
  nn::srand(1);
  for (long i = 3; i > 0; i--)
    std::swap(Order[i], Order[(static_cast<long>(nn::rand()) * 32768 + nn::rand()) % (i + 1)]);
  const long Tested = Order[0];
  const double Sizes[] = {1, 3, 5, 7};
  double Low = 100, High = 0;
  for (long k = 0; k < 4; k++)
    if (k != Tested) Low = std::min(Low, Sizes[k]), High = std::max(High, Sizes[k]);
  const std::vector<std::string> In = Lines(ReadFile(Ex / "nninputs.dat")), Out = Lines(ReadFile(Ex / "nnoutput.dat"));
  ASSERT_EQ(In.size(), 3u);
  ASSERT_EQ(Out.size(), 3u);
  for (long k = 0, Row = 0; k < 4; k++) {
    if (k == Tested) continue;
    char Scaled[40];
    std::snprintf(Scaled, sizeof Scaled, "%.9g",
                  static_cast<double>(static_cast<float>((Sizes[k] - Low) / (High - Low))));
    EXPECT_EQ(In[Row].substr(0, In[Row].find(' ')), Scaled) << k;
    EXPECT_EQ(Out[Row], k % 2 == 0 ? "1 0" : "0 1") << k;  // the first label seen is class 0
    Row++;
  }
  EXPECT_EQ(Lines(ReadFile(Ex / "nntestout.dat")), std::vector<std::string>{Tested % 2 == 0 ? "1 0" : "0 1"});
  const std::string Description = ReadFile(Ex / "description.txt");
  EXPECT_NE(Description.find("\nclass\t\"); system(\"ls; x\t\"); system(\"ls; x\n"), std::string::npos) << Description;
  EXPECT_NE(Description.find("\nclass\tb\\x7F\xc2\x9b\tb  \n"), std::string::npos) << Description;
  EXPECT_NE(ReadFile(Ex / "README.md").find("`\"); system(\"ls; x`"), std::string::npos);
  const RunResult Ran = Engine(Ex, {"--quiet", "--no-wait"});
  EXPECT_EQ(Ran.status, 0) << Ran.err;
  EXPECT_NE(Ran.out.find("\ntest: right "), std::string::npos) << Ran.out;
  // And it goes again: remove takes the folder away, and nothing is left.
  const RunResult Removed = Nnnew(Top, {"remove", "flowers"});
  ASSERT_EQ(Removed.status, 0) << Removed.err;
  EXPECT_EQ(Removed.out, "lab: removed flowers\n");
  EXPECT_TRUE(Top.Files() == Before) << "remove left a file";
}

// A file is read a line at a time, and each refusal is still the one the
// whole file gives when every line is read before any is looked at: a line
// that cannot be read is told wherever it lies, before a row or a column
// that cannot be, and those before what only all the rows tell (a class
// no name names, a goal outside 0..1, a class the experiment lacks).
TEST(LabNew, ARefusalIsTheFirstTheWholeFileGives) {
  const std::string Nul("0,1,\0\n", 6), Long = "0,1," + std::string(70000, '1') + "\n";
  const std::vector<std::string> New = {"new", "x", "--shape", "2-2-1"},
                                 Named = {"new", "x", "--shape", "2-2-3", "--class-names", "a,b,c"},
                                 Predict = {"predict", "iris", "--load-net", "n.net"};
  const struct {
    std::string csv;
    std::vector<std::string> args;
    std::string said;  // after "lab: in.csv:"
  } Cases[] = {
      {"a,b,goal\n0,x,0\n0,1,1\n1;0;1\n", New,
       "4: is separated otherwise than the lines before it: a file separates its fields one way"},
      {"a,b,goal\n0,0,0\n0,1\n1,0,1\n0,0,\"open\n", New, "5: field 3 opens a quote that is not closed on its line"},
      {"a,b,goal\n0,0,0\n0,1\n" + Long, New, "4: is longer than 65536 characters: a CSV file's lines are shorter"},
      {"0,0,0\n0,1,1\n" + Nul,
       {"new", "x", "--shape", "2-2-1", "--goal", "zz"},
       "3: holds a NUL byte: a CSV file is text"},
      {"0,0,0\n0,1,1\n" + Nul, {"new", "x", "--shape", "3-2-1"}, "3: holds a NUL byte: a CSV file is text"},
      {"x,y,kind\n0,0,a\n1,1,b\n0,1,c\n1,0,z\n0,x,q\n", Named, "6: field 2 'x' is not a number"},
      {"x,y,kind\n0,0,a\n1,1,b\n0,1,c\n1,0,z\n0,0,q\n", Named,
       "5: class 'z' is not one of --class-names (3 names; the file holds 5 classes)"},
      {"x,y,g\n0,0,0.5\n1,1,3\n0,1,0.2\n0,0,x\n", New, "5: field 3 'x' is not a number"},
      {"x,y,g\n0,0,0.5\n1,1,3\n0,1,-1\n", New,
       "3: goal 3 (field 3) lies outside 0..1, where logistic outputs cannot reach: --output linear learns goals of "
       "any size"},
      {"5.1,3.5,1.4,0.2,0\n5.1,3.5,1.4,0.2,7\n5.1,3.5,1.4,x,1\n", Predict, "3: field 4 'x' is not a number"},
      {"5.1,3.5,1.4,0.2,0\n5.1,3.5,1.4,0.2,7\n5.1,3.5,1.4,0.2,1\n", Predict,
       "2: class '7' is not one of iris's classes"},
      {"5.1,3.5,1.4,0.2,0\n5.1,3.5,1.4,0.2\n" + Nul, Predict, "3: holds a NUL byte: a CSV file is text"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.said);
    LabTop Top;
    fs::copy(SourceDir() / "examples" / "iris", Top.dir / "examples" / "iris");
    WriteFile(Top.dir / "in.csv", c.csv);
    const auto Before = Top.Files();
    std::vector<std::string> Args = c.args;
    Args.insert(Args.end(), {"--data", "in.csv"});
    const RunResult r = Nnnew(Top, Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lab: in.csv:" + c.said + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Top.Files() == Before) << "something was written";
  }
}

// The scaling and a linear output's default rate come from each number as
// the file writes it (in double), not from its single-precision value: 0.3
// of 0.1..0.9 scales to 0.25 (from single precision, to 0.25000003), and
// of goals up to 3.3 the rate is 0.25 / 3.3^2 as double gives it. From a
// pipe, which cannot be read again for such numbers, that is refused in one
// line with nothing written; numbers single precision holds (whole ones)
// are read from a pipe as from a file.
TEST(LabNew, ScalingAndTheLinearRateComeFromTheNumbersAsWritten) {
  const std::string Decimals = "x,y,g\n0.1,1,0.5\n0.7,2,3.3\n0.3,3,1\n0.9,4,0.2\n0.45,5,2\n";
  const std::vector<std::string> Options = {"--shape", "2-2-1", "--scale", "--output", "linear"};
  LabTop Top;
  WriteFile(Top.dir / "in.csv", Decimals);
  std::vector<std::string> Args = {"new", "dec", "--data", "in.csv"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  const RunResult Made = Nnnew(Top, Args);
  ASSERT_EQ(Made.status, 0) << Made.err;
  const fs::path Ex = Top.dir / "experiments" / "dec";
  std::string Want;
  char Text[40];
  for (const std::string Row : {"0.1,1", "0.7,2", "0.3,3", "0.9,4", "0.45,5"}) {
    const double x = std::stod(Row.substr(0, Row.find(','))), y = std::stod(Row.substr(Row.find(',') + 1));
    std::snprintf(Text, sizeof Text, "%.9g %.9g\n", static_cast<double>(static_cast<float>((x - 0.1) / (0.9 - 0.1))),
                  static_cast<double>(static_cast<float>((y - 1) / (5 - 1))));
    Want += Text;
  }
  EXPECT_EQ(ReadFile(Ex / "nninputs.dat"), Want);
  EXPECT_EQ(Lines(ReadFile(Ex / "nninputs.dat")).at(2), "0.25 0.5");
  std::snprintf(Text, sizeof Text, "%.9g", static_cast<double>(static_cast<float>(0.25 / (3.3 * 3.3))));
  EXPECT_EQ(Keys(Ex / "description.txt")["rate"], Text);
  // From a pipe.
  const std::string Whole = "x,y,g\n1,10,5\n7,20,33\n3,30,10\n", Said = "lab: in.fifo is no regular file, and ";
  const struct {
    std::string csv;
    std::vector<std::string> options;
    std::string said;  // after Said; none where it is made
  } Piped[] = {
      {Decimals, Options,
       "--scale reads its rows twice (single precision does not hold each of its numbers): save it to a file first"},
      {Decimals,
       {"--shape", "2-2-1", "--standardize", "--output", "linear", "--rate", "0.1"},
       "--standardize reads its rows twice (single precision does not hold each of its numbers): save it to a file "
       "first"},
      {Decimals,
       {"--shape", "2-2-1", "--output", "linear"},
       "the default rate of --output linear reads its rows twice (single precision does not hold each of its "
       "numbers): save it to a file first, or give --rate"},
      {Whole, Options, ""},
  };
  for (const auto& c : Piped) {
    SCOPED_TRACE(c.said);
    LabTop Pipes;
    std::vector<std::string> Given = {"new", Pipes.dir.path.string(), "fed", "--data", "in.fifo"};
    Given.insert(Given.end(), c.options.begin(), c.options.end());
    const RunResult Fed = RunFeedingPipes((BinDir() / "nnnew").string(), Pipes.dir.path, Given, {{"in.fifo", c.csv}});
    const fs::path Made = Pipes.dir / "experiments" / "fed";
    if (!c.said.empty()) {
      EXPECT_EQ(Fed.status, 2);
      EXPECT_EQ(Fed.err, Said + c.said + "\n");
      EXPECT_FALSE(fs::exists(Made));
      continue;
    }
    ASSERT_EQ(Fed.status, 0) << Fed.err;
    WriteFile(Pipes.dir / "in.csv", c.csv);
    std::vector<std::string> FromFile = {"new", "file", "--data", "in.csv"};
    FromFile.insert(FromFile.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Nnnew(Pipes, FromFile).status, 0);
    const fs::path File = Pipes.dir / "experiments" / "file";
    EXPECT_EQ(Keys(Made / "description.txt"), Keys(File / "description.txt"));
    for (const char* Pattern : {"nninputs.dat", "nnoutput.dat"})
      EXPECT_EQ(ReadFile(Made / Pattern), ReadFile(File / Pattern)) << Pattern;
    EXPECT_EQ(Lines(ReadFile(Made / "nninputs.dat")).at(1), "1 0.5");
  }
}

// A table whose numbers would take more memory than the machine has free
// (rows of 32,768 fields, as many lines as that takes) is refused before
// any row is read, in one line naming its rows, its numbers a row and what
// they take: the lines after the first few, no rows at all, are not told.
TEST(LabNew, ATableTooLargeForTheMemoryFreeIsRefusedBeforeItIsRead) {
  std::ifstream Info("/proc/meminfo");
  double Free = 0;
  for (std::string Key; Info >> Key >> Free && Key != "MemAvailable:";) Info.ignore(1 << 10, '\n');
  ASSERT_GT(Free, 0) << "/proc/meminfo tells no MemAvailable";
  const long Fields = 32768, Rows = static_cast<long>(Free * 1024 / (4.0 * Fields) * 1.25) + 4;
  std::string Row;
  for (long k = 0; k < Fields; k++) Row += k ? ",0" : "0";
  std::string Csv;
  for (int k = 0; k < 4; k++) Csv += Row + "\n";
  Csv.reserve(Csv.size() + 2 * Rows);
  for (long k = 4; k < Rows; k++) Csv += "x\n";
  LabTop Top;
  WriteFile(Top.dir / "in.csv", Csv);
  const auto Before = Top.Files();
  const RunResult r = Nnnew(Top, {"new", "huge", "--shape", std::to_string(Fields - 1) + "-2-1", "--data", "in.csv"});
  EXPECT_EQ(r.status, 2);
  char Takes[64];
  std::snprintf(Takes, sizeof Takes, "%.0f MB", 4.0 * Fields * static_cast<double>(Rows) / 1e6);
  const std::string Head = "lab: in.csv: up to " + std::to_string(Rows) +
                           " rows of 32768 numbers of single precision take " + Takes + ", and this machine has ",
                    Tail = " MB free: take fewer rows\n";
  EXPECT_EQ(r.err.substr(0, Head.size()), Head) << r.err;
  EXPECT_TRUE(r.err.size() > Head.size() + Tail.size() && r.err.substr(r.err.size() - Tail.size()) == Tail) << r.err;
  EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Top.Files() == Before) << "something was written";
}

// A table of 60,000 rows of 784 inputs and a class (small whole numbers:
// 94 MB of text) becomes pattern files holding each row as the file gave
// it, split as the split seed says, while nnnew's memory at its peak stays
// below twice what the rows take as numbers of single precision (188 MB):
// a row is kept as its numbers, never as its text.
TEST(LabNew, ALargeTableIsHeldAsItsNumbersAlone) {
  constexpr long ROWS = 60000, INPUTS = 784, TESTS = 10000;
  const auto Value = [](long r, long c) { return static_cast<char>('0' + (r * 31 + c * 7) % 10); };
  TempDir Dir;
  {
    std::ofstream Out(Dir / "big.csv", std::ios::binary);
    std::string Line;
    for (long c = 0; c < INPUTS; c++) Line += "p" + std::to_string(c) + ",";
    Out << Line << "digit\n";
    for (long r = 0; r < ROWS; r++) {
      Line.clear();
      for (long c = 0; c < INPUTS; c++) Line += Value(r, c), Line += ',';
      Out << Line << r % 10 << "\n";
    }
  }
  TempDir Streams;
  const int In = open("/dev/null", O_RDONLY);
  const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int Err = open((Streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t Pid = Start((BinDir() / "nnnew").string(), Dir.path, In, Out, Err,
                          {"new", Dir.path.string(), (Dir / "big").string(), "--shape", "784-8-10", "--data", "big.csv",
                           "--classes", "--test", std::to_string(TESTS)});
  close(In), close(Out), close(Err);
  ASSERT_GT(Pid, 0);
  int Status = 0;
  struct rusage Used {};
  ASSERT_EQ(wait4(Pid, &Status, 0, &Used), Pid);
  ASSERT_EQ(DecodeStatus(Status), 0) << ReadFile(Streams / "err");
  EXPECT_EQ(ReadFile(Streams / "out"), "lab: made big, a 784-8-10 network: 50000 training and 10000 test rows\n");
  const double Table = 4.0 * ROWS * (INPUTS + 1);
  EXPECT_LT(1024.0 * static_cast<double>(Used.ru_maxrss), 2 * Table)
      << "nnnew's peak was " << Used.ru_maxrss / 1024 << " MB for " << static_cast<long>(Table / 1e6)
      << " MB of numbers";
  // The test rows as the split seed 1 chooses them (a Fisher-Yates shuffle
  // of the row numbers with two draws a swap, the first TESTS of them).
  std::vector<long> Order(ROWS);
  for (long k = 0; k < ROWS; k++) Order[k] = k;
  nn::srand(1);
  for (long i = ROWS - 1; i > 0; i--)
    std::swap(Order[i], Order[(static_cast<long>(nn::rand()) * 32768 + nn::rand()) % (i + 1)]);
  std::vector<bool> Tested(ROWS, false);
  for (long k = 0; k < TESTS; k++) Tested[Order[k]] = true;
  // Each pattern file's lines, the rows of its part in file order: the
  // inputs as the file gave them, the class (first seen in order 0..9) as
  // its output's one.
  std::ifstream Files[4] = {std::ifstream(Dir / "big" / "nninputs.dat"), std::ifstream(Dir / "big" / "nnoutput.dat"),
                            std::ifstream(Dir / "big" / "nnintest.dat"), std::ifstream(Dir / "big" / "nntestout.dat")};
  long Wrong = 0;
  std::string Line, Want, First;
  for (long r = 0; r < ROWS; r++) {
    std::ifstream* Part = Files + (Tested[r] ? 2 : 0);
    Want.clear();
    for (long c = 0; c < INPUTS; c++) Want += Value(r, c), Want += ' ';
    Want.pop_back();
    const bool Inputs = std::getline(Part[0], Line) && Line == Want;
    Want.clear();
    for (long u = 0; u < 10; u++) Want += std::string(u ? " " : "") + (u == r % 10 ? "1" : "0");
    const bool Goals = std::getline(Part[1], Line) && Line == Want;
    if (!(Inputs && Goals) && Wrong++ == 0)
      First = "row " + std::to_string(r) + " (line " + std::to_string(r + 2) + ")";
  }
  EXPECT_EQ(Wrong, 0) << "rows written otherwise than the file gave them, the first " << First;
  for (std::ifstream& File : Files) EXPECT_FALSE(std::getline(File, Line)) << "a pattern file holds more rows";
}

// Where the data make a poor result likely, or a line was read otherwise
// than as a row, one line each on standard error; the experiment is made.
TEST(LabNew, WarningsAndNotesAreOneLineEachAndTheExperimentIsMade) {
  const struct {
    std::string csv;
    std::vector<std::string> args;
    std::vector<std::string> said;  // after "lab: "
  } Cases[] = {
      {"x,y,goal\n0,5,0\n0,-40,1\n",
       {"--shape", "2-2-1"},
       {"warning: 1 of the 2 input columns of in.csv hold values outside -1..1 (y up to 40); such inputs drive the "
        "logistic units to 0 or 1, where they learn little: --scale maps each input column to 0..1"}},
      {"x,y,goal\n0,5,0\n0,-40,1\n", {"--shape", "2-2-1", "--scale"}, {}},
      {"2,1,class_0,class_1\n0,0,0\n1,1,1\n",
       {"--shape", "2-2-2", "--classes"},
       {"in.csv:1: 4 fields where the rows have 3: taken as a header"}},
      {"2,1,,\n\"id\",\"a\",\"b\",\"c\"\nr1,0,0,0\nr2,1,1,1\n",
       {"--shape", "2-2-1", "--ignore", "id"},
       {"in.csv:2: taken as a header too (its fields name the columns)"}},
      {"a,b,c\n0,0,0\n1,?,1\n1,,1\n0,1,0\n",
       {"--shape", "2-2-1", "--missing", "drop"},
       {"in.csv: 2 rows with a missing value (empty, NA or ?) left out"}},
      {"a,b\n0,0,0\n1,1,1\n",
       {"--shape", "2-2-1"},
       {"in.csv:1: a header of 2 names for rows of 3 fields: one name short, so its names are not used"}},
      {"0,0,1\n1,1,0\n0,1,2\n",
       {"--shape", "2-2-3", "--class-names", "one,two,three"},
       {"--class-names name the classes of in.csv: 0 one, 1 two, 2 three"}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.csv);
    LabTop Top;
    WriteFile(Top.dir / "in.csv", c.csv);
    std::vector<std::string> Args{"new", "mine2", "--data", "in.csv"};
    Args.insert(Args.end(), c.args.begin(), c.args.end());
    const RunResult r = Nnnew(Top, Args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string Said;
    for (const std::string& Line : c.said) Said += "lab: " + Line + "\n";
    EXPECT_EQ(r.err, Said + "lab: run it with ./lab run mine2\n");
    EXPECT_TRUE(fs::exists(Top.dir / "experiments" / "mine2" / "description.txt"));
  }
}

// --goal and --ignore choose the columns; the description records them,

// --goal and --ignore choose the columns; the description records them,
// each input's scaling exactly, the classes by output, the schedule and
// the rows; the labels named by --class-names keep their sorted order.
TEST(LabNew, GoalAndIgnoreChooseTheColumnsAndTheDescriptionRecordsThem) {
  LabTop Top;
  WriteFile(Top.dir / "plants.csv", "id,kind,height,width\np1,2,10,0.5\np2,0,30,0.25\np3,1,20,1\n");
  const RunResult r = Nnnew(Top, {"new", "plants", "--shape", "2-3-3", "--data", "plants.csv", "--goal", "kind",
                                  "--ignore", "id", "--class-names", "low,mid,high", "--scale"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path Ex = Top.dir / "experiments" / "plants";
  // Heights 10..30 and widths 0.25..1 scaled to 0..1; kind 2 is "high", the
  // third output.
  EXPECT_EQ(ReadFile(Ex / "nninputs.dat"), "0 0.333333343\n1 0\n0.5 1\n");
  EXPECT_EQ(ReadFile(Ex / "nnoutput.dat"), "0 0 1\n1 0 0\n0 1 0\n");
  EXPECT_EQ(Lines(ReadFile(Ex / "description.txt")),
            (std::vector<std::string>{
                "# plants: the experiment the lab's engine runs (its network, rows and schedule) and how a row",
                "# of a CSV file becomes its inputs and goals (written by ./lab new; ./lab run and ./lab predict",
                "# read it). Fields are separated by tabs; a column's number counts from 1.",
                "version\t4",
                "shape\t2-3-3",
                "fields\t4",
                "input\t3\theight\tscale\t10\t30\t1",
                "input\t4\twidth\tscale\t0.25\t1\t1",
                "goal\t2\tkind",
                "class\t0\tlow",
                "class\t1\tmid",
                "class\t2\thigh",
                "output\tlogistic",
                "passes\t1000",
                "rate\t0.25",
                "order\tfile",
                "momentum\t0",
                "seed\t1",
                "test\t0",
                "split-seed\t1",
                "rows\t3",
                "presentations\t3",
            }));
}

// The description records the schedule the options give (the passes, the
// rate as the float the step uses, the order, the momentum, the seed, the
// test rows and their split seed) and the rows, in version 4; it reads
// back, and the engine runs by it.
TEST(LabNew, TheDescriptionRecordsTheScheduleTheEngineRuns) {
  LabTop Top;
  const struct {
    std::vector<std::string> Options;
    std::map<std::string, std::string> Keys;
    std::string Quiet;  // the start of the engine's --quiet summary
  } Cases[] = {
      {{"--data", "xor.csv", "--passes", "7", "--rate", "0.1", "--order", "random", "--test", "1", "--split-seed", "9",
        "--momentum", "0.5", "--seed", "3"},
       {{"passes", "7"},
        {"rate", "0.100000001"},
        {"order", "random"},
        {"momentum", "0.5"},
        {"seed", "3"},
        {"test", "1"},
        {"split-seed", "9"},
        {"rows", "3"},
        {"presentations", "3"}},
       "training: 7 passes, "},
      {{"--data", "prices.csv", "--output", "linear"},  // the linear default rate, 0.25 over 30 squared
       {{"passes", "1000"},
        {"rate", "0.000277777785"},
        {"order", "file"},
        {"momentum", "0"},
        {"seed", "1"},
        {"test", "0"},
        {"output", "linear"},
        {"rows", "2"}},
       "training: 1000 passes, "},
      {{"--data", "xor.csv", "--order", "drawn", "--passes", "20"},
       {{"order", "drawn"}, {"rows", "4"}, {"presentations", "4"}},
       "training: 20 passes, "},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Options[1]);
    std::vector<std::string> Args = {"new", "sched", "--shape", "2-2-1", "--force"};
    Args.insert(Args.end(), c.Options.begin(), c.Options.end());
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path Ex = Top.dir / "experiments" / "sched";
    std::map<std::string, std::string> Described = Keys(Ex / "description.txt");
    EXPECT_EQ(Described["version"], "4");
    for (const auto& [Key, Value] : c.Keys) EXPECT_EQ(Described[Key], Value) << Key;
    nn::DescFile Back;
    std::string Error;
    EXPECT_TRUE(nn::ReadDescFile((Ex / "description.txt").string(), "description.txt", Back, Error)) << Error;
    const RunResult Ran = Engine(Ex, {"--quiet", "--no-wait"});
    EXPECT_EQ(Ran.status, 0) << Ran.err;
    EXPECT_EQ(Ran.out.rfind(c.Quiet, 0), 0u) << Ran.out;
  }
}

// The units, the error and the start the options name are recorded in a
// description of version 5, which reads back and which the engine runs
// by (its transcript's line after the first tells them); a copy keeps
// them but for the options given. Named as the system's own (logistic,
// the squared error, the system's start), they leave the description of
// version 4 byte for byte.
TEST(LabNew, TheUnitsTheOptionsNameAreRecordedAndRun) {
  LabTop Top;
  ASSERT_EQ(Nnnew(Top, {"new", "units", "--shape", "2-3-2", "--data", "xor.csv", "--classes", "--activation", "tanh",
                        "--output", "softmax", "--init", "fan-in", "--passes", "20"})
                .status,
            0);
  const fs::path Ex = Top.dir / "experiments" / "units";
  std::map<std::string, std::string> Described = Keys(Ex / "description.txt");
  for (const auto& [Key, Value] : std::map<std::string, std::string>{{"version", "5"},
                                                                     {"activation", "tanh"},
                                                                     {"output", "softmax"},
                                                                     {"error", "cross-entropy"},
                                                                     {"init", "fan-in"}})
    EXPECT_EQ(Described[Key], Value) << Key;
  nn::DescFile Back;
  std::string Error;
  ASSERT_TRUE(nn::ReadDescFile((Ex / "description.txt").string(), "description.txt", Back, Error)) << Error;
  EXPECT_EQ(Back.Version, 5);
  EXPECT_EQ(Back.Activations, std::vector<std::string>{"tanh"});
  EXPECT_EQ(Back.Output, "softmax");
  EXPECT_TRUE(Back.CrossEntropy);
  EXPECT_TRUE(Back.FanIn);
  const RunResult Ran = Engine(Ex, {"--no-wait"});
  ASSERT_EQ(Ran.status, 0) << Ran.err;
  ASSERT_GE(Lines(Ran.out).size(), 2u) << Ran.out;
  EXPECT_EQ(Lines(Ran.out)[1], "tanh hidden units, softmax outputs, the cross-entropy error, fan-in starting weights");
  EXPECT_NE(ReadFile(Ex / "README.md")
                .find("The network has tanh hidden units and softmax outputs (the cross-entropy error), starts from "
                      "fan-in weights, and trains for 20 passes"),
            std::string::npos)
      << ReadFile(Ex / "README.md");
  // Copies: as they are, or with what the options give in place.
  const struct {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Keys;
  } Copies[] = {
      {{"--like", "units"}, {}},
      {{"--like", "units", "--activation", "relu", "--init", "system"}, {{"activation", "relu"}, {"init", "system"}}},
      {{"--like", "units", "--shape", "2-4-3-2", "--activation", "tanh/linear", "--output", "logistic", "--error",
        "squared"},
       {{"shape", "2-4-3-2"}, {"activation", "tanh/linear"}, {"output", "logistic"}, {"error", "squared"}}},
  };
  for (const auto& c : Copies) {
    SCOPED_TRACE(c.Args.size());
    std::vector<std::string> Args{"new", "copy", "--force"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> Want = Described;
    for (const auto& [Key, Value] : c.Keys) Want[Key] = Value;
    EXPECT_TRUE(Keys(Top.dir / "experiments" / "copy" / "description.txt") == Want);
    EXPECT_EQ(Engine(Top.dir / "experiments" / "copy", {"--quiet", "--no-wait"}).status, 0);
  }
  const std::vector<std::string> Plain = {"new", "plain", "--force", "--shape", "2-3-1", "--data", "xor.csv"};
  ASSERT_EQ(Nnnew(Top, Plain).status, 0);
  const std::string Before = ReadFile(Top.dir / "experiments" / "plain" / "description.txt");
  std::vector<std::string> Named = Plain;
  Named.insert(Named.end(), {"--output", "logistic", "--error", "squared", "--init", "system"});
  ASSERT_EQ(Nnnew(Top, Named).status, 0);
  EXPECT_EQ(ReadFile(Top.dir / "experiments" / "plain" / "description.txt"), Before);
  EXPECT_EQ(Keys(Top.dir / "experiments" / "plain" / "description.txt")["version"], "4");
}

// --standardize maps each input column to mean 0 and spread 1 (the
// population standard deviation) over the training rows: the training
// pattern file's columns have them, the test rows mapped by the same
// numbers; the mean and the spread are taken in double from the numbers
// as the file writes them (0.1's float would put the mean 2.5e-9 off), and
// a column of one value is 0 in every row, its spread 0.
TEST(LabNew, StandardizeGivesEachColumnMeanZeroAndSpreadOne) {
  LabTop Top;
  WriteFile(Top.dir / "in.csv",
            "x,y,c,g\n0.1,10,5,0\n0.2,-30,5,1\n0.3,55,5,0\n0.4,7,5,1\n0.25,-12,5,1\n0.15,3,5,0\n0.35,1e3,5,1\n");
  ASSERT_EQ(Nnnew(Top, {"new", "std", "--shape", "3-2-1", "--data", "in.csv", "--standardize"}).status, 0);
  ASSERT_EQ(Nnnew(Top, {"new", "split", "--shape", "3-2-1", "--data", "in.csv", "--standardize", "--test", "2"}).status,
            0);
  for (const std::string Name : {"std", "split"}) {
    SCOPED_TRACE(Name);
    const fs::path Ex = Top.dir / "experiments" / Name;
    std::vector<std::vector<double>> Columns(3);
    for (const std::string& Line : Lines(ReadFile(Ex / "nninputs.dat"))) {
      std::stringstream Numbers(Line);
      for (auto& Column : Columns) Column.push_back(0), Numbers >> Column.back();
    }
    ASSERT_EQ(Columns[0].size(), Name == "std" ? 7u : 5u);
    for (size_t c = 0; c < 2; c++) {
      double Sum = 0, Squares = 0;
      for (double v : Columns[c]) Sum += v;
      const double Mean = Sum / static_cast<double>(Columns[c].size());
      for (double v : Columns[c]) Squares += (v - Mean) * (v - Mean);
      EXPECT_NEAR(Mean, 0, 1e-6) << c;
      EXPECT_NEAR(std::sqrt(Squares / static_cast<double>(Columns[c].size())), 1, 1e-6) << c;
    }
    EXPECT_EQ(Columns[2], std::vector<double>(Columns[2].size(), 0.0));
    nn::DescFile Back;
    std::string Error;
    ASSERT_TRUE(nn::ReadDescFile((Ex / "description.txt").string(), "description.txt", Back, Error)) << Error;
    EXPECT_EQ(Back.Version, 5);
    ASSERT_EQ(Back.Inputs.size(), 3u);
    for (const nn::DescInput& In : Back.Inputs) EXPECT_TRUE(In.Standard && !In.Scaled) << In.Name;
    EXPECT_EQ(Keys(Ex / "description.txt")["activation"], "logistic");
    if (Name == "std") {
      EXPECT_NEAR(Back.Inputs[0].Mean, 0.25, 1e-15);
      EXPECT_NEAR(Back.Inputs[0].Spread, std::sqrt(0.07 / 7), 1e-15);
      EXPECT_EQ(Lines(ReadFile(Ex / "description.txt")).at(8), "input\t3\tc\tstandard\t5\t0");
    }
  }
}

// A copy of each of the six programs that learn by backpropagation, with
// its numbers from the program's configuration, runs as the program runs:
// the engine's learning curve is the program's to the bit, and so is its
// summary (the test line too, with the test rows' goals). Any number
// copied wrong (the rate, the passes, the order, the presentations of a
// pass, the rows) would show.
TEST(LabNew, ACopyOfAProgramLearnsAsTheProgram) {
  LabTop Top;
  for (const std::string Program : {"hiddenmap", "traintest", "gridspot", "parity2", "unitfit5", "unitfit10"}) {
    SCOPED_TRACE(Program);
    fs::create_directories(Top.dir / "examples" / Program);
    if (Program != "parity2") CopyExample(Program, Top.dir / "examples" / Program);
    const RunResult Made = Nnnew(Top, {"new", "copy", "--like", Program, "--force"});
    ASSERT_EQ(Made.status, 0) << Made.err;
    const fs::path Copy = Top.dir / "experiments" / "copy";
    const bool Tested = Keys(Copy / "description.txt")["test"] != "0";
    TempDir Run;
    CopyExample(Program, Run.path);
    std::vector<std::string> Options{"--quiet", "--no-wait", "--curve", "curve.tsv"};
    const RunResult Ran = Engine(Copy, Options, Run / "engine");
    if (Tested) Options.insert(Options.end(), {"--test-goals", "nntestout.dat"});
    const RunResult Compiled = RunProgram(Program, Run.path, "/dev/null", Options);
    ASSERT_EQ(Compiled.status, 0) << Compiled.err;
    ASSERT_EQ(Ran.status, 0) << Ran.err;
    // The summary's sse (a linear output's line goes on with its rmse in the
    // engine's, the experiments' own), and the test line as it is.
    const auto Sse = [](const std::string& Out) { return Out.substr(0, Out.find(", ", Out.find(" sse "))); };
    EXPECT_EQ(Sse(Ran.out), Sse(Compiled.out));
    EXPECT_EQ(Ran.out.substr(Ran.out.find('\n')), Compiled.out.substr(Compiled.out.find('\n')));
    std::vector<std::string> Want = Lines(ReadFile(Run / "curve.tsv")),
                             Got = Lines(ReadFile(Run / "engine" / "curve.tsv"));
    ASSERT_FALSE(Want.empty());
    ASSERT_FALSE(Got.empty());
    EXPECT_EQ(Got[0], "# copy" + Want[0].substr(Want[0].find(' ', 2)));
    Want.erase(Want.begin()), Got.erase(Got.begin());
    EXPECT_TRUE(Got == Want) << "the copy's curve is not the program's";
  }
}

// What a copy takes in place of the copied: other hidden layers, passes,
// rate, order, momentum and seed, a pass of any order but drawn
// presenting every row once; the inputs and goals of a program named x1..
// and y1..; a copy of another experiment (by name or by path) its
// description and pattern files as they are.
TEST(LabNew, ACopyTakesTheOptionsInPlaceOfItsOwn) {
  LabTop Top;
  fs::create_directories(Top.dir / "examples" / "hiddenmap");
  CopyExample("hiddenmap", Top.dir / "examples" / "hiddenmap");
  const struct {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Keys;
  } Cases[] = {
      {{"--like", "parity2", "--shape", "2-5-3-1", "--passes", "50", "--rate", "0.5", "--order", "random", "--momentum",
        "0.9", "--seed", "7"},
       {{"shape", "2-5-3-1"},
        {"fields", "3"},
        {"input", "2\tx2\tas-is"},
        {"goal", "3\ty1"},
        {"passes", "50"},
        {"rate", "0.5"},
        {"order", "random"},
        {"momentum", "0.9"},
        {"seed", "7"},
        {"test", "0"},
        {"rows", "4"},
        {"presentations", "4"}}},
      {{"--like", "hiddenmap"}, {{"order", "drawn"}, {"rows", "16"}, {"presentations", "10"}, {"passes", "1000"}}},
      {{"--like", "hiddenmap", "--order", "file"}, {{"order", "file"}, {"rows", "16"}, {"presentations", "16"}}},
      {{"--like", "mine"}, {}},
      {{"--like", "experiments/mine", "--seed", "5"}, {{"seed", "5"}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Args[1] + (c.Args.size() > 2 ? " " + c.Args[2] : ""));
    std::vector<std::string> Args{"new", "copy", "--force"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path Copy = Top.dir / "experiments" / "copy";
    std::map<std::string, std::string> Described = Keys(Copy / "description.txt");
    for (const auto& [Key, Value] : c.Keys) EXPECT_EQ(Described[Key], Value) << Key;
    if (c.Args[1].find("mine") != std::string::npos) {
      // The copied's description, but for the head and the options given.
      std::map<std::string, std::string> Want = Keys(Top.dir / "experiments" / "mine" / "description.txt");
      for (const auto& [Key, Value] : c.Keys) Want[Key] = Value;
      EXPECT_TRUE(Described == Want);
      for (const char* File : {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"})
        EXPECT_EQ(ReadFile(Copy / File), ReadFile(Top.dir / "experiments" / "mine" / File)) << File;
    }
    const RunResult Ran = Engine(Copy, {"--quiet", "--no-wait"});
    EXPECT_EQ(Ran.status, 0) << Ran.err;
  }
}

// An experiment made in a PATH keeps its run folders (PATH/run, where ./lab
// run runs it): remade with --force, the run folder is set aside in the new
// one; removed, the folder stays holding only them, and a new experiment
// may be made there again. A NAME's run folder, build/runs/NAME, is set
// aside when it is made and when it is removed.
TEST(LabNew, RunFoldersAreSetAsideNeverLost) {
  LabTop Top;
  fs::create_directories(Top.dir / "work");
  const fs::path Exp = Top.dir / "work" / "exp";
  const RunResult First = Nnnew(Top, {"new", "work/exp", "--like", "parity2"});
  ASSERT_EQ(First.status, 0) << First.err;
  EXPECT_EQ(First.err, "lab: run it with ./lab run work/exp\n");
  fs::create_directories(Exp / "run");
  WriteFile(Exp / "run" / "kept.tsv", "1\n");
  const RunResult Again = Nnnew(Top, {"new", "work/exp", "--like", "parity2", "--passes", "9", "--force"});
  ASSERT_EQ(Again.status, 0) << Again.err;
  EXPECT_EQ(Again.err,
            "lab: moved the old run folder work/exp/run aside to work/exp/run.before-1\nlab: run it with ./lab run "
            "work/exp\n");
  EXPECT_EQ(Keys(Exp / "description.txt")["passes"], "9");
  EXPECT_EQ(ReadFile(Exp / "run.before-1" / "kept.tsv"), "1\n");
  fs::create_directories(Exp / "run");
  const RunResult Removed = Nnnew(Top, {"remove", "work/exp"});
  ASSERT_EQ(Removed.status, 0) << Removed.err;
  EXPECT_EQ(Removed.out, "lab: removed work/exp\n");
  EXPECT_EQ(Removed.err, "lab: moved the old run folder work/exp/run aside to work/exp/run.before-2\n");
  std::vector<std::string> Left;
  for (const auto& e : fs::directory_iterator(Exp)) Left.push_back(e.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"run.before-1", "run.before-2"}));
  const RunResult Remade = Nnnew(Top, {"new", "work/exp", "--like", "parity2"});
  ASSERT_EQ(Remade.status, 0) << Remade.err;
  EXPECT_TRUE(fs::exists(Exp / "description.txt"));
  EXPECT_EQ(ReadFile(Exp / "run.before-1" / "kept.tsv"), "1\n");
  EXPECT_EQ(Hidden(Top.dir / "work"), std::vector<std::string>{});
  // By name: build/runs/NAME.
  fs::create_directories(Top.dir / "build" / "runs" / "mine");
  const RunResult Mine = Nnnew(Top, {"remove", "mine"});
  ASSERT_EQ(Mine.status, 0) << Mine.err;
  EXPECT_EQ(Mine.err, "lab: moved the old run folder build/runs/mine aside to build/runs/mine.before-1\n");
  fs::create_directories(Top.dir / "build" / "runs" / "mine");
  const RunResult New = Nnnew(Top, {"new", "mine", "--like", "parity2"});
  ASSERT_EQ(New.status, 0) << New.err;
  EXPECT_EQ(Lines(New.err).at(0), "lab: moved the old run folder build/runs/mine aside to build/runs/mine.before-2");
  EXPECT_EQ(Hidden(Top.dir / "experiments"), std::vector<std::string>{});
}

// ./lab list: a line for each experiment, in columns: the compiled
// programs of the list, the shipped examples with a description, and the
// experiments of experiments/ (a description that cannot be read shows no
// shape; a folder without one, or hidden, is none).
TEST(LabList, OneLineAnExperiment) {
  LabTop Top;
  fs::create_directories(Top.dir / "examples" / "shipped");
  WriteFile(Top.dir / "examples" / "shipped" / "description.txt", MINE);
  for (const char* Folder : {"broken", "bare", ".mine.new-x"}) fs::create_directories(Top.dir / "experiments" / Folder);
  WriteFile(Top.dir / "experiments" / "broken" / "description.txt", "shape\tx\n");
  WriteFile(Top.dir / "experiments" / ".mine.new-x" / "description.txt", MINE);
  const RunResult r = Nnnew(Top, {"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "parity2  2-2-1  programs/parity2.cpp  program\n"
            "shipped  2-2-1  examples/shipped      engine\n"
            "broken   ?      experiments/broken    engine\n"
            "mine     2-2-1  experiments/mine      engine\n");
  EXPECT_EQ(r.err, "");
}

// An experiment the earlier ./lab new made (the fixture: its generated
// configuration and main, its example folder without a description, as
// the first ./lab new left them) is converted to experiments/NAME, which
// the engine runs to the transcript its compiled program printed; its old
// files are taken away, its line in the list too. Where experiments/NAME
// exists, nothing is converted or changed.
TEST(LabConvert, AnEarlierExperimentRunsAsItDid) {
  const fs::path Fixture = SourceDir() / "tests" / "fixtures" / "earlier";
  const auto Install = [&](const LabTop& Top) {
    for (const char* File : {"oldline.h", "oldline.cpp"})
      fs::copy_file(Fixture / "programs" / File, Top.dir / "programs" / File);
    fs::copy(Fixture / "examples" / "oldline", Top.dir / "examples" / "oldline");
    WriteFile(Top.dir / "programs" / "experiments.txt",
              ReadFile(Top.dir / "programs" / "experiments.txt") + "oldline    oldline.cpp  nnbackprop  Oldline\n");
    fs::create_directories(Top.dir / "tests" / "snapshots" / "oldline");
    WriteFile(Top.dir / "tests" / "snapshots" / "oldline" / "stdout", "its transcript\n");
  };
  LabTop Clash;
  Install(Clash);
  fs::create_directories(Clash.dir / "experiments" / "oldline");
  const auto Before = Clash.Files();
  const RunResult Refused = Nnnew(Clash, {"convert", "oldline"});
  EXPECT_EQ(Refused.status, 1);
  EXPECT_EQ(Refused.err,
            "lab: experiments/oldline exists, so oldline, made by the earlier ./lab new, is not converted: move "
            "experiments/oldline aside and use oldline again\n");
  EXPECT_TRUE(Clash.Files() == Before) << "something was changed";
  LabTop Top;
  Install(Top);
  const RunResult r = Nnnew(Top, {"convert", "oldline"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "lab: converted oldline, made by the earlier ./lab new, to experiments/oldline, which the engine runs (its "
            "files in programs/ and examples/ taken away)\n");
  const fs::path Ex = Top.dir / "experiments" / "oldline";
  std::map<std::string, std::string> Described = Keys(Ex / "description.txt");
  EXPECT_EQ(Described["version"], "4");
  EXPECT_EQ(Described["input"], "1\tx1\tas-is");
  EXPECT_EQ(Described["output"], "linear");
  EXPECT_EQ(Described["rows"], "12");
  EXPECT_EQ(ReadFile(Ex / "README.md"), ReadFile(Fixture / "examples" / "oldline" / "README.md"));
  const RunResult Ran = Engine(Ex, {});
  EXPECT_EQ(Ran.status, 0) << Ran.err;
  EXPECT_EQ(Ran.out, ReadFile(Fixture / "oldline.stdout"));
  for (const char* Gone : {"programs/oldline.h", "programs/oldline.cpp", "examples/oldline", "tests/snapshots/oldline"})
    EXPECT_FALSE(fs::exists(Top.dir / Gone)) << Gone;
  EXPECT_EQ(ReadFile(Top.dir / "programs" / "experiments.txt"),
            "# list\nparity2     parity2.cpp     nnbackprop  Parity2\n");
}

namespace {

// The lab as predict sees it for iris: the shipped example (its
// description of version 4), and a network the engine trained on it, in Run.
struct IrisLab {
  LabTop Top;
  TempDir Run;
  fs::path Ex = Top.dir / "examples" / "iris";
  IrisLab() {
    fs::copy(SourceDir() / "examples" / "iris", Ex);
    const RunResult Trained = Engine(Ex, {"--quiet", "--save-net", "iris.net"}, Run.path);
    EXPECT_EQ(Trained.status, 0) << Trained.err;
  }
  RunResult Predict(std::vector<std::string> More) {
    std::vector<std::string> Args{"predict", "iris", "--load-net", (Run / "iris.net").string()};
    Args.insert(Args.end(), More.begin(), More.end());
    return Nnnew(Top, Args);
  }
};

}  // namespace

// ./lab predict on iris's test rows, as the CSV file held them (the test
// table's numbers scaled back by the description; each class by its label
// or its name), gives the classes its test pass gives, and then the score.
// A write that fails, or the engine failing, is one line and exit status 1.
TEST(LabPredict, GivesTheClassesOfTheTestPass) {
  IrisLab Lab;
  LabTop& Top = Lab.Top;
  const fs::path Run = Lab.Run.path;
  const RunResult Tried = Engine(Lab.Ex, {"--no-wait", "--load-net", (Run / "iris.net").string(), "--passes", "0"});
  ASSERT_EQ(Tried.status, 0) << Tried.err;
  const char* Names[] = {"setosa", "versicolor", "virginica"};
  // The test rows unscaled, each with its class's label or name.
  std::vector<std::array<double, 3>> Scale;  // least, largest, top
  for (const std::string& Line : Lines(ReadFile(Lab.Ex / "description.txt")))
    if (Line.rfind("input\t", 0) == 0) {
      std::vector<std::string> F;
      std::stringstream Parts(Line);
      for (std::string Part; std::getline(Parts, Part, '\t');) F.push_back(Part);
      Scale.push_back({std::stod(F[4]), std::stod(F[5]), std::stod(F[6])});
    }
  ASSERT_EQ(Scale.size(), 4u);
  const std::vector<std::string> In = Lines(ReadFile(Run / "nnintest.dat")),
                                 Goals = Lines(ReadFile(Run / "nntestout.dat"));
  std::string Csv = "sepal length,sepal width,petal length,petal width,species\n";
  for (size_t Row = 0; Row < In.size(); Row++) {
    std::stringstream Numbers(In[Row]), Goal(Goals[Row]);
    char Text[40];
    for (size_t k = 0; k < 4; k++) {
      double v;
      Numbers >> v;
      std::snprintf(Text, sizeof Text, "%.17g,", v / Scale[k][2] * (Scale[k][1] - Scale[k][0]) + Scale[k][0]);
      Csv += Text;
    }
    int Class = 0;
    for (double g; Goal >> g && g == 0;) Class++;
    Csv += (Row % 2 ? Names[Class] : std::to_string(Class)) + "\n";
  }
  WriteFile(Top.dir / "flowers.csv", Csv);
  const RunResult Predicted =
      Nnnew(Top, {"predict", "iris", "--load-net", (Run / "iris.net").string(), "--data", "flowers.csv"});
  ASSERT_EQ(Predicted.status, 0) << Predicted.err;
  const std::vector<std::string> Out = Lines(Predicted.out);
  ASSERT_EQ(Out.size(), In.size() + 1);
  EXPECT_EQ(Out[0],
            "sepal length (cm),sepal width (cm),petal length (cm),petal width (cm),class,setosa,versicolor,"
            "virginica,goal,right");
  size_t Row = 0;
  for (const std::string& Line : Lines(Tried.out)) {
    const size_t At = Line.find("highest ");
    if (Line.rfind("row ", 0) != 0 || At == std::string::npos) continue;
    ASSERT_LT(Row + 1, Out.size());
    const std::vector<std::string> Fields = [&] {
      std::vector<std::string> F;
      std::stringstream Parts(Out[Row + 1]);
      for (std::string Part; std::getline(Parts, Part, ',');) F.push_back(Part);
      return F;
    }();
    ASSERT_EQ(Fields.size(), 10u) << Out[Row + 1];
    EXPECT_EQ(Fields[4], Names[Line[At + 8] - '0']) << "row " << Row;
    EXPECT_EQ(Fields[9], Fields[4] == Fields[8] ? "1" : "0") << "row " << Row;
    Row++;
  }
  EXPECT_EQ(Row, In.size());
  const std::string Score = Tried.out.substr(Tried.out.rfind("test: right ") + 12);
  // The header names none of iris's inputs: the columns go by position.
  EXPECT_EQ(Predicted.err,
            "lab: flowers.csv:1: no name of its header is an input of iris: its columns are taken by position, as "
            "examples/iris/description.txt numbers them\nlab: right " +
                Score.substr(0, Score.find(',')) + "\n");
  WriteFile(Top.dir / "bad.net", "not a network\n");
  const struct {
    std::string Net, Redirect, Said;
  } Faults[] = {
      {(Run / "iris.net").string(), "> /dev/full", "lab: cannot write standard output: No space left on device"},
      {"bad.net", "> /dev/null", "lab: iris stopped with exit status 2 (above): nothing predicted"},
  };
  for (const auto& f : Faults) {
    const RunResult r = RunProgram("/bin/sh", Top.dir.path, "/dev/null",
                                   {"-c", (BinDir() / "nnnew").string() + " predict " + Top.dir.path.string() +
                                              " iris --load-net " + f.Net + " --data flowers.csv " + f.Redirect});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Lines(r.err).back(), f.Said) << r.err;
    EXPECT_EQ(r.err.find("right"), std::string::npos) << r.err;
  }
}

// Columns are matched by the header's exact names, in any order: two
// flowers with their columns reversed are named as in the right order; a
// column iris does not know is left out with a note; --missing drop leaves
// out a row and says so. --output is written whole: where it cannot be
// written, the file before stays.
TEST(LabPredict, ColumnsGoByTheHeadersNames) {
  IrisLab Lab;
  WriteFile(Lab.Top.dir / "reversed.csv",
            "species,petal width (cm),petal length (cm),sepal width (cm),sepal length (cm),id\n"
            "setosa,0.2,1.4,3.5,5.1,a\nversicolor,1.4,4.7,3.2,7.0,b\nvirginica,NA,5,3,6,c\n");
  const RunResult r = Lab.Predict({"--data", "reversed.csv", "--missing", "drop", "--output", "out.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                              "lab: reversed.csv:1: left out, as iris's description knows no such column: 'id'",
                              "lab: reversed.csv: 1 row with a missing value (empty, NA or ?) left out",
                              "lab: right 2 of 2",
                          }));
  const std::vector<std::string> Out = Lines(ReadFile(Lab.Top.dir / "out.csv"));
  ASSERT_EQ(Out.size(), 3u);
  EXPECT_EQ(Out[1].substr(0, Out[1].find(",", 17) + 1), "5.1,3.5,1.4,0.2,setosa,");
  EXPECT_EQ(Out[2].substr(0, Out[2].find(",", 17) + 1), "7.0,3.2,4.7,1.4,versicolor,");
  EXPECT_EQ(Out[1].substr(Out[1].size() - 9), ",setosa,1");
  // A folder that takes no new file: the old predictions stay, no part left.
  fs::create_directories(Lab.Top.dir / "ro");
  WriteFile(Lab.Top.dir / "ro" / "out.csv", "before\n");
  fs::permissions(Lab.Top.dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const RunResult Denied = Lab.Predict({"--data", "reversed.csv", "--missing", "drop", "--output", "ro/out.csv"});
  fs::permissions(Lab.Top.dir / "ro", fs::perms::owner_all);
  if (geteuid() != 0) {
    EXPECT_EQ(Denied.status, 1);
    EXPECT_EQ(Lines(Denied.err).back(), "lab: cannot write ro/out.csv: Permission denied");
    EXPECT_EQ(ReadFile(Lab.Top.dir / "ro" / "out.csv"), "before\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Lab.Top.dir / "ro"), fs::directory_iterator()), 1);
  }
  // A header that names no input, after blank lines, is told at its line.
  WriteFile(Lab.Top.dir / "later.csv", "\n\nw,x,y,z\n5.1,3.5,1.4,0.2\n");
  const RunResult Later = Lab.Predict({"--data", "later.csv"});
  EXPECT_EQ(Later.status, 0) << Later.err;
  EXPECT_EQ(Lines(Later.err).at(0),
            "lab: later.csv:3: no name of its header is an input of iris: its columns are taken by position, as "
            "examples/iris/description.txt numbers them");
  // A first line of numbers alone is a row, never a header: rows of inputs
  // then rows with their goals are refused, not read without the first.
  WriteFile(Lab.Top.dir / "mixed.csv", "5.1,3.5,1.4,0.2\n7.0,3.2,4.7,1.4,versicolor\n");
  const RunResult Mixed = Lab.Predict({"--data", "mixed.csv"});
  EXPECT_EQ(Mixed.status, 2);
  EXPECT_EQ(Mixed.err, "lab: mixed.csv:2: holds 5 fields, not 4 (4 inputs)\n");
  EXPECT_EQ(Mixed.out, "");
}

// An experiment made without --test has no test pass, and predict runs
// its rows all the same (the engine takes --test-data for any): the
// predictions are the outputs of the saved network tried on the same rows.
// The rows are mapped as the training rows were: with --scale and with
// --standardize, the predictions on the training rows are their outputs
// to the bit.
TEST(LabPredict, WorksWithoutATestPass) {
  for (const std::string Mapping : {"", "--scale", "--standardize"}) {
    SCOPED_TRACE(Mapping);
    LabTop Top;
    WriteFile(Top.dir / "xor.csv", "a,b,goal\n0.1,3,0\n0.1,7,1\n0.9,3,1\n0.9,7,0\n");
    std::vector<std::string> Made = {"new", "plain", "--shape", "2-3-1", "--data", "xor.csv", "--passes", "3000"};
    if (!Mapping.empty()) Made.push_back(Mapping);
    ASSERT_EQ(Nnnew(Top, Made).status, 0);
    const fs::path Ex = Top.dir / "experiments" / "plain";
    if (!Mapping.empty()) {
      EXPECT_EQ(Lines(ReadFile(Ex / "nninputs.dat")).at(0), Mapping == "--scale" ? "0 0" : "-1 -1");
    }
    TempDir Run;
    ASSERT_EQ(Engine(Ex, {"--quiet", "--save-net", "plain.net"}, Run.path).status, 0);
    const RunResult Tried =
        Engine(Ex, {"--quiet", "--load-net", (Run / "plain.net").string(), "--passes", "0", "--states", "states.tsv"},
               Run / "t");
    ASSERT_EQ(Tried.status, 0) << Tried.err;
    std::vector<std::string> Want;  // the output of each row tried, as the states file holds it
    for (const std::string& Line : Lines(ReadFile(Run / "t" / "states.tsv")))
      if (Line.rfind("tried\t", 0) == 0) Want.push_back(Line.substr(Line.rfind('\t') + 1));
    ASSERT_EQ(Want.size(), 4u);
    const RunResult r =
        Nnnew(Top, {"predict", "plain", "--load-net", (Run / "plain.net").string(), "--data", "xor.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> Out = Lines(r.out);
    ASSERT_EQ(Out.size(), 5u) << r.out;
    EXPECT_EQ(Out[0], "a,b,predicted goal,goal,error goal");
    long Right = 0;
    for (size_t Row = 0; Row < 4; Row++) {
      std::vector<std::string> F;
      std::stringstream Parts(Out[Row + 1]);
      for (std::string Part; std::getline(Parts, Part, ',');) F.push_back(Part);
      ASSERT_EQ(F.size(), 5u) << Out[Row + 1];
      EXPECT_EQ(F[2], Want[Row]) << "row " << Row;
      Right += std::fabs(std::stod(F[4])) < 0.5;
    }
    EXPECT_EQ(r.err, "lab: right " + std::to_string(Right) + " of 4\n");
  }
}

// A class label holding a tab or a backslash is written escaped in the
// description, so predict on the experiment's own CSV file finds every
// class; names holding a semicolon or a tab are quoted in what predict
// writes, which reads back.
TEST(LabPredict, LabelsWithTabsAndBackslashesAreFound) {
  LabTop Top;
  std::string Csv = "\"a;x\",\"b\ty\",c,d,kind\n";
  const char* Labels[] = {"\"se\ttosa\"", "vers\\icolor", "virginica"};
  for (const std::string& Line : Lines(ReadFile(SourceDir() / "examples" / "iris" / "nninputs.dat")))
    if (Csv.size() < 600) {
      std::string Row = Line;
      std::replace(Row.begin(), Row.end(), ' ', ',');
      Csv += Row + "," + Labels[Csv.size() % 3] + "\n";
    }
  WriteFile(Top.dir / "tabs.csv", Csv);
  ASSERT_EQ(Nnnew(Top, {"new", "tabbed", "--shape", "4-8-3", "--data", "tabs.csv", "--classes"}).status, 0);
  const fs::path Ex = Top.dir / "experiments" / "tabbed";
  const std::string Description = ReadFile(Ex / "description.txt");
  EXPECT_NE(Description.find("\nclass\tse\\ttosa\tse tosa\n"), std::string::npos) << Description;
  EXPECT_NE(Description.find("\nclass\tvers\\\\icolor\tvers\\\\icolor\n"), std::string::npos) << Description;
  TempDir Run;
  ASSERT_EQ(Engine(Ex, {"--quiet", "--passes", "50", "--save-net", "tabbed.net"}, Run.path).status, 0);
  const std::string Net = (Run / "tabbed.net").string();
  const RunResult r = Nnnew(Top, {"predict", "tabbed", "--load-net", Net, "--data", "tabs.csv", "--output", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("lab: right ", 0), 0u) << r.err;
  EXPECT_EQ(ReadFile(Top.dir / "out.csv").rfind("\"a;x\",\"b\ty\",c,d,class,", 0), 0u);
  const RunResult Again = Nnnew(Top, {"predict", "tabbed", "--load-net", Net, "--data", "out.csv"});
  EXPECT_EQ(Again.status, 0) << Again.err;
}

// House-price rows (the first of scikit-learn's boston_house_prices.csv, as
// Debian's python3-sklearn ships it, BSD-3-Clause; its header a line of
// counts and a line of names) with two columns swapped, the header saying
// so, give what they give in the right order. The engine is a stand-in
// whose output is 1 x input 1 + 2 x input 2 + ..., so the order the inputs
// reach it shows.
TEST(LabPredict, SwappedHousePriceColumnsGiveWhatTheRightOrderGives) {
  LabTop Top;
  const char* Names[] = {"CRIM", "ZN",  "INDUS", "CHAS",    "NOX", "RM",   "AGE",
                         "DIS",  "RAD", "TAX",   "PTRATIO", "B",   "LSTAT"};
  std::string Description = "version\t2\nshape\t13-8-1\nfields\t14\n";
  for (int k = 0; k < 13; k++) Description += "input\t" + std::to_string(k + 1) + "\t" + Names[k] + "\tas-is\n";
  fs::create_directories(Top.dir / "experiments" / "houses");
  WriteFile(Top.dir / "experiments" / "houses" / "description.txt", Description + "goal\t14\tMEDV\noutput\tlinear\n");
  fs::remove(Top.dir / "build" / "bin" / "nnengine");
  WriteFile(Top.dir / "build" / "bin" / "nnengine",
            "#!/bin/sh\nawk '{ s = 0; printf \"test\\t%d\", NR - 1; for (i = 1; i <= NF; i++) { s += i * $i; "
            "printf \"\\t%s\", $i }; printf \"\\t%.9g\\n\", s }' rows.dat >states.tsv\n");
  fs::permissions(Top.dir / "build" / "bin" / "nnengine", fs::perms::owner_all);
  // RM (6) and AGE (7) swapped in every line, the header's too.
  std::string Swapped;
  for (const std::string& Line : Lines(ReadFile(SourceDir() / "tests" / "fixtures" / "houses.csv"))) {
    std::vector<std::string> F;
    std::stringstream Parts(Line);
    for (std::string Part; std::getline(Parts, Part, ',');) F.push_back(Part);
    std::swap(F[5], F[6]);
    for (size_t k = 0; k < F.size(); k++) Swapped += (k ? "," : "") + F[k];
    Swapped += "\n";
  }
  WriteFile(Top.dir / "swapped.csv", Swapped);
  const RunResult Right = Nnnew(Top, {"predict", "houses", "--load-net", "h.net", "--data",
                                      (SourceDir() / "tests" / "fixtures" / "houses.csv").string()});
  const RunResult Turned = Nnnew(Top, {"predict", "houses", "--load-net", "h.net", "--data", "swapped.csv"});
  ASSERT_EQ(Right.status, 0) << Right.err;
  ASSERT_EQ(Turned.status, 0) << Turned.err;
  EXPECT_EQ(Turned.out, Right.out);
  EXPECT_EQ(Turned.err, Right.err);
  const std::vector<std::string> Out = Lines(Right.out);
  ASSERT_EQ(Out.size(), 6u);
  EXPECT_EQ(Out[0], "CRIM,ZN,INDUS,CHAS,NOX,RM,AGE,DIS,RAD,TAX,PTRATIO,B,LSTAT,predicted MEDV,MEDV,error MEDV");
  // 0.00632 + 2 x 18 + 3 x 2.31 + 0 + 5 x 0.538 + 6 x 6.575 + 7 x 65.2 + 8 x 4.09 + 9 x 1 + 10 x 296 +
  // 11 x 15.3 + 12 x 396.9 + 13 x 4.98 = 8539.03632 (8539.03613 in single precision); less the goal 24.
  EXPECT_EQ(Out[1].substr(Out[1].find(",4.98,")), ",4.98,8539.03613,24,8515.03613");
  EXPECT_EQ(Lines(Right.err).size(), 1u) << Right.err;
  EXPECT_EQ(Right.err.rfind("lab: root-mean-square error ", 0), 0u) << Right.err;
}

// Interrupted while the engine runs, predict takes its scratch folder
// away, ends the engine and ends by the signal.
TEST(LabPredict, InterruptLeavesNoScratchFolder) {
  TempDir Streams;
  const fs::path Started = Streams / "started";
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(Signal));
    LabTop Top;
    fs::remove(Top.dir / "build" / "bin" / "nnengine");
    WriteFile(Top.dir / "build" / "bin" / "nnengine", "#!/bin/sh\necho \"$$ $PWD\" >" + Started.string() + ".new\nmv " +
                                                          Started.string() + ".new " + Started.string() +
                                                          "\nexec sleep 30\n");
    fs::permissions(Top.dir / "build" / "bin" / "nnengine", fs::perms::owner_all);
    fs::remove(Started);
    const int In = open("/dev/null", O_RDONLY), Out = open("/dev/null", O_WRONLY);
    const pid_t Pid = Start((BinDir() / "nnnew").string(), Top.dir.path, In, Out, Out,
                            {"predict", Top.dir.path.string(), "mine", "--load-net", "n.net", "--data", "xor.csv"});
    close(In), close(Out);
    ASSERT_GT(Pid, 0);
    for (int Tries = 0; Tries < 500 && ReadFile(Started).empty(); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::stringstream Said(ReadFile(Started));
    pid_t Child = 0;
    std::string Folder;
    Said >> Child >> Folder;
    ASSERT_GT(Child, 0) << "the program did not start";
    EXPECT_TRUE(fs::exists(Folder));
    kill(Pid, Signal);
    int Status = 0;
    bool Over = false;
    for (int Tries = 0; Tries < 500 && !(Over = waitpid(Pid, &Status, WNOHANG) == Pid); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!Over) kill(Pid, SIGKILL), waitpid(Pid, nullptr, 0);
    ASSERT_TRUE(Over) << "predict did not end within 10 s of the signal";
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << DecodeStatus(Status);
    EXPECT_FALSE(fs::exists(fs::path(Folder).parent_path())) << "the scratch folder was left";
    bool Gone = false;
    for (int Tries = 0; Tries < 100 && !(Gone = Ended(Child)); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Gone) << "the program was left running";
    if (!Gone) kill(Child, SIGKILL);
  }
}
