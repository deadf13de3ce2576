// ./lab new and ./lab data (the nnnew tool behind them): each mistake is one
// line and exit status 2 with nothing written; what they write holds what
// the CSV file says.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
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

// A lab's top folder as nnnew sees it: the list of experiments, one of the
// seven, and one made with ./lab new.
struct LabTop {
  TempDir dir;
  LabTop() {
    fs::create_directories(dir / "programs");
    fs::create_directories(dir / "examples");
    fs::create_directories(dir / "core");
    fs::create_directories(dir / "d");
    WriteFile(dir / "programs" / "experiments.txt",
              "# list\nparity2     parity2.cpp     nnbackprop  Parity2\nmine  mine.cpp  nnbackprop  Mine\n");
    WriteFile(dir / "programs" / "parity2.h", "// parity2\n");
    WriteFile(dir / "programs" / "mine.h", "// mine: a 2-2-1 network, made with ./lab new (...)\n");
    fs::create_directories(dir / "examples" / "mine");
    WriteFile(dir / "examples" / "mine" / "description.txt",
              "shape\t2-2-1\nfields\t3\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\ngoal\t3\tgoal\noutput\tlogistic\n");
    WriteFile(dir / "examples" / "mine" / "nnintest.dat", "0 1\n");  // made with a test pass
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
    // The lab's front door, whose commands are names no experiment takes,
    // and the build's targets, likewise.
    fs::copy_file(SourceDir() / "lab", dir / "lab");
    fs::copy_file(SourceDir() / "CMakeLists.txt", dir / "CMakeLists.txt");
  }
  // Every file below the top, with its contents.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> Out;
    for (const auto& e : fs::recursive_directory_iterator(dir.path))
      if (e.is_regular_file()) Out[e.path().string()] = ReadFile(e.path());
    return Out;
  }
};

void CopyExample(const std::string& Program, const fs::path& Dir) {
  for (const auto& e : fs::directory_iterator(SourceDir() / "examples" / Program))
    if (e.path().extension() == ".dat") fs::copy_file(e.path(), Dir / e.path().filename());
}

