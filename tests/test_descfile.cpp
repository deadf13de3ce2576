// The experiment's description (formats/nndescfile.h): good files of every
// version, bad lines each refused at its line, and a description written
// in the oldest version that holds it and read back as it was.
#include <gtest/gtest.h>

#include "nndescfile.h"
#include "testutil.h"

namespace {

using namespace testutil;

// Reads Text as the file "d.txt" (so told); Error empty when it is read.
nn::DescFile Read(const std::string& Text, std::string& Error) {
  // The text is written under a real path in a temporary folder, while the reader is handed
  // "d.txt" separately as the name to tell. The expected messages can therefore be compared whole,
  // without the folder's path in them.
  TempDir Dir;
  WriteFile(Dir / "d.txt", Text);
  // This comes back to the caller even when the text is refused, so a caller must look at Error
  // before it relies on the fields.
  nn::DescFile Out;
  // Callers pass one string through several reads, so the message of an earlier refused text must
  // not be left to be taken for this one's.
  Error.clear();
  const bool Read = nn::ReadDescFile((Dir / "d.txt").string(), "d.txt", Out, Error);
  // The result and the message must agree: true with no message, false with one. That is what lets
  // the tests below check Error alone.
  EXPECT_EQ(Read, Error.empty()) << Error;
  return Out;
}

// A whole version 1 description, having no version line: two inputs and one goal over three
// fields, as 2-3-1 asks. Its shape line must stay first and its output line last, because the
// tests cut it at the first line end to change the shape and at "output" to change the output.
const std::string PAIR =
    "shape\t2-3-1\nfields\t3\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\ngoal\t3\tc\noutput\tlogistic\n";
// The seven lines of a schedule, in the order DescFileText writes them. The tests splice this text
// by searching for "order", "\nmomentum", "seed" and "test". The plain seed line has to stay ahead
// of split-seed, or a search for "seed" would land inside the latter.
const std::string SCHEDULE =
    "passes\t500\nrate\t0.25\norder\trandom\nmomentum\t0.5\nseed\t7\ntest\t30\nsplit-seed\t2\n";

// Version 1 holds its names as they are (a backslash is one); version 2
// unescapes them; version 3 adds the schedule. Comments, empty lines and
// carriage returns say nothing; the lines of a version 1 or 2 file may come
// in any order.
TEST(DescFile, GoodFilesOfEveryVersionAreRead) {
  std::string Error;
  // One text gathers what a version 1 file may hold: a comment, an empty line, a carriage return
  // before a line end, the output ahead of the shape, goals mixed with inputs, and an input whose
  // name is empty (two tabs together).
  const nn::DescFile One = Read(
      "# a "
      "comment\n\noutput\tlinear\r\nfields\t5\nshape\t2-4-4-2\ngoal\t5\tg\\h\ninput\t4\tx\\ty\tscale\t-1\t3.5\t0.1\n"
      "goal\t1\tz\ninput\t2\t\tas-is\n",
      Error);
  ASSERT_EQ(Error, "");
  EXPECT_EQ(One.Version, 1);
  EXPECT_EQ(One.Shape, (std::vector<int>{2, 4, 4, 2}));
  EXPECT_EQ(One.Fields, 5);
  EXPECT_TRUE(One.Linear);
  // The size is asserted, not just expected, since the lines after it index into the vector.
  ASSERT_EQ(One.Inputs.size(), 2u);
  // Inputs keep the order of their lines, not of their columns: column 4 was given first and is
  // Inputs[0], held as 3.
  EXPECT_EQ(One.Inputs[0].Column, 3);  // columns count from 1 in the file
  // The C++ literal is a backslash followed by the letter t, four characters in all with x and y.
  // Version 1 must leave them so and not make a tab of them.
  EXPECT_EQ(One.Inputs[0].Name, "x\\ty");
  EXPECT_TRUE(One.Inputs[0].Scaled);
  EXPECT_EQ(One.Inputs[0].Least, -1);
  EXPECT_EQ(One.Inputs[0].Largest, 3.5);
  EXPECT_EQ(One.Inputs[0].Top, 0.1);
  EXPECT_FALSE(One.Inputs[1].Scaled);
  EXPECT_EQ(One.Inputs[1].Name, "");
  ASSERT_EQ(One.Goals.size(), 2u);
  EXPECT_EQ(One.Goals[0].Name, "g\\h");
  EXPECT_EQ(One.Goals[1].Column, 0);
  // A version without schedule lines leaves the optional empty, so a reader of the description can
  // tell "no schedule" from one of zeros.
  EXPECT_FALSE(One.Schedule);

  // In the file the input's name has two backslashes, which become one. In the labels a backslash
  // and t become a tab, and \x takes exactly two hexadecimal digits: \x01b is the byte 1 and then
  // the letter b.
  const nn::DescFile Two = Read(
      "version\t2\nshape\t1-2-2\nfields\t2\ninput\t1\tin\\\\put\tas-is\ngoal\t2\tkind\nclass\tse\\ttosa\tse tosa\n"
      "class\t\\x01b\\xC2\tb\noutput\tlogistic\n",
      Error);
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Two.Version, 2);
  EXPECT_EQ(Two.Inputs[0].Name, "in\\put");
  ASSERT_EQ(Two.Classes.size(), 2u);
  EXPECT_EQ(Two.Classes[0].Label, "se\ttosa");
  EXPECT_EQ(Two.Classes[0].Name, "se tosa");
  // The literal is in two pieces because a hexadecimal escape in C++ runs on over every
  // hexadecimal digit after it: "\x01b" in one piece would be the single byte 0x1b.
  EXPECT_EQ(Two.Classes[1].Label,
            "\x01"
            "b\xC2");
  EXPECT_FALSE(Two.Schedule);

