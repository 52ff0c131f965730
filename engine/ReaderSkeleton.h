#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/EM_Stitches.h"
#include "engine/FileStream.h"

namespace readers {

// How the reservation treats a file shorter than its start offset.
enum class Span {
  Unsigned,  // any shortfall fails the reservation
  Signed,    // the shortfall is divided, truncating toward zero; only a negative count fails
};

// The most records a design may have: real designs hold well under a million stitches, and a
// file claiming more (a sparse file costs no disk) must not take the machine's memory. A
// design beyond it, or beyond the memory below, is refused with Error 3, too large to hold.
inline constexpr int64_t kMaxRecords = int64_t(1) << 22;

// Whether a design of `records` records read from `bytes` bytes can be held: at most
// kMaxRecords, and never more than half the memory the process may have (the machine's, or
// its control group's limit where that is lower), so that a few large files read at once
// answer Error 3 instead of getting the process killed.
bool canHold(int64_t records, uint64_t bytes);
// The same test against a budget given: canHold's is half the memory the process may have.
bool fitsBudget(int64_t records, uint64_t bytes, uint64_t budget);

// The limit in a control group's memory.max text; none for "max" or text that is no number.
std::optional<uint64_t> cgroupLimit(const std::string& memoryMax);
// The memory.max of the control group (cgroup v2) that `selfCgroup`, the text of
// /proc/self/cgroup, names, read in the cgroup file system mounted at `root`; inside a container
// the group's own folder is that root.
std::optional<uint64_t> groupLimit(const std::string& selfCgroup, const std::string& root);

// Turns a format's decoder into a whole read: the running position and extents, the list,
// the colour-change sections and the totals. The decoder is called as
//   bool decode(const uint8_t*& p, const uint8_t* end, StitchData& record)
// and either consumes one or more whole records, filling `record`, and answers true, or
// answers false when the bytes left cannot make a whole record. `record` keeps its values from
// one call to the next, so a thread number once set is carried forward. `stop` (may be null) is
// asked every kRecordsPerBatch records; a read it ends fails like one that ran out of memory.
inline constexpr int32_t kRecordsPerBatch = 1 << 16;
template <class Decode>
void readDesign(const FileStream* stream, EM_Stitches& data, uint32_t start, int64_t recordSize,
                Span span, ReadStop stop, Decode decode) {
  if (!stream) {
    data.Error = 2;
    return;
  }
  const uint64_t size = stream->size();
  int32_t x = 0, y = 0, posX = data.posX, posY = data.posY, negX = data.negX, negY = data.negY;
  auto keepExtents = [&] {
    data.posX = posX;
    data.posY = posY;
    data.negX = negX;
    data.negY = negY;
  };
  try {
    data.StitchCountsByThread = std::make_shared<std::vector<int32_t>>();
    std::vector<int32_t>& sections = *data.StitchCountsByThread;
    int64_t reserve = -1;
    if (span == Span::Signed || size >= start)
      reserve = (static_cast<int64_t>(size) - static_cast<int64_t>(start)) / recordSize + 1;
    const uint64_t from = std::min<uint64_t>(start, size);
    if (reserve < 0) throw std::bad_alloc();
    // A design with more records than can be held is no failure of its file: it is too large.
    if (!canHold(reserve, size - from)) {
      data.Error = 3;
      return;
    }
    data.StitchList.reserve(static_cast<size_t>(reserve));
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size - from);
    const uint8_t* p = bytes.get();
    const std::optional<uint64_t> got = stream->read(from, bytes.get(), size - from);
    if (!got) throw std::bad_alloc();
    const uint8_t* end = p + *got;
    int32_t records = 0, changes = 0, section = 0;
    StitchData record{};
    while (decode(p, end, record)) {
      // Positions are 32-bit and wrap like the model's integers: millions of long moves in a
      // file that is no design must not overflow into undefined behaviour.
      x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(record.dx));
      y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(record.dy));
      posX = std::max(posX, x);
      posY = std::max(posY, y);
      negX = std::min(negX, x);
      negY = std::min(negY, y);
      data.StitchList.push_back(record);
      if (record.type == StitchData::colorChange) [[unlikely]] {
        sections.push_back(section);
        section = 1;
        ++changes;
      } else {
        ++section;
      }
      if (++records % kRecordsPerBatch == 0 && stop && stop()) [[unlikely]]
        throw std::bad_alloc();
    }
    sections.push_back(section);
    keepExtents();
    data.StitchCount = records;
    data.ColorCount = changes + 1;
    // The spans can exceed 32 bits when the positions wrapped.
    data.Height = (double(data.posY) - data.negY) / 10.0;
    data.Width = (double(data.posX) - data.negX) / 10.0;
  } catch (const std::bad_alloc&) {
    // Memory that is not to be had, a read the system failed and a stopped read all end the
    // design as read.
    keepExtents();
    data.Error = 1;
  }
}

// A byte read as an 8-bit two's-complement number.
inline int32_t signedByte(uint8_t b) {
  return static_cast<int8_t>(b);
}

// A byte read as a magnitude whose sign comes from a control bit.
inline int32_t magnitude(uint8_t b, bool negative) {
  return negative ? -int32_t(b) : int32_t(b);
}

}  // namespace readers