// PATH with a folder of stand-ins first, put back as it was at the end.
struct StandInsFirst {
  std::string Before = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  explicit StandInsFirst(const fs::path& Folder) { setenv("PATH", (Folder.string() + ":" + Before).c_str(), 1); }
  ~StandInsFirst() { setenv("PATH", Before.c_str(), 1); }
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
      {{"new", "test", "--shape", "2-3-1", "--data", "xor.csv"},
       "'test' is a command or a part of the lab: choose another name"},
      {{"new", "core", "--shape", "2-3-1", "--data", "xor.csv"}, "'core' is a folder of the lab: choose another name"},
      {{"new", "parity2", "--shape", "2-3-1", "--data", "xor.csv", "--force"},
       "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"new", "mine", "--shape", "2-3-1", "--data", "xor.csv"},
       "an experiment 'mine' exists (./lab new mine --force replaces it)"},
      {{"new", "xor", "--shape", "2-0-1", "--data", "xor.csv"},
       "--shape: '2-0-1' is not I-H...-O with every layer 1 to 64 units"},
      {{"new", "xor", "--shape", "2-65-1", "--data", "xor.csv"},
       "--shape: '2-65-1' is not I-H...-O with every layer 1 to 64 units"},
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
      {{"new", "nncore", "--shape", "2-3-1", "--data", "xor.csv"},
       "'nncore' is the name of a part the build makes: choose another name"},
      {{"new", "nnexperiments", "--shape", "2-3-1", "--data", "xor.csv"},
       "'nnexperiments' is the name of a part the build makes: choose another name"},
      {{"new", "style", "--shape", "2-3-1", "--data", "xor.csv"},
       "'style' is a command or a part of the lab: choose another name"},
      {{"new", "predict", "--shape", "2-3-1", "--data", "xor.csv"},
       "'predict' is a command or a part of the lab: choose another name"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "core"}, "core is a folder, not a CSV file"},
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
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--grid", "3x3"}, "--grid 3x3 is not 2 inputs"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--colour"},
       "unknown option '--colour' (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data"}, "--data needs a value (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--rate", "0"},
       "--rate: '0' is not a positive number single precision holds"},
      {{"data", "text.csv", "--shape", "2-3-1", "out"}, "text.csv:2: field 2 'x' is not a number"},
      {{"data", "xor.csv", "--shape", "2-3-1"},
       "name the folder for the pattern files: ./lab data FILE.csv --shape ... DIR"},
      {{"data", "d/nninputs.dat", "--shape", "2-2-1", "d"},
       "writing d/nninputs.dat would replace the CSV file d/nninputs.dat itself: name another folder for the pattern "
       "files"},
      {{"remove", "nncore"}, "'nncore' is the name of a part the build makes: choose another name"},
      {{"predict", "mine", "--data", "xor.csv"},
       "--load-net NET is needed: the network, saved with --save-net, to run on the rows"},
      {{"predict", "nosuch", "--load-net", "n.net", "--data", "xor.csv"}, "there is no experiment 'nosuch'"},
      {{"predict", "parity2", "--load-net", "n.net", "--data", "xor.csv"},
       "examples/parity2/description.txt does not exist: predict needs the description ./lab new writes"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "short.csv"},
       "short.csv:2: holds 2 fields, not 3 (2 inputs and 1 goals)"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "text.csv"}, "text.csv:2: field 2 'x' is not a number"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "xor.csv"},
       "--output xor.csv is the file --data reads; name another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "n.net"},
       "--output n.net is the file --load-net reads; name another file"},
      {{"predict", "mine", "--load-net", "n.net", "--data", "xor.csv", "--output", "examples/mine/description.txt"},
       "--output examples/mine/description.txt is examples/mine/description.txt, which predict reads; name another "
       "file"},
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
      {{"data", "xor.csv", "--shape", "2-3-1", "bare.csv"},
       "bare.csv is a file, not a folder: name a folder for the pattern files"},
      {{"remove", "parity2"}, "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"remove", "nosuch"}, "there is no experiment 'nosuch'"},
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

// The build's target names are known wherever the checkout lies, even in a
// folder whose name begins "build"; the build folders at its top, which
// hold copies of the lists, are what is passed over.
TEST(LabNew, BuildTargetsAreFoundUnderAnyFolder) {
  LabTop Top;
  TempDir Outer;
  const fs::path Lab = Outer / "build-x" / "lab";
  fs::create_directories(Lab.parent_path());
  fs::copy(Top.dir.path, Lab, fs::copy_options::recursive);
  fs::create_directories(Lab / "build");
  WriteFile(Lab / "build" / "CMakeLists.txt", "add_executable(cached cached.cpp)\n");
  const auto New = [&](const std::string& Name) {
    return RunProgram((BinDir() / "nnnew").string(), Lab, "/dev/null",
                      {"new", Lab.string(), Name, "--shape", "2-3-1", "--data", "xor.csv"});
  };
  const RunResult Core = New("nncore");
  EXPECT_EQ(Core.status, 2);
  EXPECT_EQ(Core.err, "lab: 'nncore' is the name of a part the build makes: choose another name\n");
  EXPECT_FALSE(fs::exists(Lab / "programs" / "nncore.h"));
  const RunResult Cached = New("cached");
  EXPECT_EQ(Cached.status, 0) << Cached.err;
}

// ./lab new is all or nothing: a build that fails, or one that builds no
// program to make the snapshot of, leaves every file as it was, for a new
// experiment and for one replaced with --force. The build is a stand-in
// cmake first on PATH, which tells what it was asked.
TEST(LabNew, BuildThatFailsLeavesEveryFileAsItWas) {
  TempDir Stub;
  const StandInsFirst Path(Stub.path);
  // The stand-ins: a build that fails, one that builds nothing, and one
  // that builds a program that fails (which is taken away again).
  const struct {
    const char* says;
    std::string script, told;  // told: the last line, after "lab: " and before ": nothing of NAME ..."
  } Builds[] = {
      {"fails", "echo \"asked: cmake $*\"; exit 1", "NAME did not build (above)"},
      {"builds nothing", "echo \"asked: cmake $*\"; exit 0", "BIN/NAME is not built"},
      {"builds a failing program",
       "mkdir -p \"$2/bin\"; printf '#!/bin/sh\\nexit 3\\n' >\"$2/bin/$4\"; chmod +x \"$2/bin/$4\"",
       "NAME stopped with exit status 3"},
  };
  const auto Named = [](std::string Text, const std::string& Name, const fs::path& Bin) {
    for (const auto& [Word, By] : {std::pair<std::string, std::string>{"BIN", Bin.string()}, {"NAME", Name}})
      for (size_t At; (At = Text.find(Word)) != std::string::npos;) Text.replace(At, Word.size(), By);
    return Text;
  };
  for (const auto& b : Builds)
    for (const std::string Name : {"unbuiltxor", "mine"}) {
      SCOPED_TRACE(Name + ", a build that " + b.says);
      WriteFile(Stub / "cmake", "#!/bin/sh\n" + b.script + "\n");
      fs::permissions(Stub / "cmake", fs::perms::owner_all);
      LabTop Top;
      const auto Before = Top.Files();
      const auto Made = fs::last_write_time(Top.dir / "programs" / "mine.h") - std::chrono::hours(1);
      fs::last_write_time(Top.dir / "programs" / "mine.h", Made);
      std::vector<std::string> Args{"build", Name, "--shape", "2-3-1", "--data", "xor.csv"};
      if (Name == "mine") Args.push_back("--force");
      const RunResult r = Nnnew(Top, Args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      const std::vector<std::string> Err = Lines(r.err);
      ASSERT_FALSE(Err.empty());
      const bool Asked = Err[0].rfind("asked:", 0) == 0;
      if (b.told.rfind("NAME did not", 0) == 0) {
        EXPECT_EQ(Err[0], "asked: cmake --build " + (Top.dir / "build").string() + " --target " + Name);
      } else {
        EXPECT_FALSE(Asked) << "a build that went well was shown";
      }
      EXPECT_EQ(Err.back(), "lab: " + Named(b.told, Name, Top.dir / "build" / "bin") + ": nothing of " + Name +
                                " was made or changed");
      EXPECT_TRUE(Top.Files() == Before) << "a file was left changed";
      EXPECT_FALSE(fs::exists(Top.dir / "examples" / "unbuiltxor")) << "the new example's folder was left";
      EXPECT_FALSE(fs::exists(Top.dir / "build" / "bin" / Name)) << "the program built from the undone files was left";
      // Put back as new to the build, which may have built from what was
      // written meanwhile: its old time would leave that build standing. A
      // file the change never wrote is never touched.
      if (Name == "mine") {
        EXPECT_TRUE(fs::last_write_time(Top.dir / "programs" / "mine.h") > Made) << "mine.h has its old time back";
      } else {
        EXPECT_TRUE(fs::last_write_time(Top.dir / "programs" / "mine.h") == Made) << "mine.h, untouched, was touched";
      }
    }
}

// Stopped while it builds, ./lab new puts every file back (here of the
// experiment --force replaces), says so in one line and nothing on standard
// output, ends by the signal (a quit by status 131, leaving no core), and
// ends the whole build: the stop, sent to nnnew alone, reaches what the
// build started too (a stand-in cmake whose child sleeps long; on SIGINT
// the stand-in shell waits for that child, so the other rows are the ones
// that show it reached), even where the build's group is stopped. A hangup
// ignored when nnnew starts, as under nohup, stays ignored. nnnew is
// started with the dispositions each row names, whatever the test's own.
TEST(LabNew, StopWhileBuildingPutsEveryFileBack) {
  TempDir Stub, Streams;
  const StandInsFirst Path(Stub.path);
  WriteFile(Stub / "cmake", "#!/bin/sh\nsh -c 'echo $$ >\"$NN_STARTED\"; exec sleep 30'\nexit 1\n");
  fs::permissions(Stub / "cmake", fs::perms::owner_all);
  const fs::path Started = Streams / "started";
  setenv("NN_STARTED", Started.c_str(), 1);
  const struct {
    int signal;
    bool hangupIgnored, buildStopped;
    int endedBy, status;  // the signal nnnew ends by, else its exit status
  } Cases[] = {{SIGTERM, false, false, SIGTERM, 0},
               {SIGINT, false, false, SIGINT, 0},
               {SIGQUIT, false, false, 0, 128 + SIGQUIT},
               {SIGHUP, true, false, SIGTERM, 0},
               {SIGTERM, false, true, SIGTERM, 0}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.buildStopped ? ", the build stopped" : ""));
    LabTop Top;
    const auto Before = Top.Files();
    fs::remove(Started);
    const int In = open("/dev/null", O_RDONLY);
    const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Err = open((Streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    struct sigaction Default {
    }, Ignored{}, Kept[4];
    Default.sa_handler = SIG_DFL, Ignored.sa_handler = SIG_IGN;
    const int Signals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int k = 0; k < 4; k++)
      sigaction(Signals[k], Signals[k] == SIGHUP && c.hangupIgnored ? &Ignored : &Default, &Kept[k]);
    const pid_t Pid =
        Start((BinDir() / "nnnew").string(), Top.dir.path, In, Out, Err,
              {"build", Top.dir.path.string(), "mine", "--shape", "2-3-1", "--data", "xor.csv", "--force"});
    for (int k = 0; k < 4; k++) sigaction(Signals[k], &Kept[k], nullptr);
    close(In), close(Out), close(Err);
    ASSERT_GT(Pid, 0);
    // However the row ends, nnnew does not outlive it.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> Reaped(&Pid, [](const pid_t* p) {
      if (waitpid(*p, nullptr, WNOHANG) == 0) kill(*p, SIGKILL), waitpid(*p, nullptr, 0);
    });
    for (int Tries = 0; Tries < 500 && ReadFile(Started).empty(); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const pid_t Sleep = static_cast<pid_t>(std::atol(ReadFile(Started).c_str()));
    ASSERT_GT(Sleep, 0) << "the stand-in build did not start";
    if (c.buildStopped) kill(-getpgid(Sleep), SIGSTOP);
    kill(Pid, c.signal);
    int WaitStatus = 0;
    if (c.hangupIgnored) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(waitpid(Pid, &WaitStatus, WNOHANG), 0) << "nnnew ended on a hangup it was started to ignore";
      kill(Pid, SIGTERM);
    }
    bool Over = false;
    for (int Tries = 0; Tries < 500 && !(Over = waitpid(Pid, &WaitStatus, WNOHANG) == Pid); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Over) << "nnnew did not end within 10 s of the stop";
    if (c.endedBy != 0) {
      EXPECT_TRUE(WIFSIGNALED(WaitStatus) && WTERMSIG(WaitStatus) == c.endedBy) << DecodeStatus(WaitStatus);
    } else {
      EXPECT_TRUE(WIFEXITED(WaitStatus) && WEXITSTATUS(WaitStatus) == c.status) << DecodeStatus(WaitStatus);
    }
    EXPECT_EQ(Lines(ReadFile(Streams / "err")),
              std::vector<std::string>{"lab: stopped: nothing of mine was made or changed"});
    EXPECT_EQ(ReadFile(Streams / "out"), "") << "standard output told of an experiment made";
    EXPECT_TRUE(Top.Files() == Before) << "a file was left changed";
    bool Gone = false;
    for (int Tries = 0; Tries < 100 && !(Gone = Ended(Sleep)); Tries++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Gone) << "the build's own child was left running";
    if (!Gone) kill(Sleep, SIGKILL);
  }
  unsetenv("NN_STARTED");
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

