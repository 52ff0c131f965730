/*
 * Checks how DST_Header reads a file's fixed-column header text. It covers the label, stitch and
 * colour counts, the four extents and AX and AY, plus Width and Height derived from the extents.
 * Each header is built by designwriter::dstHeader and written into the fixture's temporary folder.
 * Cases cover padding, every kind of white space, fields holding no number, files cut short or
 * empty, a missing file, and the EM_File formats that read a DST header.
 */
#include <gtest/gtest.h>

#include "engine/DST_Header.h"
#include "engine/EM_File.h"
#include "support/DesignWriter.h"

namespace {

using designwriter::HeaderText;

struct Expected {
  std::string name;
  // negX and negY hold the field's value negated, so a field of 295 reads as -295.
  int stitches, colours, posX, negX, posY, negY, ax, ay;
  double width, height;
};

struct HeaderCase {
  const char* what;
  HeaderText text;
  Expected expected;
};

// The colour count is the field plus one: 1 gives 2, and no number gives 1. Width is (posX - negX)
// / 10, so 296 + 295 gives 59.1. The label is trimmed and cut to 16 characters. A sign followed
// only by spaces, as in "+  295", reads as 0.
const HeaderCase kHeaders[] = {
    {"typical",
     {"Star.DST", "   2567", "  1", "  296", "  295", "  311", "  312", "+  295", "+  311"},
     {"Star.DST", 2567, 2, 296, -295, 311, -312, 0, 0, 59.1, 62.3}},
    {"spaces around the label",
     {"  Rose  ", "     12", "  5", "  123", "  100", "    0", "    0", "   295", "-   12"},
     {"Rose", 12, 6, 123, -100, 0, 0, 295, 0, 22.3, 0}},
    {"blank label, negative fields",
     {"                ", "    -40", " -1", "  -12", "  -12", "   -3", "    7", "-12   ", "+7"},
     {"", -40, 0, -12, 12, -3, -7, -12, 7, -2.4, 0.4}},
    {"white space of every kind",
     {"\t\v Tab \f\r", "\t\n 42", "\t3", "\v\f 9", "\r  8", "\n  1", "  1", "      ", "abc"},
     {"Tab", 42, 4, 9, -8, 1, -1, 0, 0, 1.7, 0.2}},
    {"no numbers",
     {"0123456789ABCDEFGHIJ", "x123", "abc", "+", "-", "++1", "1-2", "  +1 2", " 9999"},
     {"0123456789ABCDEF", 0, 1, 0, 0, 0, -1, 1, 9999, 0, 0.1}},
};

void expectHeader(const DST_Header& h, const Expected& e) {
  EXPECT_EQ(h.Error, 0);
  EXPECT_EQ(h.Name, e.name);
  EXPECT_EQ(h.StitchCount, e.stitches);
  EXPECT_EQ(h.ColorCount, e.colours);
  EXPECT_EQ(h.posX, e.posX);
  EXPECT_EQ(h.negX, e.negX);
  EXPECT_EQ(h.posY, e.posY);
  EXPECT_EQ(h.negY, e.negY);
  EXPECT_EQ(h.AX, e.ax);
  EXPECT_EQ(h.AY, e.ay);
  EXPECT_DOUBLE_EQ(h.Width, e.width);
  EXPECT_DOUBLE_EQ(h.Height, e.height);
  // Every successful parse must report Error 0, and Operator_Convert is fixed at "dummy".
  EXPECT_EQ(h.Operator_Convert(), "dummy");
}

class DstHeader : public testing::Test {
 protected:
  designwriter::TempFolder folder;
};

TEST_F(DstHeader, ReadsEachFieldFromItsColumns) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.what);
    expectHeader(DST_Header(folder.write("h.dst", designwriter::dstHeader(c.text))), c.expected);
  }
}

TEST_F(DstHeader, AFieldEndsAtItsWidth) {
  auto bytes = designwriter::dstHeader({"A", "1234567", "  1", "  296"});
  // Byte 30 directly follows the stitch count field and byte 46 follows +X; digits there must not
  // extend either number.
  bytes[30] = '8';  // digits straight after a field are not part of it
  bytes[46] = '7';
  const DST_Header h(folder.write("h.dst", bytes));
  EXPECT_EQ(h.StitchCount, 1234567);
  EXPECT_EQ(h.posX, 296);
}

TEST_F(DstHeader, AShortFileReadsAsZeroBytes) {
  auto bytes = designwriter::dstHeader({"Short", "     77", "  2", "   50", "  456"});
  // The missing bytes read as zero, so -X holds "  4" and gives -4. The later fields give no
  // number, and Width is (50 + 4) / 10 = 5.4.
  bytes.resize(53);  // ends inside the -X field: "  4"
  const DST_Header h(folder.write("h.dst", bytes));
  EXPECT_EQ(h.Error, 0);
  EXPECT_EQ(h.Name, "Short");
  EXPECT_EQ(h.StitchCount, 77);
  EXPECT_EQ(h.ColorCount, 3);
  EXPECT_EQ(h.posX, 50);
  EXPECT_EQ(h.negX, -4);
  EXPECT_EQ(h.posY, 0);
  EXPECT_EQ(h.AY, 0);
  EXPECT_DOUBLE_EQ(h.Width, 5.4);

  const DST_Header empty(folder.write("empty.dst", {}));
  EXPECT_EQ(empty.Error, 0);
  EXPECT_EQ(empty.Name, "");
  // An empty colour field still gets the plus one, giving 1.
  EXPECT_EQ(empty.ColorCount, 1);
}

TEST_F(DstHeader, AMissingFileKeepsTheInitialValues) {
  const DST_Header h(folder.path("missing.dst"));
  // Error 2 means the file did not open. The fields keep their starting values, so ColorCount is 0
  // with no plus one.
  EXPECT_EQ(h.Error, 2);
  EXPECT_EQ(h.Name, "");
  EXPECT_EQ(h.ColorCount, 0);
  EXPECT_EQ(h.StitchCount, 0);
  EXPECT_EQ(h.Width, 0);
  EXPECT_EQ(h.Operator_Convert(), "dummy");
  EXPECT_EQ(DST_Header().Error, 0);
}

TEST_F(DstHeader, DesignsOfCodesThreeAndFourParseTheirHeaderAsDst) {
  const auto path = folder.write("h.dsz", designwriter::dstHeader({"Z", "      3", "  0"}));
  // Format codes 0, 3 and 4 all build a Header that reads the same fields.
  for (int format : {0, 3, 4}) {
    const EM_File f(path, format);
    ASSERT_TRUE(f.Header) << format;
    EXPECT_EQ(f.Header->Name, "Z");
    EXPECT_EQ(f.Header->StitchCount, 3);
  }
}

}  // namespace
