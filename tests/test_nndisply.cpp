// The console display of a layer.
#include <gtest/gtest.h>

#include "nettest.h"
#include "nndisply.h"
#include "testutil.h"

using namespace nn;

using Wide3 = TestShape<3, 25, ACT_LOGISTIC>;  // three layers of up to 25 units
using Wide2 = TestShape<2, 25, ACT_LOGISTIC>;  // input and output only

// One layer to print: how many of its units count as live, the values per row, and the exact text
// expected, line breaks included.
struct LayoutCase {
  const char* name;
  short live;   // live units of the layer shown
  short width;  // W
  std::string expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The input layer of Wide3 with states 0.01 x (u + 1), so each value tells
// its unit: 0.01, 0.02, ...
TEST_P(Layout, WrapsEveryWthValueButTheLast) {
  const LayoutCase& c = GetParam();
  NNETtype<Wide3> Net = InitNet<Wide3>(NUMNODES<Wide3>);
  for (int u = 0; u < 25; u++) Net.unit[0][u].state = 0.01f * static_cast<float>(u + 1);
  // DisplayLayer takes the live count from NUMNODES, which is shared by all tests using Wide3. It
  // is put back before the check, so later tests see 25 again whether or not this one fails.
  const short Saved = NUMNODES<Wide3>[0];
  NUMNODES<Wide3>[0] = c.live;
  testutil::Capture Out(stdout);
  DisplayLayer(Net, 0, c.width);
  const std::string Printed = Out.Text();
  NUMNODES<Wide3>[0] = Saved;
  EXPECT_EQ(Printed, c.expected);
}

// A break follows each full row except at the end: 16 by 4 breaks after 4, 8 and 12, not after 16.
// Continuation rows begin with three spaces, the width of the label, and each value takes six
// characters, so the columns line up.
INSTANTIATE_TEST_SUITE_P(
    LiveUnitsByWidth, Layout,
    ::testing::Values(LayoutCase{"SixteenByFour", 16, 4,
                                 " I:  0.01  0.02  0.03  0.04\n     0.05  0.06  0.07  0.08\n"
                                 "     0.09  0.10  0.11  0.12\n     0.13  0.14  0.15  0.16"},
                      LayoutCase{"TwentyFiveByFive", 25, 5,
                                 " I:  0.01  0.02  0.03  0.04  0.05\n     0.06  0.07  0.08  0.09  0.10\n"
                                 "     0.11  0.12  0.13  0.14  0.15\n     0.16  0.17  0.18  0.19  0.20\n"
                                 "     0.21  0.22  0.23  0.24  0.25"},
                      LayoutCase{"NineByNine", 9, 9, " I:  0.01  0.02  0.03  0.04  0.05  0.06  0.07  0.08  0.09"},
                      LayoutCase{"EightByThreeLeavesAShortLastRow", 8, 3,
                                 " I:  0.01  0.02  0.03\n     0.04  0.05  0.06\n     0.07  0.08"},
                      LayoutCase{"FourByFive", 4, 5, " I:  0.01  0.02  0.03  0.04"},
                      LayoutCase{"OneByOne", 1, 1, " I:  0.01"},
                      LayoutCase{"NoLiveUnitsPrintsTheLabelOnly", 0, 4, " I:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayLayer, LabelsNameTheLayer) {
  NNETtype<Wide3> Three = InitNet<Wide3>(NUMNODES<Wide3>);
  NNETtype<Wide2> Two = InitNet<Wide2>(NUMNODES<Wide2>);
  // One live unit per layer keeps the expected text to a label and one value; layer 1 is H1 in the
  // three-layer net.
  NUMNODES<Wide3>[1] = NUMNODES<Wide3>[2] = NUMNODES<Wide2>[1] = 1;
  testutil::Capture Out(stdout);
  DisplayLayer(Three, 1, 4);
  DisplayLayer(Three, 2, 4);
  DisplayLayer(Two, 1, 4);
  const std::string Printed = Out.Text();
  NUMNODES<Wide3>[1] = NUMNODES<Wide3>[2] = NUMNODES<Wide2>[1] = 25;
  // The three calls run together on one line because no line break follows a layer's last value.
  // The 1.00 values are the states set at construction.
  EXPECT_EQ(Printed, "H1:  1.00 O:  1.00 O:  1.00");  // layer 1 of a two-layer net is the output
}

// Six characters is a minimum: -0.50 gets one leading space, while 1234.50 needs seven and so
// stands directly against the value before it. -12.35 fills its field exactly, after the three
// spaces that open the second row.
TEST(DisplayLayer, NegativeAndWideNumbersAndSpareUnits) {
  NNETtype<Wide2> Net = InitNet<Wide2>(NUMNODES<Wide2>);
  NUMNODES<Wide2>[1] = 4;
  Net.unit[1][0].state = -0.5f;     // sign inside the six characters
  Net.unit[1][1].state = 1234.5f;   // widens the field
  Net.unit[1][2].state = -12.345f;  // rounds in the last decimal
  Net.unit[1][3].state = 0.6814f;   // two spaces, then 0.68
  Net.unit[1][4].state = 99.0f;     // spare: never shown
  testutil::Capture Out(stdout);
  DisplayLayer(Net, 1, 2);
  const std::string Printed = Out.Text();
  NUMNODES<Wide2>[1] = 25;
  EXPECT_EQ(Printed, " O: -0.501234.50\n   -12.35  0.68");
}

// Without a width argument the values stay on one row however many are live; three are enough to
// show that no break comes between them.
TEST(DisplayLayer, FormWithoutWidthNeverWraps) {
  NNETtype<Wide2> Net = InitNet<Wide2>(NUMNODES<Wide2>);
  NUMNODES<Wide2>[1] = 3;
  testutil::Capture Out(stdout);
  DisplayLayer(Net, 1);
  const std::string Printed = Out.Text();
  NUMNODES<Wide2>[1] = 25;
  EXPECT_EQ(Printed, " O:  1.00  1.00  1.00");
}