// What ./lab new writes: the pattern files as the CSV file says (a header
// passed over, classes one-hot in order of first appearance, the test rows
// chosen by the split seed and kept in file order, inputs scaled by the
// training rows), the configuration, and the line in the list. Column
// names reach the README only, labels the configuration's class names too,
// as string literals that hold them whole and run nothing, each control
// character a space.
TEST(LabNew, WritesWhatTheDataSays) {
  LabTop Top;
  WriteFile(Top.dir / "flowers.csv",
            "size,weight,kind\n1,10,\"\"\"); system(\"\"ls; x\"\n3,20,b\x7f\xc2\x9b\n5,30,\"\"\"); system(\"\"ls; "
            "x\"\n7,40,b\x7f\xc2\x9b\n");
  const RunResult r = Nnnew(Top, {"new", "flowers", "--shape", "2-3-2", "--data", "flowers.csv", "--classes", "--test",
                                  "1", "--scale", "--split-seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path Ex = Top.dir / "examples" / "flowers";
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
  const std::string Config = ReadFile(Top.dir / "programs" / "flowers.h");
  EXPECT_NE(Config.find("struct Flowers {"), std::string::npos);
  EXPECT_NE(Config.find("NUMINPUTS = 2;"), std::string::npos);
  EXPECT_NE(Config.find("NUMTESTPATTERNS = 1;"), std::string::npos);
  EXPECT_NE(Config.find("\n  static constexpr std::array<const char*, 2> CLASSNAMES{\"\\\"); system(\\\"ls; x\", "
                        "\"b  \"};  // by output unit\n"),
            std::string::npos)
      << Config;
  EXPECT_EQ(Config.find("system"), Config.rfind("system")) << "a label reached the source otherwise";
  EXPECT_EQ(ReadFile(Top.dir / "programs" / "flowers.cpp").find("system"), std::string::npos);
  EXPECT_NE(ReadFile(Ex / "README.md").find("`\"); system(\"ls; x`"), std::string::npos);
  EXPECT_NE(ReadFile(Top.dir / "programs" / "experiments.txt").find("\nflowers     flowers.cpp  nnbackprop  Flowers\n"),
            std::string::npos);
  // And it goes again: remove takes every file away, the list's line too.
  ASSERT_EQ(Nnnew(Top, {"remove", "flowers"}).status, 0);
  EXPECT_FALSE(fs::exists(Ex));
  EXPECT_FALSE(fs::exists(Top.dir / "programs" / "flowers.h"));
  EXPECT_EQ(ReadFile(Top.dir / "programs" / "experiments.txt").find("flowers"), std::string::npos);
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
    EXPECT_EQ(r.err, Said);
    EXPECT_TRUE(fs::exists(Top.dir / "programs" / "mine2.h"));
  }
}

// --goal and --ignore choose the columns; the description records them,
// each input's scaling exactly, the classes by output and the schedule;
// the labels named by --class-names keep their sorted order.
TEST(LabNew, GoalAndIgnoreChooseTheColumnsAndTheDescriptionRecordsThem) {
  LabTop Top;
  WriteFile(Top.dir / "plants.csv", "id,kind,height,width\np1,2,10,0.5\np2,0,30,0.25\np3,1,20,1\n");
  const RunResult r = Nnnew(Top, {"new", "plants", "--shape", "2-3-3", "--data", "plants.csv", "--goal", "kind",
                                  "--ignore", "id", "--class-names", "low,mid,high", "--scale"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path Ex = Top.dir / "examples" / "plants";
  // Heights 10..30 and widths 0.25..1 scaled to 0..1; kind 2 is "high", the
  // third output.
  EXPECT_EQ(ReadFile(Ex / "nninputs.dat"), "0 0.333333343\n1 0\n0.5 1\n");
  EXPECT_EQ(ReadFile(Ex / "nnoutput.dat"), "0 0 1\n1 0 0\n0 1 0\n");
  EXPECT_EQ(Lines(ReadFile(Ex / "description.txt")),
            (std::vector<std::string>{
                "# plants: how a row of a CSV file becomes the network's inputs and goals (written by ./lab new;",
                "# ./lab predict reads it). Fields are separated by tabs; a column's number counts from 1.",
                "version\t3",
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
            }));
}

// The description records the schedule the configuration compiles: the
// passes, the rate (the same text), the order, the test rows and their
// split seed, and the run's own momentum and seed; predict's reader reads
// it back.
TEST(LabNew, TheDescriptionRecordsTheScheduleTheConfigurationCompiles) {
  LabTop Top;
  const struct {
    std::vector<std::string> Options;
    const char* Passes;
    const char* Order;
    const char* Test;
    const char* SplitSeed;
  } Cases[] = {
      {{"--data", "xor.csv", "--passes", "7", "--rate", "0.1", "--order", "random", "--test", "1", "--split-seed", "9"},
       "7",
       "random",
       "1",
       "9"},
      {{"--data", "prices.csv", "--output", "linear"}, "1000", "file", "0", "1"},  // the linear default rate
  };
  for (const auto& c : Cases) {
    std::vector<std::string> Args = {"new", "sched", "--shape", "2-2-1", "--force"};
    Args.insert(Args.end(), c.Options.begin(), c.Options.end());
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Each constant of the configuration, its value's text.
    std::map<std::string, std::string> Compiled;
    for (const std::string& Line : Lines(ReadFile(Top.dir / "programs" / "sched.h"))) {
      const size_t Equals = Line.find(" = "), Name = Line.rfind(' ', Equals - 1);
      if (Line.rfind("  static constexpr ", 0) == 0 && Equals != std::string::npos)
        Compiled[Line.substr(Name + 1, Equals - Name - 1)] = Line.substr(Equals + 3, Line.find(';') - Equals - 3);
    }
    std::map<std::string, std::string> Described;
    const fs::path File = Top.dir / "examples" / "sched" / "description.txt";
    for (const std::string& Line : Lines(ReadFile(File)))
      if (Line.find('\t') != std::string::npos)
        Described[Line.substr(0, Line.find('\t'))] = Line.substr(Line.find('\t') + 1);
    EXPECT_EQ(Described["version"], "3");
    EXPECT_EQ(Described["passes"], Compiled["NUMPASSES"]);
    EXPECT_EQ(Described["passes"], c.Passes);
    EXPECT_EQ(Described["rate"], Compiled["RATE"]);
    EXPECT_EQ(Compiled["ORDER"], std::string("nn::Order::") + (c.Order[0] == 'r' ? "Random" : "File"));
    EXPECT_EQ(Described["order"], c.Order);
    EXPECT_EQ(Described["test"], c.Test);
    EXPECT_EQ(Compiled["TESTPASS"], c.Test[0] == '0' ? "false" : "true");
    if (c.Test[0] != '0') {
      EXPECT_EQ(Described["test"], Compiled["NUMTESTPATTERNS"]);
    }
    EXPECT_EQ(Described["split-seed"], c.SplitSeed);
    EXPECT_EQ(Described["momentum"], "0");
    EXPECT_EQ(Described["seed"], "1");
    nn::DescFile Back;
    std::string Error;
    EXPECT_TRUE(nn::ReadDescFile(File.string(), "description.txt", Back, Error)) << Error;
    ASSERT_TRUE(Back.Schedule);
    EXPECT_EQ(Back.Schedule->Rate, static_cast<float>(std::stod(Compiled["RATE"])));
  }
}

// ./lab predict on iris's test rows, as the CSV file held them (the test
// table's numbers scaled back by the description; each class by its label
// or its name), gives the classes its test pass gives, and then the score.
// A write that fails, or the program failing, is one line and exit status 1.
TEST(LabPredict, GivesTheClassesOfTheTestPass) {
  TempDir Run;
  CopyExample("iris", Run.path);
  const RunResult Trained = RunProgram("iris", Run.path, "/dev/null", {"--quiet", "--save-net", "iris.net"});
  ASSERT_EQ(Trained.status, 0) << Trained.err;
  const RunResult Tried =
      RunProgram("iris", Run.path, "/dev/null", {"--no-wait", "--load-net", "iris.net", "--passes", "0"});
  ASSERT_EQ(Tried.status, 0) << Tried.err;
  // The lab as predict sees it: iris's example and the engine.
  LabTop Top;
  fs::copy(SourceDir() / "examples" / "iris", Top.dir / "examples" / "iris");
  fs::create_directories(Top.dir / "build" / "bin");
  fs::create_symlink(BinDir() / "nnengine", Top.dir / "build" / "bin" / "nnengine");
  const char* Names[] = {"setosa", "versicolor", "virginica"};
  // The test rows unscaled, each with its class's label or name.
  std::vector<std::array<double, 3>> Scale;  // least, largest, top
  for (const std::string& Line : Lines(ReadFile(Top.dir / "examples" / "iris" / "description.txt")))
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

namespace {

// The lab as predict sees it for iris (its list line, example and program)
// and a network iris trained, in Run.
struct IrisLab {
  LabTop Top;
  TempDir Run;
  IrisLab() {
    CopyExample("iris", Run.path);
    const RunResult Trained = RunProgram("iris", Run.path, "/dev/null", {"--quiet", "--save-net", "iris.net"});
    EXPECT_EQ(Trained.status, 0) << Trained.err;
    fs::copy(SourceDir() / "examples" / "iris", Top.dir / "examples" / "iris");
    fs::create_directories(Top.dir / "build" / "bin");
    fs::create_symlink(BinDir() / "nnengine", Top.dir / "build" / "bin" / "nnengine");
  }
  RunResult Predict(std::vector<std::string> More) {
    std::vector<std::string> Args{"predict", "iris", "--load-net", (Run / "iris.net").string()};
    Args.insert(Args.end(), More.begin(), More.end());
    return Nnnew(Top, Args);
  }
};

}  // namespace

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

// An experiment the engine runs is tested on any rows it is given: one made
// without --test (no test pass of its own) predicts as well.
TEST(LabPredict, ExperimentWithoutATestPassPredicts) {
  IrisLab Lab;
  fs::remove(Lab.Top.dir / "examples" / "iris" / "nnintest.dat");
  WriteFile(Lab.Top.dir / "one.csv", "5.1,3.5,1.4,0.2\n");
  const RunResult r = Lab.Predict({"--data", "one.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 20), "5.1,3.5,1.4,0.2,seto") << r.out;
}

// A class label holding a tab or a backslash is written escaped in the
// description, so predict on the experiment's own CSV file finds every
// class (here labels of an experiment run by iris's program); names holding
// a semicolon or a tab are quoted in what predict writes, which reads back.
TEST(LabPredict, LabelsWithTabsAndBackslashesAreFound) {
  IrisLab Lab;
  std::string Csv = "\"a;x\",\"b\ty\",c,d,kind\n";
  const char* Labels[] = {"\"se\ttosa\"", "vers\\icolor", "virginica"};
  for (const std::string& Line : Lines(ReadFile(SourceDir() / "examples" / "iris" / "nninputs.dat")))
    if (Csv.size() < 600) {
      std::string Row = Line;
      std::replace(Row.begin(), Row.end(), ' ', ',');
      Csv += Row + "," + Labels[Csv.size() % 3] + "\n";
    }
  WriteFile(Lab.Top.dir / "tabs.csv", Csv);
  ASSERT_EQ(Nnnew(Lab.Top, {"new", "tabbed", "--shape", "4-8-3", "--data", "tabs.csv", "--classes"}).status, 0);
  const std::string Description = ReadFile(Lab.Top.dir / "examples" / "tabbed" / "description.txt");
  EXPECT_NE(Description.find("\nclass\tse\\ttosa\tse tosa\n"), std::string::npos) << Description;
  EXPECT_NE(Description.find("\nclass\tvers\\\\icolor\tvers\\\\icolor\n"), std::string::npos) << Description;
  // Its description as the engine runs it (the training rows counted), and a
  // network of its own, trained on iris's tables.
  const fs::path Tabbed = Lab.Top.dir / "examples" / "tabbed";
  std::string Engine = ReadFile(Tabbed / "description.txt");
  Engine.replace(Engine.find("version\t3"), 9, "version\t4");
  const std::string Rows = std::to_string(Lines(ReadFile(Tabbed / "nninputs.dat")).size());
  WriteFile(Tabbed / "description.txt", Engine + "rows\t" + Rows + "\npresentations\t" + Rows + "\n");
  const RunResult Trained =
      RunProgram("nnengine", Tabbed, "/dev/null", {Tabbed.string(), "--quiet", "--save-net", "t.net"});
  ASSERT_EQ(Trained.status, 0) << Trained.err;
  const RunResult r = Nnnew(Lab.Top, {"predict", "tabbed", "--load-net", (Tabbed / "t.net").string(), "--data",
                                      "tabs.csv", "--output", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("lab: right ", 0), 0u) << r.err;
  EXPECT_EQ(ReadFile(Lab.Top.dir / "out.csv").rfind("\"a;x\",\"b\ty\",c,d,class,", 0), 0u);
  const RunResult Again =
      Nnnew(Lab.Top, {"predict", "tabbed", "--load-net", (Tabbed / "t.net").string(), "--data", "out.csv"});
  EXPECT_EQ(Again.status, 0) << Again.err;
}

// House-price rows (the first of scikit-learn's boston_house_prices.csv, as
// Debian's python3-sklearn ships it, BSD-3-Clause; its header a line of
// counts and a line of names) with two columns swapped, the header saying
// so, give what they give in the right order. The program is a stand-in
// whose output is 1 x input 1 + 2 x input 2 + ..., so the order the inputs
// reach it shows.
TEST(LabPredict, SwappedHousePriceColumnsGiveWhatTheRightOrderGives) {
  LabTop Top;
  const char* Names[] = {"CRIM", "ZN",  "INDUS", "CHAS",    "NOX", "RM",   "AGE",
                         "DIS",  "RAD", "TAX",   "PTRATIO", "B",   "LSTAT"};
  std::string Description = "version\t2\nshape\t13-8-1\nfields\t14\n";
  for (int k = 0; k < 13; k++) Description += "input\t" + std::to_string(k + 1) + "\t" + Names[k] + "\tas-is\n";
  WriteFile(Top.dir / "programs" / "experiments.txt", "houses  houses.cpp  nnbackprop  Houses\n");
  fs::create_directories(Top.dir / "examples" / "houses");
  WriteFile(Top.dir / "examples" / "houses" / "description.txt", Description + "goal\t14\tMEDV\noutput\tlinear\n");
  WriteFile(Top.dir / "examples" / "houses" / "nnintest.dat", "");
  fs::create_directories(Top.dir / "build" / "bin");
  WriteFile(Top.dir / "build" / "bin" / "houses",
            "#!/bin/sh\nawk '{ s = 0; printf \"test\\t%d\", NR - 1; for (i = 1; i <= NF; i++) { s += i * $i; "
            "printf \"\\t%s\", $i }; printf \"\\t%.9g\\n\", s }' rows.dat >states.tsv\n");
  fs::permissions(Top.dir / "build" / "bin" / "houses", fs::perms::owner_all);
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

// Interrupted while the program runs, predict takes its scratch folder
// away, ends the program and ends by the signal.
TEST(LabPredict, InterruptLeavesNoScratchFolder) {
  TempDir Streams;
  const fs::path Started = Streams / "started";
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(Signal));
    LabTop Top;
    fs::create_directories(Top.dir / "build" / "bin");
    WriteFile(Top.dir / "build" / "bin" / "mine", "#!/bin/sh\necho \"$$ $PWD\" >" + Started.string() + ".new\nmv " +
                                                      Started.string() + ".new " + Started.string() +
                                                      "\nexec sleep 30\n");
    fs::permissions(Top.dir / "build" / "bin" / "mine", fs::perms::owner_all);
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