  // The schedule stands ahead of the shape here, so a version 3 file need not begin with its
  // shape.
  const nn::DescFile Three = Read("version\t3\n" + SCHEDULE + PAIR, Error);
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Three.Version, 3);
  // Asserted because the lines below go through the optional, which must not be done when it is
  // empty.
  ASSERT_TRUE(Three.Schedule);
  EXPECT_EQ(Three.Schedule->Passes, 500);
  EXPECT_EQ(Three.Schedule->Rate, 0.25);
  EXPECT_TRUE(Three.Schedule->Random);
  EXPECT_EQ(Three.Schedule->Momentum, 0.5);
  EXPECT_EQ(Three.Schedule->Seed, 7);
  EXPECT_EQ(Three.Schedule->Test, 30);
  EXPECT_EQ(Three.Schedule->SplitSeed, 2);
  EXPECT_EQ(Three.Inputs.size(), 2u);
  // Version 3 has no rows line, so the count stays 0.
  EXPECT_EQ(Three.Rows, 0);

  // Version 4 records the training rows and the presentations a pass, and
  // may draw its rows; its layers may be wider than 64 units.
  const nn::DescFile Four = Read("version\t4\n" + SCHEDULE.substr(0, SCHEDULE.find("order")) + "order\tdrawn" +
                                     SCHEDULE.substr(SCHEDULE.find("\nmomentum")) + "rows\t120\npresentations\t10\n" +
                                     "shape\t2-4096-1" + PAIR.substr(PAIR.find('\n')),
                                 Error);
  // The text was spliced: the schedule up to its order line, "order drawn" in its place, the rest
  // from the line end before momentum (which ends the new line), the two counts, and PAIR with a
  // wider layer in its shape.
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Four.Version, 4);
  EXPECT_EQ(Four.Rows, 120);
  // 10 presentations for 120 rows is accepted only because the rows are drawn. In file or random
  // order the two numbers must be equal, as the bad case of 4 and 5 below shows.
  EXPECT_EQ(Four.Presentations, 10);
  EXPECT_TRUE(Four.Schedule->Drawn);
  EXPECT_EQ(Four.Shape, (std::vector<int>{2, 4096, 1}));
}

