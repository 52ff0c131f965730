#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include "engine/EM_File.h"
#include "engine/ReaderSkeleton.h"
#include "support/DesignWriter.h"
#include "support/StopQuestions.h"

namespace {

using designwriter::Bytes;
using designwriter::fill;
using designwriter::join;
using Counts = std::vector<int32_t>;

// The four records of the worked example: a stitch, a colour change, a jump and the end.
const Bytes kWorkedRecords = {0x81, 0x00, 0x03, 0x00, 0x00, 0xC3,
                              0x06, 0x42, 0x83, 0x00, 0x00, 0xF3};

std::vector<std::array<int32_t, 3>> movesAndTypes(const EM_File& f) {
  std::vector<std::array<int32_t, 3>> out;
  for (const StitchData& r : f.data.StitchList) out.push_back({r.dx, r.dy, r.type});
  return out;
}

void expectWorkedDesign(const EM_File& f) {
  const auto& d = f.data;
  EXPECT_EQ(d.Error, 0);
  EXPECT_EQ(movesAndTypes(f),
            (std::vector<std::array<int32_t, 3>>{{1, 1, 0}, {0, 0, 2}, {5, -3, 1}, {0, 0, 3}}));
  EXPECT_EQ(d.posX, 6);
  EXPECT_EQ(d.posY, 1);
  EXPECT_EQ(d.negX, 0);
  EXPECT_EQ(d.negY, -2);
  EXPECT_EQ(d.StitchCount, 4);
  EXPECT_EQ(d.ColorCount, 2);
  ASSERT_TRUE(d.StitchCountsByThread);
  EXPECT_EQ(*d.StitchCountsByThread, (Counts{1, 3}));
  EXPECT_DOUBLE_EQ(d.Height, 0.3);
  EXPECT_DOUBLE_EQ(d.Width, 0.6);
  EXPECT_EQ(d.centreX, 3);
  EXPECT_EQ(d.centreY, 0);
}

class DstReader : public testing::Test {
 protected:
  designwriter::TempFolder folder;
};

TEST_F(DstReader, ReadsTheWorkedFileWithAndWithoutTrailingBytes) {
  for (const Bytes& tail : {Bytes{}, Bytes{0x1A}, Bytes{0x1A, 0x00}}) {
    SCOPED_TRACE(tail.size());
    const auto path = folder.write("worked.dst", join({fill(512, ' '), kWorkedRecords, tail}));
    const EM_File f(path, 0);
    expectWorkedDesign(f);
    ASSERT_TRUE(f.Header);
    EXPECT_EQ(f.Header->Error, 0);
    EXPECT_EQ(f.Format, 0);
    EXPECT_EQ(f.File, path);
  }
}

TEST_F(DstReader, BareRecordCodesDecodeFromTheirOwnStart) {
  const auto path = folder.write("worked.dst", join({fill(512, ' '), kWorkedRecords}));
  const EM_File bare(path, 6);
  EXPECT_EQ(bare.data.Error, 0);
  EXPECT_EQ(bare.data.StitchCount, 174);  // 524 bytes: the last two are not a whole record
  EXPECT_FALSE(bare.Header);
  EXPECT_EQ(bare.Format, 6);
  EXPECT_EQ(EM_File(path, 7).data.StitchCount, 170);

  const auto records = folder.write("records.dst", kWorkedRecords);
  expectWorkedDesign(EM_File(records, 6));
}

// Files too short for their records, empty and missing files, unknown format codes.
struct ShapeCase {
  const char* name;
  int size;  // -1: no file at all
  int format;
  int error;
  int colorCount;
  bool hasCounts;
  bool hasHeader;
};
constexpr ShapeCase kShapes[] = {
    {"header only", 512, 0, 0, 1, true, true},
    {"100 bytes", 100, 0, 1, 0, true, true},
    {"500 bytes", 500, 0, 1, 0, true, true},
    {"empty, with header", 0, 0, 1, 0, true, true},
    {"empty, bare records", 0, 6, 0, 1, true, false},
    {"11 bytes from 12", 11, 7, 1, 0, true, false},
    {"missing", -1, 0, 2, 0, false, true},
    {"missing, bare", -1, 6, 2, 0, false, false},
    {"code 15", 524, 15, 0, 0, false, false},
    {"code -1", 524, -1, 0, 0, false, false},
};

TEST_F(DstReader, ShortEmptyMissingAndUnknownFiles) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    const auto path = c.size < 0 ? folder.path("none.dst") : folder.write("f.dst", fill(c.size));
    const EM_File f(path, c.format);
    const auto& d = f.data;
    EXPECT_EQ(d.Error, c.error);
    EXPECT_EQ(d.ColorCount, c.colorCount);
    EXPECT_EQ(d.StitchCount, 0);
    EXPECT_TRUE(d.StitchList.empty());
    EXPECT_EQ(d.Height, 0);
    EXPECT_EQ(d.Width, 0);
    EXPECT_EQ((std::array{d.posX, d.posY, d.negX, d.negY, d.centreX, d.centreY}),
              (std::array{0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(bool(d.StitchCountsByThread), c.hasCounts);
    if (c.hasCounts) {
      EXPECT_EQ(*d.StitchCountsByThread, c.error == 0 ? Counts{0} : Counts{});
    }
    ASSERT_EQ(bool(f.Header), c.hasHeader);
    if (c.hasHeader) {
      EXPECT_EQ(f.Header->Error, c.size < 0 ? 2 : 0);
    }
  }
}

TEST_F(DstReader, SectionsStartAtEachColourChangeAndEndRecordsDoNotStopReading) {
  const auto path =
      folder.write("f.dst", join({fill(512, ' '), designwriter::dstRecords({{0, 0, 2, 0},
                                                                            {1, 0, 0, 0},
                                                                            {0, 0, 3, 0},
                                                                            {2, 0, 0, 0},
                                                                            {0, 0, 2, 0},
                                                                            {3, 0, 1, 0}})}));
  const EM_File f(path, 0);
  EXPECT_EQ(f.data.StitchCount, 6);
  EXPECT_EQ(f.data.ColorCount, 3);
  EXPECT_EQ(*f.GetStitchCountsByThread(), (Counts{0, 4, 2}));
  EXPECT_EQ(f.data.posX, 6);
  EXPECT_EQ(f.GetStitchCountsByThread(), f.data.StitchCountsByThread);  // the same array
}

// Extents always hold the origin; the centre truncates toward zero.
struct ExtentCase {
  std::vector<StitchData> moves;
  int posX, negX, posY, negY, centreX, centreY;
};

TEST_F(DstReader, ExtentsAndCentre) {
  const ExtentCase cases[] = {
      {{{3, 0, 0, 0}}, 3, 0, 0, 0, 1, 0},
      {{{-3, 0, 0, 0}}, 0, -3, 0, 0, -1, 0},
      {{{1, 0, 0, 0}}, 1, 0, 0, 0, 0, 0},
      {{{10, 20, 0, 0}, {30, 40, 0, 0}}, 40, 0, 60, 0, 20, 30},
      {{{-50, 7, 0, 0}, {121, -30, 1, 0}}, 71, -50, 7, -23, 10, -8},
  };
  for (const ExtentCase& c : cases) {
    Bytes records;
    for (const StitchData& m : c.moves) records = join({records, designwriter::dstRecords({m})});
    const EM_File f(folder.write("f.dst", records), 6);
    const auto& d = f.data;
    SCOPED_TRACE(d.StitchCount);
    EXPECT_EQ(d.posX, c.posX);
    EXPECT_EQ(d.negX, c.negX);
    EXPECT_EQ(d.posY, c.posY);
    EXPECT_EQ(d.negY, c.negY);
    EXPECT_EQ(d.centreX, c.centreX);
    EXPECT_EQ(d.centreY, c.centreY);
  }
}

TEST_F(DstReader, StitchAnswersRecordsInRangeAndNilOutside) {
  const EM_File f(folder.write("f.dst", kWorkedRecords), 6);
  const auto s = f.Stitch(2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->DX, 5);
  EXPECT_EQ(s->DY, -3);
  EXPECT_EQ(s->Type, 1);
  EXPECT_EQ(s->ThreadNumber, 0);
  for (int index : {-1, 4, INT32_MAX, INT32_MIN}) EXPECT_FALSE(f.Stitch(index)) << index;
  EXPECT_FALSE(EM_File().Stitch(0));
  EXPECT_FALSE(EM_File().GetStitchCountsByThread());
}

TEST_F(DstReader, AFolderDoesNotOpen) {
  const EM_File f(folder.path(""), 0);
  EXPECT_EQ(f.data.Error, 2);
  EXPECT_EQ(f.Header->Error, 2);
}

// The system reads a path only up to a zero byte: the name before it is another file's.
TEST_F(DstReader, APathHoldingAZeroByteOpensNothing) {
  const std::string real = folder.write("real.dst", join({fill(512), kWorkedRecords}));
  ASSERT_EQ(EM_File(real, 0).data.Error, 0);
  const EM_File f(real + std::string("\0.x", 3), 0);
  EXPECT_EQ(f.data.Error, 2);
  EXPECT_EQ(f.Header->Error, 2);
  EXPECT_EQ(f.data.StitchCount, 0);
}

// A huge file that is no design (sparse, so it costs no disk) cannot have its records held:
// the read ends with Error 3, too large to hold, before any memory is committed.
TEST_F(DstReader, AHugeFileEndsAsTooLargeToHold) {
  const auto path = folder.write("video.dst", {});
  ASSERT_EQ(truncate(path.c_str(), off_t(1) << 40), 0);
  for (int format : {0, 1, 6, 13}) {
    const EM_File f(path, format);
    EXPECT_EQ(f.data.Error, 3) << format;
    EXPECT_EQ(f.data.StitchCount, 0);
    EXPECT_TRUE(f.data.StitchCountsByThread->empty());
  }
  const EM_File f(path, 0);
  EXPECT_EQ(f.Header->Error, 0);
  EXPECT_EQ(f.Header->ColorCount, 1);  // zero bytes parse as no numbers
}

// Designs are bounded far above any real one, whatever memory the machine has: a sparse file
// of just under the ceiling's records is read, one record more is refused.
TEST_F(DstReader, RecordsAreBoundedByAFixedCeiling) {
  const auto path = folder.write("sparse.dst", {});
  const off_t under = off_t(3) * (readers::kMaxRecords - 1);
  ASSERT_EQ(truncate(path.c_str(), under), 0);
  const EM_File read(path, 6);
  EXPECT_EQ(read.data.Error, 0);
  EXPECT_EQ(read.data.StitchCount, readers::kMaxRecords - 1);

  ASSERT_EQ(truncate(path.c_str(), under + 3), 0);
  const EM_File refused(path, 6);
  EXPECT_EQ(refused.data.Error, 3) << "too large to hold, no failure of the file";
  EXPECT_EQ(refused.data.StitchCount, 0);
  EXPECT_TRUE(refused.data.StitchList.empty());
}

// A read asks its caller between batches of records whether to go on: one asked to stop ends
// there as failed, one told to go on reads every record, and a small design is never asked.
TEST_F(DstReader, AReadAskedToStopEndsAtItsNextBatch) {
  struct Case {
    int64_t records;
    ReadStop stop;
    int32_t error, stitches;
    int askedTimes;
  };
  const int64_t batch = readers::kRecordsPerBatch;
  const Case cases[] = {
      {2 * batch + 5, &stop::countAndStop, 1, 0, 1},
      {2 * batch + 5, &stop::countAndGoOn, 0, int32_t(2 * batch + 5), 2},
      {batch - 1, &stop::countAndStop, 0, int32_t(batch - 1), 0},
  };
  for (const Case& c : cases) {
    // Zero bytes read as plain stitches in place.
    const auto path = folder.write("records.dst", {});
    ASSERT_EQ(truncate(path.c_str(), off_t(3) * c.records), 0);
    stop::asked = 0;
    const EM_File f(path, 6, c.stop);
    EXPECT_EQ(f.data.Error, c.error) << c.records;
    EXPECT_EQ(f.data.StitchCount, c.stitches) << c.records;
    EXPECT_EQ(stop::asked, c.askedTimes) << c.records;
  }
}

TEST(MemoryLimit, ControlGroupLimitIsReadWhereThereIsOne) {
  EXPECT_EQ(readers::cgroupLimit("536870912\n"), 536870912u);
  EXPECT_FALSE(readers::cgroupLimit("max\n"));
  EXPECT_FALSE(readers::cgroupLimit(""));
}

}  // namespace
