#pragma once

#include <cstdint>
#include <string>

class FileStream;

// The values of a DST file's 512-byte text header. Reading never throws; the outcome is in Error.
class DST_Header {
 public:
  DST_Header() = default;
  // Reads the header of the file at the POSIX path `f`.
  explicit DST_Header(const std::string& f);
  // Reads the header from an opened stream (null: the file did not open).
  explicit DST_Header(const FileStream* stream);

  std::string Operator_Convert() const { return "dummy"; }

  int32_t ColorCount = 0;  // the header's colour-change count + 1
  std::string Name;        // the label, trimmed
  double Height = 0;       // (-Y + +Y) / 10, millimetres
  int32_t StitchCount = 0;
  double Width = 0;  // (-X + +X) / 10, millimetres
  int32_t posX = 0;
  int32_t posY = 0;
  int32_t negX = 0;   // the -X field negated
  int32_t negY = 0;   // the -Y field negated
  int32_t Error = 0;  // 0 read, 1 reading failed, 2 the file did not open
  int32_t AX = 0;
  int32_t AY = 0;

 private:
  void read(const FileStream* stream);
};