// Each bad file is refused at its first bad line, or, where the lines do
// not fit together, as a whole.
TEST(DescFile, BadLinesAreRefusedAtTheirLine) {
  // A complete version 3 opening, from which the last case takes the seed line alone by joining
  // what is before "seed" to what begins at "test". The split-seed line remains, and must not pass
  // for the missing one.
  const std::string V3 = "version\t3\n" + SCHEDULE;
  std::string Many;  // 65 inputs
  for (int k = 0; k < 65; k++) Many += "input\t1\ta\tas-is\n";
  // The case with a NUL gives its length, 21, because a string made from the bare literal would
  // end before the NUL: 12 characters of shape line, 8 of "fields", tab and 3, and the NUL itself.
  // The line end after it is left out.
  const struct {
    std::string Text, Told;
  } Cases[] = {
      {"version\t7\n" + PAIR, "d.txt:1: version 7 is not one this lab reads (1 to 6)"},
      {"version\t4\nerror\tsquared\n",
       "d.txt:2: a 'error' line is of version 5 of the description, and this one is version 4 (its version line "
       "says which)"},
      {"version\t4\noutput\ttanh\n", "d.txt:2: is not a line of an experiment's description"},
      {"version\t5\noutput\trelu\n", "d.txt:2: output: 'relu' is not linear, logistic, tanh or softmax"},
      {"version\t5\nactivation\ttanh/softmax\n",
       "d.txt:2: activation: 'softmax' is not logistic, tanh, relu or linear"},
      {"version\t5\nerror\tabsolute\n", "d.txt:2: error: 'absolute' is not squared or cross-entropy"},
      {"version\t5\ninit\tzero\n", "d.txt:2: init: 'zero' is not system or fan-in"},
      {"version\t4\ninput\t1\ta\tstandard\t0\t1\n",
       "d.txt:2: a 'standard' input is of version 5 of the description, and this one is version 4 (its version line "
       "says which)"},
      {"version\t5\ninput\t1\ta\tstandard\t0\t-1\n",
       "d.txt:2: a standard input is two numbers: the mean, and the spread (0 or more)"},
      {"version\t5\ninput\t1\ta\tstandard\t0\n", "d.txt:2: is not a line of an experiment's description"},
      {"version\t5\n" + SCHEDULE + "rows\t5\npresentations\t5\n" + PAIR + "activation\ttanh/relu\n",
       "d.txt: 2 activations for 1 hidden layers: name one for all, or one a layer"},
      {"version\t5\n" + SCHEDULE + "rows\t5\npresentations\t5\n" + PAIR.substr(0, PAIR.find("output")) +
           "output\tsoftmax\n",
       "d.txt: softmax outputs are of two or more units, with the cross-entropy error"},
      {"version\t5\n" + SCHEDULE + "rows\t5\npresentations\t5\n" + PAIR.substr(0, PAIR.find("output")) +
           "output\tlinear\nerror\tcross-entropy\n",
       "d.txt: the cross-entropy error is of logistic or softmax outputs"},
      {"version\t3\nrows\t4\n",
       "d.txt:2: a 'rows' line is of version 4 of the description, and this one is version 3 (its version line "
       "says which)"},
      {"version\t3\norder\tdrawn\n", "d.txt:2: order: 'drawn' is not file or random"},
      {"version\t3\nshape\t2-65-1\n", "d.txt:2: shape: '2-65-1' is not I-H...-O, 2 to 12 layers of 1 to 64 units"},
      {"version\t4\nshape\t2-65537-1\n",
       "d.txt:2: shape: '2-65537-1' is not I-H...-O, 2 to 12 layers of 1 to 65536 units"},
      {"version\t4\npresentations\t0\n", "d.txt:2: presentations: '0' is not a whole number from 1 to 2147483647"},
      {"version\t4\n" + SCHEDULE + PAIR, "d.txt: no 'rows' line: version 4 holds rows and presentations"},
      {"version\t4\n" + SCHEDULE + "rows\t5\npresentations\t4\n" + PAIR,
       "d.txt: presentations 4 and rows 5: a pass in file or random order presents every row once"},
      {"# made by hand\nshape\t2-3-1\nversion\t2\n", "d.txt:3: the version line comes before the others"},
      {"version\t2\nversion\t3\n", "d.txt:2: a second version line"},
      {"version\t2\nshape\t2-3-1\ngoal\t3\ta\\b\n",
       "d.txt:3: a backslash escapes nothing (\\\\ is one backslash, \\t a tab)"},
      {"version\t2\nclass\t\\x4\tb\n", "d.txt:2: a backslash escapes nothing (\\\\ is one backslash, \\t a tab)"},
      {"shape\t2-3-1\ninput\t1\ta\tscale\t0\tlots\t1\n",
       "d.txt:2: a scaling is three numbers: least, largest, and the top of the scale"},
      {"shape\t2-3-1\ninput\t1\ta\tscale\t0\t1e39\t1\n",
       "d.txt:2: a scaling is three numbers: least, largest, and the top of the scale"},
      {"shape\t2-3-1\ninput\t0\ta\tas-is\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape\t2-3-1\ninput\t1\ta\tas is\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape\t2-3-1\ngoal\t1\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape\t2-3-1\noutput\tsoftmax\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape\t2-3-1\nfields\t0\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape 2-3-1\n", "d.txt:1: is not a line of an experiment's description"},
      {"shape\t2-3-1\nshape\t2-3-1\n", "d.txt:2: a second 'shape' line"},
      {"shape\t2-65-1\n", "d.txt:1: shape: '2-65-1' is not I-H...-O, 2 to 12 layers of 1 to 64 units"},
      {"shape\t2-\n", "d.txt:1: shape: '2-' is not I-H...-O, 2 to 12 layers of 1 to 64 units"},
      {"shape\t2\n", "d.txt:1: shape: '2' is not I-H...-O, 2 to 12 layers of 1 to 64 units"},
      {"version\t2\npasses\t500\n",
       "d.txt:2: a 'passes' line is of version 3 of the description, and this one is version 2 (its version line "
       "says which)"},
      {"shape\t2-3-1\nsplit-seed\t1\n",
       "d.txt:2: a 'split-seed' line is of version 3 of the description, and this one is version 1 (its version line "
       "says which)"},
      {"version\t3\npasses\t0\n", "d.txt:2: passes: '0' is not a whole number from 1 to 10000000"},
      {"version\t3\npasses\t10000001\n", "d.txt:2: passes: '10000001' is not a whole number from 1 to 10000000"},
      {"version\t3\nrate\t0\n", "d.txt:2: rate: '0' is not a positive number single precision holds"},
      {"version\t3\nrate\t1e-50\n", "d.txt:2: rate: '1e-50' is not a positive number single precision holds"},
      {"version\t3\nrate\tinf\n", "d.txt:2: rate: 'inf' is not a positive number single precision holds"},
      {"version\t3\norder\tshuffled\n", "d.txt:2: order: 'shuffled' is not file or random"},
      {"version\t3\nmomentum\t1\n", "d.txt:2: momentum: '1' is not a number from 0 to below 1"},
      {"version\t3\nmomentum\tnan\n", "d.txt:2: momentum: 'nan' is not a number from 0 to below 1"},
      {"version\t3\nseed\t65536\n", "d.txt:2: seed: '65536' is not a whole number from 0 to 65535"},
      {"version\t3\ntest\t32768\n", "d.txt:2: test: '32768' is not a whole number of rows from 0 to 32767"},
      {"version\t3\nsplit-seed\t-1\n", "d.txt:2: split-seed: '-1' is not a whole number from 0 to 65535"},
      {"version\t3\nseed\t1\nseed\t2\n", "d.txt:3: a second 'seed' line"},
      {"version\t3\nseed\t1\t2\n", "d.txt:2: is not a line of an experiment's description"},
      {"shape\t2-3-1\n" + Many, "d.txt:66: more than 64 inputs: a layer has at most 64 units"},
      {std::string("shape\t2-3-1\nfields\t3\0\n", 21), "d.txt:2: holds a NUL byte: not an experiment's description"},
      {"shape\t2-3-1\ngoal\t3\t" + std::string(nn::DESCFILELINE, 'g') + "\n",
       "d.txt:2: a line longer than 524352 characters: not an experiment's description"},
      // The lines together.
      {PAIR.substr(PAIR.find('\n') + 1), "d.txt: its inputs, goals or classes do not fit its shape"},
      {"shape\t2-3-1\nfields\t3\ninput\t1\ta\tas-is\ngoal\t3\tc\n",
       "d.txt: its inputs, goals or classes do not fit its shape"},
      {"shape\t1-3-2\nfields\t2\ninput\t1\ta\tas-is\ngoal\t2\tc\nclass\t0\tzero\n",
       "d.txt: its inputs, goals or classes do not fit its shape"},
      {"shape\t2-3-1\nfields\t3\ninput\t1\ta\tas-is\ninput\t4\tb\tas-is\ngoal\t3\tc\n",
       "d.txt: a column is beyond its fields"},
      {V3.substr(0, V3.find("seed")) + V3.substr(V3.find("test")) + PAIR,
       "d.txt: no 'seed' line: version 3 holds passes, rate, order, momentum, seed, test and split-seed"},
  };
  for (const auto& c : Cases) {
    std::string Error;
    (void)Read(c.Text, Error);
    // The whole message is compared, so its wording and line number are both fixed here. The text
    // shown on failure is cut to 200 characters because one case has a name of DESCFILELINE
    // letters.
    EXPECT_EQ(Error, c.Told) << c.Text.substr(0, 200);
  }
}

