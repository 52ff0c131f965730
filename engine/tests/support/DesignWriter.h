#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/StitchData.h"

// A small writer of stitch files for the engine's tests.
namespace designwriter {

using Bytes = std::vector<uint8_t>;

// Joins byte runs in order.
Bytes join(std::initializer_list<Bytes> parts);

// `count` copies of `fill`.
Bytes fill(size_t count, uint8_t fill = 0);

// DST records through the engine's encoder.
Bytes dstRecords(std::initializer_list<StitchData> records);

// The texts of a DST header's fields, each written at its column and padded with spaces.
struct HeaderText {
  std::string label = {}, stitches = {}, colours = {}, plusX = {}, minusX = {}, plusY = {},
              minusY = {}, ax = {}, ay = {};
};

// A 512-byte DST header with its labels, line ends and the end-of-text byte, as written by
// embroidery software.
Bytes dstHeader(const HeaderText& text);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes `bytes` to the file `name` in the folder and answers its path.
  std::string write(const std::string& name, const Bytes& bytes) const;
  std::string path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

}  // namespace designwriter
