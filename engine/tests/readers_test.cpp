/*
 * Checks each format's reader by writing a file of filler up to the format's start offset followed
 * by hand-built records, reading it back through EM_File with that format's code, and comparing
 * records, counts, colour count and per-colour sections with an expected table. expectTable is the
 * shared path: every Case in a table goes through read and the same checks, under a trace naming
 * the case. Further tests probe the largest allowed design, files cut short around each start
 * offset, and missing files, which report error 2 under every code.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/EM_File.h"
#include "engine/ReaderSkeleton.h"
#include "support/DesignWriter.h"

namespace {

using designwriter::Bytes;
using designwriter::fill;
using designwriter::join;

// The four StitchData fields the tables compare, with a defaulted == so whole record lists compare
// in one EXPECT_EQ.
struct Rec {
  int dx, dy, type, thread;
  bool operator==(const Rec&) const = default;
};

// Lets gtest print a mismatching record as its four values.
std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "(" << r.dx << ", " << r.dy << ", type " << r.type << ", thread " << r.thread << ")";
}

// Bytes after the format's start offset and the records they must read as.
struct Case {
  const char* what;
  Bytes bytes;
  std::vector<Rec> records;
};

// A reader code as passed to EM_File, and how many bytes come before its first record.
struct Format {
  int code;
  uint32_t start;
};

class Readers : public testing::Test {
 protected:
  // Puts format.start bytes of 0x20 before the records so they begin exactly at the reader's
  // offset, e.g. 512 filler bytes for kKSM; the same file name is rewritten on every call.
  EM_File read(Format format, const Bytes& bytes) {
    return EM_File(folder.write("design", join({fill(format.start, 0x20), bytes})), format.code);
  }

  // Each case must read without error, give exactly the expected records and count, and have a
  // colour count one above its number of type 2 records.
  void expectTable(Format format, const std::vector<Case>& table) {
    for (const Case& c : table) {
      SCOPED_TRACE(c.what);
      const EM_File f = read(format, c.bytes);
      EXPECT_EQ(f.data.Error, 0);
      std::vector<Rec> got;
      for (const StitchData& r : f.data.StitchList) got.push_back({r.dx, r.dy, r.type, r.thread});
      EXPECT_EQ(got, c.records);
      EXPECT_EQ(f.data.StitchCount, int(c.records.size()));
      int changes = 0;
      // A type 2 record is a colour change, so a case with one of them expects ColorCount 2.
      for (const Rec& r : c.records) changes += r.type == 2;
      EXPECT_EQ(f.data.ColorCount, changes + 1);
      // One section per colour change plus the first; records consumed by a change (escape
      // bytes, needle extensions) belong to no section.
      ASSERT_TRUE(f.data.StitchCountsByThread);
      const auto& sections = *f.data.StitchCountsByThread;
      EXPECT_EQ(int(sections.size()), changes + 1);
      EXPECT_EQ(std::accumulate(sections.begin(), sections.end(), 0), f.data.StitchCount);
    }
  }

  designwriter::TempFolder folder;
};

// Pairs of reader code and start offset, e.g. kTBF reads with code 12 after 1536 bytes, while kEXP
// reads with code 1 from the first byte.
constexpr Format kEXP{1, 0}, kKSM{2, 512}, kDSZ{3, 512}, kDSB{4, 512}, kTENO{5, 0}, kTBF{12, 1536},
    kINB{13, 8192}, kEMD{14, 48};

TEST_F(Readers, EXP) {
  expectTable(kEXP, {
                        {"stitch, colour change, jump",
                         {0x0A, 0xF6, 0x80, 0x01, 0x05, 0x05, 0x80, 0x04, 0xFB, 0x00},
                         {{10, -10, 0, 0}, {5, 5, 2, -1}, {-5, 0, 1, -1}}},
                        {"the other jump escape", {0x80, 0x02, 0x01, 0xFF}, {{1, -1, 1, 0}}},
                        {"0x80 as the second byte is a move", {0x05, 0x80}, {{5, -128, 0, 0}}},
                        {"unknown escape: a still, unrecognised record",
                         {0x80, 0x01, 0x00, 0x00, 0x80, 0x03, 0x05, 0x05},
                         {{0, 0, 2, -1}, {0, 0, 4, -1}, {5, 5, 0, -1}}},
                        {"escape without its move", {0x01, 0x02, 0x80, 0x01, 0x05}, {{1, 2, 0, 0}}},
                        {"odd byte at the end", {0x01, 0x02, 0x03}, {{1, 2, 0, 0}}},
                    });
  // The first EXP case again: the stitch before the change fills the first section, and the change
  // with the jump after it fills the second, so the sections 1 and 2 add up to the StitchCount of
  // 3.
  const EM_File f = read(kEXP, {0x0A, 0xF6, 0x80, 0x01, 0x05, 0x05, 0x80, 0x04, 0xFB, 0x00});
  EXPECT_EQ(*f.data.StitchCountsByThread, (std::vector<int32_t>{1, 2}));
}

// KSM: X is byte2, Y byte1; byte3 holds the signs (0x40 X, 0x20 Y) and the control.
TEST_F(Readers, KSM) {
  // Traced through the layout above: bytes 3, 4, 0xE0 give X 4 from byte2 and Y 3 from byte1, and
  // 0xE0 carries both 0x40 and 0x20, so the move is (-4, -3).
  expectTable(
      kKSM,
      {
          {"sewing flag and colour codes",
           {0, 0, 0x80, 0, 0, 0x99, 1, 0, 0x80, 0, 0, 0x8B, 0, 1, 0x80, 0, 0, 0x8C},
           {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 0}, {0, 0, 2, -1}}},
          {"signs", {3, 4, 0xE0, 3, 4, 0x80}, {{-4, -3, 1, 0}, {4, 3, 1, 0}}},
          {"jump flag",
           {0, 0, 0x99, 0, 0, 0x89, 0, 0, 0x80, 0, 0, 0x8A, 0, 0, 0x80, 0, 0, 0x93, 0, 0, 0x80},
           {{0, 0, 1, 0},
            {0, 0, 1, 0},
            {0, 0, 1, 0},
            {0, 0, 1, 0},
            {0, 0, 0, 0},
            {0, 0, 1, 0},
            {0, 0, 1, 0}}},
          {"kept codes and unknown ones",
           {0, 0, 0x87, 0, 0, 0x88, 0, 0, 0x9B, 0, 0, 0x81, 0, 0, 0x00, 0, 0, 0x9F, 0, 0, 0xFB},
           {{0, 0, 11, 0},
            {0, 0, 3, 0},
            {0, 0, 6, 0},
            {0, 0, 4, 0},
            {0, 0, 4, 0},
            {0, 0, 4, 0},
            {0, 0, 6, 0}}},
          {"every colour code after the first changes colour",
           {0, 0, 0x9D, 0, 0, 0x9E, 0, 0, 0x90, 0, 0, 0xFB, 0, 0, 0xFE},
           {{0, 0, 4, 0}, {0, 0, 2, -1}, {0, 0, 2, -1}, {0, 0, 6, -1}, {0, 0, 2, -1}}},
      });
}

// DSZ: X is byte2, Y byte1; byte3 holds the signs (0x40 X, 0x20 Y) and the control.
TEST_F(Readers, DSZ) {
  // Needles above 6 take a following extension record, which is consumed: in the needle 10 case
  // the bytes 9, 9, 0x09 leave no record of their own, while needle 7 results when no extension
  // follows or the file ends.
  expectTable(
      kDSZ,
      {
          {"controls",
           {1, 2, 0x00, 1, 2, 0x61, 0, 0, 0x03, 0, 0, 0x1B, 0, 0, 0x02, 0, 0, 0x1F},
           {{2, 1, 0, 0}, {-2, -1, 1, 0}, {0, 0, 6, 0}, {0, 0, 5, 0}, {0, 0, 4, 0}, {0, 0, 4, 0}}},
          {"needles 1 to 6",
           {0, 0, 0x05, 0, 0, 0x87, 0, 0, 0x09, 0, 0, 0x0B, 0, 0, 0x0D, 0, 0, 0x0F, 5, 0, 0},
           {{0, 0, 2, 1},
            {0, 0, 2, 2},
            {0, 0, 2, 3},
            {0, 0, 2, 4},
            {0, 0, 2, 5},
            {0, 0, 2, 6},
            {0, 5, 0, 6}}},
          {"needle 10 through the extension",
           {1, 1, 0x13, 9, 9, 0x09, 0, 1, 0x00},
           {{1, 1, 2, 10}, {1, 0, 0, 10}}},
          {"needles 8 and 14",
           {0, 0, 0x13, 0, 0, 0x05, 0, 0, 0x13, 0, 0, 0x13},
           {{0, 0, 2, 8}, {0, 0, 2, 14}}},
          {"needle 7 when no extension follows",
           {0, 0, 0x13, 0, 4, 0x00},
           {{0, 0, 2, 7}, {4, 0, 0, 7}}},
          {"needle 7 at the end of the file", {0, 0, 0x13, 0, 4}, {{0, 0, 2, 7}}},
      });
  // Under code 9 with a 12-byte start, the control 0x0B gives thread 4 as in the DSZ table, and a
  // file read with code 10 reports Format 10.
  const EM_File bare = read({9, 12}, {0, 0, 0x0B});
  EXPECT_EQ(bare.data.StitchList.at(0).thread, 4);
  EXPECT_EQ(read({10, 12}, {0, 0, 0x0B}).Format, 10);
}

// DSB and TENO: X is byte3, Y byte2; byte1 holds the signs (0x20 X, 0x40 Y) and the control.
TEST_F(Readers, DSB) {
  // Traced through the layout above: 0x60, 1, 2 gives X 2 and Y 1, and 0x60 holds both 0x20 and
  // 0x40, so the move is (-2, -1).
  expectTable(kDSB,
              {
                  {"controls",
                   {0x60, 1, 2, 0x01, 0, 0, 0x02, 0, 0, 0x04, 0, 0, 0x07, 0, 0, 0x08, 0, 0,
                    0x18, 0, 0, 0x1C, 0, 0, 0x1E, 0, 0, 0x03, 0, 0, 0x1F, 0, 0},
                   {{-2, -1, 0, 0},
                    {0, 0, 1, 0},
                    {0, 0, 7, 0},
                    {0, 0, 8, 0},
                    {0, 0, 5, 0},
                    {0, 0, 6, 0},
                    {0, 0, 3, 0},
                    {0, 0, 9, 0},
                    {0, 0, 10, 0},
                    {0, 0, 4, 0},
                    {0, 0, 4, 0}}},
                  {"needles 1 to 9",
                   {0x09, 0, 0, 0x91, 0, 0, 0x00, 0, 7},
                   {{0, 0, 2, 1}, {0, 0, 2, 9}, {7, 0, 0, 9}}},
                  {"needles 10 to 15 through the extension",
                   {0x12, 0, 0, 0x08, 9, 9, 0x12, 0, 0, 0x0D, 0, 0},
                   {{0, 0, 2, 10}, {0, 0, 2, 15}}},
                  {"no needle in the extension keeps the thread",
                   {0x0A, 0, 0, 0x12, 0, 0, 0x00, 5, 5},
                   {{0, 0, 2, 2}, {0, 0, 2, 2}}},
                  {"no needle and no earlier change", {0x12, 0, 1, 0x00, 5, 5}, {{1, 0, 2, 0}}},
                  {"extension missing at the end",
                   {0x0B, 0, 0, 0x12, 0, 0, 0x08},
                   {{0, 0, 2, 3}, {0, 0, 2, 3}}},
              });
  // The same three bytes under codes 8 and 11, with starts of 12 and 256 bytes, must also give
  // thread 4.
  EXPECT_EQ(read({8, 12}, {0x0C, 0, 0}).data.StitchList.at(0).thread, 4);
  EXPECT_EQ(read({11, 256}, {0x0C, 0, 0}).data.StitchList.at(0).thread, 4);
}

// 0x30, 3, 4 gives X 4 and Y 3; 0x30 holds 0x20 but not 0x40, so only X turns negative: (-4, 3).
TEST_F(Readers, TENO) {
  expectTable(
      kTENO,
      {
          {"controls",
           {0x60, 1, 2, 0x05, 0, 0, 0x07, 0, 0, 0x0A, 0, 0, 0x30, 3, 4, 0x03, 0, 0, 0x00, 0, 9},
           {{-2, -1, 0, 0},
            {0, 0, 2, -1},
            {0, 0, 3, -1},
            {0, 0, 11, -1},
            {-4, 3, 1, -1},
            {0, 0, 4, -1},
            {9, 0, 0, -1}}},
      });
}

// Moves are read as signed bytes here: 0xFF gives -1, 0x80 gives -128 and 0x7F gives 127.
TEST_F(Readers, TBF) {
  expectTable(
      kTBF,
      {
          {"controls",
           {0xFF, 0x01, 0x81, 5, 6, 0x80, 0, 0, 0x8F, 0x80, 0x7F, 0x90, 0, 0, 0x00, 1, 1, 0x80},
           {{-1, 1, 2, -1},
            {5, 6, 0, -1},
            {0, 0, 3, -1},
            {-128, 127, 1, -1},
            {0, 0, 4, -1},
            {1, 1, 0, -1}}},
      });
}

// INB: X is byte1, Y byte2; byte3 holds the signs and the control.
TEST_F(Readers, INB) {
  expectTable(kINB,
              {
                  {"signs",
                   {5, 7, 0x80, 5, 7, 0x20, 5, 7, 0x00, 5, 7, 0xB0},
                   {{5, 7, 0, 0}, {-5, -7, 0, 0}, {-5, 7, 0, 0}, {5, 7, 0, 0}}},
                  {"controls",
                   {0, 0, 0x81, 1, 1, 0x82, 0, 0, 0x84, 0, 0, 0x83, 0, 0, 0x8F},
                   {{0, 0, 2, -1}, {1, 1, 1, -1}, {0, 0, 6, -1}, {0, 0, 4, -1}, {0, 0, 4, -1}}},
              });
}

// An escape cut off at the end of the file ends the read without error, keeping only the stitch
// before it.
TEST_F(Readers, EMD) {
  expectTable(kEMD, {
                        {"escapes",
                         {0x0A, 0xF6, 0x80, 0x2A, 0x80, 0x7D, 0x11, 0x22, 0x80, 0x7F, 0x01, 0x01,
                          0x80, 0x80, 0x03, 0xFD, 0x80, 0x05},
                         {{10, -10, 0, 0},
                          {0, 0, 2, -1},
                          {0, 0, 11, -1},
                          {0, 0, 3, -1},
                          {1, 1, 0, -1},
                          {3, -3, 1, -1},
                          {0, 0, 4, -1}}},
                        {"jump without its move", {0x01, 0x01, 0x80, 0x80, 0x03}, {{1, 1, 0, 0}}},
                        {"skip without its bytes", {0x01, 0x01, 0x80, 0x7D}, {{1, 1, 0, 0}}},
                    });
}

// The most records a design may have, each the longest move: the running position stays
// within 32 bits and the size spans the extents exactly.
TEST_F(Readers, TheLongestMovesOfTheLargestDesignKeepTheSizeWithinTheExtents) {
  // One record below readers::kMaxRecords, each moving 255 to the right, so posX must reach
  // (kMaxRecords - 1) * 255 when compared as int64_t, without wrapping.
  constexpr size_t kRecords = size_t(readers::kMaxRecords) - 1;
  Bytes bytes(kRecords * 3, 0);
  for (size_t i = 2; i < bytes.size(); i += 3) bytes[i] = 0xFF;  // TENO: stitch 255 to the right
  const EM_File f = read(kTENO, bytes);
  const auto& d = f.data;
  EXPECT_EQ(d.Error, 0);
  EXPECT_EQ(d.StitchCount, int(kRecords));
  EXPECT_EQ(d.posX, int64_t(kRecords) * 255);
  // Nothing moves in Y, so Height is 0 while Width spans the X extents in tenths.
  EXPECT_DOUBLE_EQ(d.Width, (double(d.posX) - d.negX) / 10.0);
  EXPECT_EQ(d.Height, 0);
}

// Around each start offset: shorter fails the read, exactly the start reads an empty design.
TEST_F(Readers, FilesAroundTheStartOffset) {
  // Reader code, file size in zero bytes, expected Error and the ColorCount of the design.
  struct SizeCase {
    int code, size, error, colorCount;
  };
  // Code 3 fails at 511 bytes and reads at 512, code 12 at 1535 and 1536; code 2 already reads at
  // 507 and code 14 at 49, and codes 1 and 5 read even an empty file.
  const SizeCase cases[] = {
      {2, 506, 1, 0},  {2, 507, 0, 1},   {2, 511, 0, 1},   {2, 0, 1, 0},     {3, 511, 1, 0},
      {3, 512, 0, 1},  {4, 100, 1, 0},   {8, 11, 1, 0},    {9, 11, 1, 0},    {11, 255, 1, 0},
      {11, 256, 0, 1}, {12, 1535, 1, 0}, {12, 1536, 0, 1}, {13, 8191, 1, 0}, {13, 8192, 0, 1},
      {14, 47, 1, 0},  {14, 49, 0, 1},   {1, 0, 0, 1},     {1, 1, 0, 1},     {5, 0, 0, 1},
      {5, 2, 0, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << ", " << c.size << " bytes");
    // No case expects a record, so a read that succeeds still has one colour and one empty
    // section.
    const EM_File f(folder.write("design", fill(c.size)), c.code);
    EXPECT_EQ(f.data.Error, c.error);
    EXPECT_EQ(f.data.ColorCount, c.colorCount);
    EXPECT_EQ(f.data.StitchCount, 0);
    ASSERT_TRUE(f.data.StitchCountsByThread);
    EXPECT_EQ(f.data.StitchCountsByThread->size(), size_t(c.colorCount));
  }
  for (int code = 1; code <= 14; ++code)
    EXPECT_EQ(EM_File(folder.path("missing"), code).data.Error, 2) << code;
}

}  // namespace