// A description is written in the oldest version that holds it (plain
// names: 1; a tab or a control character in one: 2; a schedule: 3) and
// reads back as it was written, and writes again the same text.
TEST(DescFile, WrittenInTheOldestVersionAndReadBack) {
  // The descriptions below are built as a chain, each a copy of an earlier one with something
  // added that needs a newer version. A change to one therefore reaches those copied from it
  // afterwards, and the order of these statements matters.
  nn::DescFile Plain;
  Plain.Shape = {2, 3, 3};
  Plain.Fields = 4;
  // Columns count from 0 here, so 2 is written as 3. The values are column, name, whether scaled,
  // least, largest and top; those left out (standard, mean, spread) keep their defaults. The
  // backslash does not call for version 2, since version 1 holds it as it is.
  Plain.Inputs = {{2, "height \\ cm", true, 10, 30, 0.1}, {3, "width", false, 0, 0, 1}};
  Plain.Goals = {{1, "kind"}};
  // One goal column with three classes fits the three output units of 2-3-3.
  Plain.Classes = {{"0", "low"}, {"1", "mid"}, {"2", "high"}};
  nn::DescFile Escaped = Plain;
  // A tab parts the fields of a line and a line end closes it, so neither can stand in a version 1
  // name.
  Escaped.Classes[1].Label = "m\tid\n";
  // The bytes C2 85 are the UTF-8 form of the control character U+0085, and 7F is delete. They
  // check that control characters beyond those under 0x20 are escaped too.
  Escaped.Classes[2].Name = "h\xC2\x85igh\x7F";
  nn::DescFile Scheduled = Escaped;
  Scheduled.Linear = true;
  // In order: passes, rate, random, momentum, seed, test rows, split seed. The two seeds sit at
  // the ends of their range, 65535 and 0.
  Scheduled.Schedule = nn::DescSchedule{12345, 0.1, true, 0.9, 65535, 7, 0};
  // The sum is 0.30000000000000004. Written with fewer than seventeen digits it would read back as
  // 0.3, and the exact comparison of Least below would fail.
  Scheduled.Inputs[0].Least = 0.1 + 0.2;  // a double of seventeen digits
  nn::DescFile Rowed = Scheduled;
  nn::DescFile United = Scheduled;
  // The schedule copied here is in random order, which presents each row once a pass, so the two
  // counts must be the same.
  United.Rows = 40, United.Presentations = 40;
  // Linear was set in Scheduled and has to be cleared for another output to hold. Softmax in turn
  // needs the cross-entropy error and at least two output units; the shape gives three.
  United.Linear = false, United.Output = "softmax", United.CrossEntropy = true, United.FanIn = true;
  United.Activations = {"tanh"};
  Rowed.Rows = 40, Rowed.Presentations = 10;
  // The file has a single order line, so drawn and random exclude each other. Random was copied as
  // true and would not read back so from "order drawn".
  Rowed.Schedule->Drawn = true, Rowed.Schedule->Random = false;
  nn::DescFile Standard = Rowed;  // an input standardized: version 5, and nothing else of it
  // The last three values are standard, mean and spread. Scaled stays false: an input line is
  // as-is, scale or standard.
  Standard.Inputs[1] = {3, "width", false, 0, 0, 1, true, 0.1 + 0.2, 2.5};

  const struct {
    const nn::DescFile& Desc;
    int Version;
    // Each is searched for anywhere in the text. One that holds several lines also fixes their
    // order and that nothing comes between them.
    std::vector<const char*> Lines;  // lines of the text that show its version
  } Cases[] = {
      {Plain, 1, {"shape\t2-3-3\nfields\t4\ninput\t3\theight \\ cm\tscale\t10\t30\t0.1\n"}},
      {Escaped, 2, {"version\t2\nshape\t2-3-3\n"}},
      {Scheduled,
       3,
       {"output\tlinear\npasses\t12345\nrate\t0.100000001\norder\trandom\nmomentum\t0.9\nseed\t65535\ntest\t7\n"
        "split-seed\t0\n"}},
      {Rowed, 4, {"version\t4\n", "order\tdrawn\n", "rows\t40\npresentations\t10\n"}},
      {United, 5, {"version\t5\n", "output\tsoftmax\n", "activation\ttanh\nerror\tcross-entropy\ninit\tfan-in\n"}},
      {Standard,
       5,
       {"version\t5\n", "input\t4\twidth\tstandard\t0.30000000000000004\t2.5\n",
        "activation\tlogistic\nerror\tsquared\ninit\tsystem\n"}},
  };
  for (const auto& c : Cases) {
    const std::string Text = nn::DescFileText(c.Desc);
    // None of the descriptions above sets its Version, so the number must come from what each one
    // holds.
    EXPECT_EQ(nn::DescVersion(c.Desc), c.Version);
    for (const char* Line : c.Lines) EXPECT_NE(Text.find(Line), std::string::npos) << Text;
    std::string Error;
    const nn::DescFile Back = Read(Text, Error);
    // An assertion that fails leaves the whole test, so the cases after it are not tried either.
    ASSERT_EQ(Error, "") << Text;
    EXPECT_EQ(Back.Version, c.Version);
    // Writing what was read must give the same text again, which also covers whatever the
    // comparisons below leave out but the text shows.
    EXPECT_EQ(nn::DescFileText(Back), Text);
    EXPECT_EQ(Back.Shape, c.Desc.Shape);
    EXPECT_EQ(Back.Fields, c.Desc.Fields);
    EXPECT_EQ(Back.Linear, c.Desc.Linear);
    ASSERT_EQ(Back.Inputs.size(), c.Desc.Inputs.size());
    for (std::size_t k = 0; k < Back.Inputs.size(); k++) {
      EXPECT_EQ(Back.Inputs[k].Column, c.Desc.Inputs[k].Column);
      EXPECT_EQ(Back.Inputs[k].Name, c.Desc.Inputs[k].Name);
      EXPECT_EQ(Back.Inputs[k].Scaled, c.Desc.Inputs[k].Scaled);
      EXPECT_EQ(Back.Inputs[k].Standard, c.Desc.Inputs[k].Standard);
      EXPECT_EQ(Back.Inputs[k].Mean, c.Desc.Inputs[k].Mean);
      EXPECT_EQ(Back.Inputs[k].Spread, c.Desc.Inputs[k].Spread);
      // Least, largest and top are written only on a scale line, so for other inputs there is
      // nothing to compare.
      if (!Back.Inputs[k].Scaled) continue;
      EXPECT_EQ(Back.Inputs[k].Least, c.Desc.Inputs[k].Least);
      EXPECT_EQ(Back.Inputs[k].Largest, c.Desc.Inputs[k].Largest);
      EXPECT_EQ(Back.Inputs[k].Top, c.Desc.Inputs[k].Top);
    }
    ASSERT_EQ(Back.Goals.size(), c.Desc.Goals.size());
    // Every description above has just one goal, so the first is all of them.
    EXPECT_EQ(Back.Goals[0].Column, c.Desc.Goals[0].Column);
    EXPECT_EQ(Back.Goals[0].Name, c.Desc.Goals[0].Name);
    ASSERT_EQ(Back.Classes.size(), c.Desc.Classes.size());
    for (std::size_t k = 0; k < Back.Classes.size(); k++) {
      EXPECT_EQ(Back.Classes[k].Label, c.Desc.Classes[k].Label);
      EXPECT_EQ(Back.Classes[k].Name, c.Desc.Classes[k].Name);
    }
    ASSERT_EQ(Back.Schedule.has_value(), c.Desc.Schedule.has_value());
    // Plain and Escaped end here; what follows concerns version 3 and later.
    if (!Back.Schedule) continue;
    const nn::DescSchedule &S = *Back.Schedule, &W = *c.Desc.Schedule;
    EXPECT_EQ(S.Passes, W.Passes);
    // The rate 0.1 is written as 0.100000001, nine digits, which is enough to give back the same
    // float but not the double 0.1. It is therefore compared with the value rounded to float.
    EXPECT_EQ(S.Rate, static_cast<double>(static_cast<float>(W.Rate)));  // the float the step uses
    EXPECT_EQ(S.Random, W.Random);
    EXPECT_EQ(S.Momentum, W.Momentum);
    EXPECT_EQ(S.Seed, W.Seed);
    EXPECT_EQ(S.Test, W.Test);
    EXPECT_EQ(S.SplitSeed, W.SplitSeed);
    EXPECT_EQ(S.Drawn, W.Drawn);
    // Scheduled leaves both counts at 0, and version 3 has no lines for them, so 0 must come back
    // as well.
    EXPECT_EQ(Back.Rows, c.Desc.Rows);
    EXPECT_EQ(Back.Presentations, c.Desc.Presentations);
    // (version 5 names the hidden units, the system's logistic ones too)
    const std::vector<std::string> Hidden =
        c.Desc.Activations.empty() && c.Version >= 5 ? std::vector<std::string>{"logistic"} : c.Desc.Activations;
    // Standard names no activation, yet its text says "activation logistic", so one name comes
    // back where none was given. Before version 5 there is no such line and the list stays empty.
    EXPECT_EQ(Back.Activations, Hidden);
    // Standard has a linear output, which comes back in Linear; Output is the same as in a
    // description that never set it.
    EXPECT_EQ(Back.Output, c.Desc.Output);
    EXPECT_EQ(Back.CrossEntropy, c.Desc.CrossEntropy);
    EXPECT_EQ(Back.FanIn, c.Desc.FanIn);
  }
}

