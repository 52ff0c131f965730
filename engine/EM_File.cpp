/*
 * Reads a design by format code: read picks the kFormats row, reads a DST header first for rows
 * that carry one, runs that format's reader and then sets the centre from the extents. The
 * constructor and fromStream both go through read, and an allocation failure in either ends as
 * data.Error 1 rather than an exception.
 */
#include "engine/EM_File.h"

#include <new>

#include "engine/FileStream.h"
#include "engine/StitchReaders.h"

namespace {

enum class Reader { DST, EXP, KSM, DSZ, DSB, TENO, TBF, INB, EMD };

// start is where records begin, passed to the readers that take an offset; header makes read load
// a DST_Header from the stream first.
struct FormatEntry {
  Reader reader;
  uint32_t start;
  bool header;
};

// Indexed by format code.
constexpr FormatEntry kFormats[] = {
    {Reader::DST, 512, true},    // 0
    {Reader::EXP, 0, false},     // 1
    {Reader::KSM, 512, false},   // 2
    {Reader::DSZ, 512, true},    // 3
    {Reader::DSB, 512, true},    // 4
    {Reader::TENO, 0, false},    // 5
    {Reader::DST, 0, false},     // 6
    {Reader::DST, 12, false},    // 7
    {Reader::DSB, 12, false},    // 8
    {Reader::DSZ, 12, false},    // 9
    {Reader::DSZ, 12, false},    // 10
    {Reader::DSB, 256, false},   // 11
    {Reader::TBF, 1536, false},  // 12
    {Reader::INB, 8192, false},  // 13
    {Reader::EMD, 48, false},    // 14
};

// The EXP, KSM and TENO readers are called without the row's start offset.
void runReader(const FormatEntry& entry, const FileStream* stream, EM_Stitches& data,
               ReadStop stop) {
  switch (entry.reader) {
    case Reader::DST:
      return DST_FileReader(stream, data, entry.start, stop);
    case Reader::EXP:
      return EXP_FileReader(stream, data, stop);
    case Reader::KSM:
      return KSM_FileReader(stream, data, stop);
    case Reader::DSZ:
      return DSZ_FileReader(stream, data, entry.start, stop);
    case Reader::DSB:
      return DSB_FileReader(stream, data, entry.start, stop);
    case Reader::TENO:
      return TENO_FileReader(stream, data, stop);
    case Reader::TBF:
      return TBF_FileReader(stream, data, entry.start, stop);
    case Reader::INB:
      return INB_FileReader(stream, data, entry.start, stop);
    case Reader::EMD:
      return EMD_FileReader(stream, data, entry.start, stop);
  }
}

}  // namespace

EM_File::EM_File(const std::string& f, int32_t format, ReadStop stop) {
  try {
    File = f;
    // One opened file serves the header and the records.
    read(OpenFILEFromFolderItem(File).get(), format, stop);
  } catch (const std::bad_alloc&) {
    // Only the path or the stream object could fail here: nothing was read yet.
    data.Error = 1;
  }
}

EM_File EM_File::fromStream(const FileStream* stream, int32_t format) {
  EM_File design;
  design.read(stream, format);
  return design;
}

void EM_File::read(const FileStream* stream, int32_t format, ReadStop stop) {
  if (format < 0 || format >= int32_t(std::size(kFormats))) return;
  const FormatEntry& entry = kFormats[format];
  try {
    if (entry.header) Header = std::make_shared<DST_Header>(stream);
    runReader(entry, stream, data, stop);
  } catch (const std::bad_alloc&) {
    data.Error = 1;
  }
  // Format and the centre are set even when a bad_alloc cut the read short.
  Format = format;
  // Integer halving truncates toward zero: a sum of 7 gives 3, and -7 gives -3.
  data.centreX = (data.posX + data.negX) / 2;
  data.centreY = (data.posY + data.negY) / 2;
}

std::unique_ptr<::Stitch> EM_File::Stitch(int32_t index) const {
  // Both bounds are checked, so a StitchCount above the list's size cannot index past it.
  if (index < 0 || index >= data.StitchCount || size_t(index) >= data.StitchList.size())
    return nullptr;
  // The nothrow new turns an allocation failure into a null result instead of an exception.
  return std::unique_ptr<::Stitch>(new (std::nothrow)::Stitch(data.StitchList[size_t(index)]));
}
