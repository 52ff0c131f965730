/*
 * Reads one star design saved in seven embroidery formats from the test data directory. It checks
 * that each reading is error-free and self-consistent, and that it agrees with the DST reading
 * within a millimetre. It then checks that the DST file's header agrees with the values taken from
 * its stitch records.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "engine/EM_File.h"

namespace {

// One star design saved by embroidery software in seven formats.
struct CorpusFile {
  const char* name;
  int format;
  int colorCount;
};
// The format number is the second argument to the EM_File constructor; colorCount is the thread
// count expected for that file.
constexpr CorpusFile kCorpus[] = {
    {"Star.DST", 0, 2},
    {"Star.DSB", 4, 2},
    {"Star.DSZ", 3, 2},
    {"Star.EXP", 1, 2},
    {"STAR.TBF", 12, 2},
    {"Star.inb", 13, 2},
    // The first colour code of a KSM file names the starting thread and is no change.
    {"Star.ksm", 2, 1},
};

EM_File readCorpus(const CorpusFile& c) {
  return EM_File(std::string(BRODELLE_TEST_DATA) + "/" + c.name, c.format);
}

TEST(Corpus, EveryFileReadsAndTheReadingsAgreeWithinAMillimetre) {
  // Every file, the DST one included, is compared with this first reading.
  const EM_File reference = readCorpus(kCorpus[0]);
  for (const CorpusFile& c : kCorpus) {
    SCOPED_TRACE(c.name);
    const EM_File f = readCorpus(c);
    const auto& d = f.data;
    EXPECT_EQ(d.Error, 0);
    EXPECT_GT(d.StitchCount, 2000);
    EXPECT_EQ(d.ColorCount, c.colorCount);
    // An ASSERT failure here ends the whole test, skipping the remaining files, because the lines
    // after it dereference the counts.
    ASSERT_TRUE(d.StitchCountsByThread);
    EXPECT_EQ(int(d.StitchCountsByThread->size()), d.ColorCount);
    EXPECT_EQ(std::accumulate(d.StitchCountsByThread->begin(), d.StitchCountsByThread->end(), 0),
              d.StitchCount);
    const auto& r = reference.data;
    // The extents are allowed 10 where Width and Height are allowed 1.0; the test's name calls
    // both bounds a millimetre.
    EXPECT_LE(std::abs(d.posX - r.posX), 10);
    EXPECT_LE(std::abs(d.negX - r.negX), 10);
    EXPECT_LE(std::abs(d.posY - r.posY), 10);
    EXPECT_LE(std::abs(d.negY - r.negY), 10);
    EXPECT_NEAR(d.Width, r.Width, 1.0);
    EXPECT_NEAR(d.Height, r.Height, 1.0);
  }
}

TEST(Corpus, DstHeaderAgreesWithItsRecords) {
  const EM_File f = readCorpus(kCorpus[0]);
  ASSERT_TRUE(f.Header);
  const DST_Header& h = *f.Header;
  EXPECT_EQ(h.Error, 0);
  EXPECT_EQ(h.Name, "Star.DST");
  EXPECT_EQ(h.StitchCount, f.data.StitchCount);
  EXPECT_EQ(h.ColorCount, f.data.ColorCount);
  EXPECT_EQ(h.posX, f.data.posX);
  EXPECT_EQ(h.negX, f.data.negX);
  EXPECT_EQ(h.posY, f.data.posY);
  EXPECT_EQ(h.negY, f.data.negY);
  EXPECT_DOUBLE_EQ(h.Width, f.data.Width);
  EXPECT_DOUBLE_EQ(h.Height, f.data.Height);
  EXPECT_EQ(h.AX, 0);  // "+  295": a sign followed by spaces is no number
}

}  // namespace