// Version 6: context units and sequences, of a text's symbols (no columns,
// a code a symbol) or of a CSV's rows; written and read back, and what does
// not fit refused.
TEST(DescFile, SequencesAndContextAreVersionSix) {
  // The opening is kept apart from Units so that the cases below can put fields, inputs and goals
  // between them. Its counts are equal because SCHEDULE is in random order.
  const std::string Head = "version\t6\nshape\t2-3-2\n" + SCHEDULE + "rows\t5\npresentations\t5\n";
  const std::string Units = "output\tlogistic\nactivation\tlogistic\nerror\tsquared\ninit\tfan-in\n";
  // The context is 3 because the first hidden layer has 3 units, and each code has two numbers
  // because the shape has two inputs and two outputs.
  const std::string Text = Head + Units + "context\t3\nsequences\tletters\nsymbol\ta\t1\t0\nsymbol\t\\t\t0\t1\n";
  std::string Error;
  const nn::DescFile Letters = Read(Text, Error);
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Letters.Context, 3);
  EXPECT_TRUE(Letters.OfText());
  ASSERT_EQ(Letters.Symbols.size(), 2u);
  EXPECT_EQ(Letters.Symbols[1].Name, "\t");  // (escaped as names are)
  EXPECT_EQ(Letters.Symbols[1].Code, (std::vector<double>{0, 1}));
  EXPECT_EQ(nn::DescVersion(Letters), 6);
  const std::string Again = nn::DescFileText(Letters);
  // A text has no columns, so no fields line may be written for it.
  EXPECT_EQ(Again.find("fields"), std::string::npos) << Again;
  EXPECT_EQ(nn::DescFileText(Read(Again, Error)), Again);
  // The two outputs get no goal lines here. The last bad case below is of the same kind with goals
  // added, and is refused.
  const std::string Rows = Head + "fields\t4\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\n" + Units +
                           "sequences\tnext\nsequence-column\t4\tday\n";
  const nn::DescFile Next = Read(Rows, Error);
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Next.Sequences, "next");
  // Column 4 of the file, held as 3. It is neither of the input columns: it is given by its own
  // line and not counted among the inputs.
  EXPECT_EQ(Next.SequenceColumn.Column, 3);
  EXPECT_EQ(Next.SequenceColumn.Name, "day");
  EXPECT_EQ(nn::DescFileText(Read(nn::DescFileText(Next), Error)), nn::DescFileText(Next));

  // The first cases fail at a line while reading; those built on Head are well formed line by line
  // and fail only when taken together, so their messages carry no line number.
  const struct {
    std::string Text, Told;
  } Bad[] = {
      {"version\t5\ncontext\t3\n",
       "d.txt:2: a 'context' line is of version 6 of the description, and this one is "
       "version 5 (its version line says which)"},
      {"version\t6\nsequences\tbits\n", "d.txt:2: sequences: 'bits' is not characters, letters, words, rows or next"},
      {"version\t6\nsymbol\ta\n", "d.txt:2: a symbol line is the symbol, then its code's numbers"},
      {"version\t6\nsymbol\ta\t1\nsymbol\ta\t2\n", "d.txt:3: a second symbol 'a'"},
      {"version\t6\nsymbol\ta\tone\n", "d.txt:2: symbol 'a': 'one' is not a number"},
      {Head + Units + "context\t2\nsequences\tletters\nsymbol\ta\t1\t0\nsymbol\tb\t0\t1\n",
       "d.txt: context 2 is not the units of its first hidden layer"},
      {Head + Units + "sequences\twords\nsymbol\ta\t1\t0\nsymbol\tb\t0\n",
       "d.txt: symbol 'b' has a code of 1 numbers, not 2"},
      {Head + Units + "sequences\twords\nsymbol\ta\t1\t0\nsymbol\tb\t0\t1\nsymbol\tc\t1\t0\n",
       "d.txt: symbols 'a' and 'c' have one code: the network cannot tell them apart"},
      {Head + Units + "sequences\twords\nsymbol\ta\t1\t0\n",
       "d.txt: a text's sequences are of two or more symbols, each a code of as many numbers as the inputs and the "
       "outputs, and of no columns"},
      {Head + "fields\t4\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\ngoal\t3\tc\ngoal\t4\td\n" + Units + "context\t3\n",
       "d.txt: context units and no sequences to carry them along"},
      {Head + "fields\t4\ninput\t1\ta\tas-is\ninput\t2\tb\tas-is\ngoal\t3\tc\ngoal\t4\td\n" + Units +
           "sequences\tnext\n",
       "d.txt: its inputs, goals or classes do not fit its shape"},
  };
  for (const auto& c : Bad) {
    (void)Read(c.Text, Error);
    EXPECT_EQ(Error, c.Told) << c.Text;
  }
}

// An input's value in the network: a scaled one by its least and largest,
// a standard one its distance from the mean in spreads, 0 of a column that
// held one value (its spread 0, its largest not above its least).
TEST(DescFile, AnInputIsScaledAsItsLineSays) {
  // The scaled case is (20 - 10) / (30 - 10) * 0.5 = 0.25, and the standard one (1.5 - 2.5) / 0.5
  // = -2. With least equal to largest, or a spread of 0, the same sums would divide by zero, so
  // the answer is 0 even for a value the column did not hold.
  const struct {
    nn::DescInput In;
    double x, Want;
  } Cases[] = {
      {{0, "a", false, 0, 0, 1}, 7.5, 7.5},         {{0, "a", true, 10, 30, 0.5}, 20, 0.25},
      {{0, "a", true, 10, 10, 1}, 20, 0},           {{0, "a", false, 0, 0, 1, true, 2.5, 0.5}, 1.5, -2},
      {{0, "a", false, 0, 0, 1, true, 5, 0}, 7, 0},
  };
  // Exact comparison works here because the inputs and results are all numbers a double holds
  // exactly; a case with a top of 0.1, say, could differ in its last digit.
  for (const auto& c : Cases) EXPECT_EQ(nn::DescScaled(c.In, c.x), c.Want) << c.x;
}

}  // namespace
