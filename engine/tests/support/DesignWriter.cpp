/*
 * Builds test inputs as byte vectors, including DST records through the engine's own encoder and a
 * 512-byte header of fixed text columns. TempFolder makes a unique folder with mkdtemp, writes
 * files into it, throws when the folder or a write fails, and removes the whole tree on
 * destruction, ignoring errors.
 */
#include "support/DesignWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/DstCode.h"

namespace designwriter {

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes fill(size_t count, uint8_t value) {
  return Bytes(count, value);
}

Bytes dstRecords(std::initializer_list<StitchData> records) {
  Bytes out;
  for (const StitchData& r : records) {
    const auto bytes = DST_Encode_Stitch(r.dx, r.dy, r.type);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

namespace {

// Copies at most width characters, so a longer text is cut and a shorter one leaves the header's
// spaces after it.
void put(Bytes& header, size_t column, size_t width, const std::string& text) {
  for (size_t i = 0; i < width && i < text.size(); ++i) header[column + i] = uint8_t(text[i]);
}

// The carriage return goes in the column before the label, ending the previous field's line: "ST:"
// at 20 puts it at 19, just after the label field's columns 3 to 18.
void putLabel(Bytes& header, size_t column, const char* label) {
  put(header, column, 3, label);
  header[column - 1] = '\r';
}

}  // namespace

Bytes dstHeader(const HeaderText& text) {
  Bytes header(512, ' ');
  put(header, 0, 3, "LA:");
  put(header, 3, 16, text.label);
  putLabel(header, 20, "ST:");
  put(header, 23, 7, text.stitches);
  putLabel(header, 31, "CO:");
  put(header, 34, 3, text.colours);
  putLabel(header, 38, "+X:");
  put(header, 41, 5, text.plusX);
  putLabel(header, 47, "-X:");
  put(header, 50, 5, text.minusX);
  putLabel(header, 56, "+Y:");
  put(header, 59, 5, text.plusY);
  putLabel(header, 65, "-Y:");
  put(header, 68, 5, text.minusY);
  putLabel(header, 74, "AX:");
  put(header, 77, 6, text.ax);
  putLabel(header, 84, "AY:");
  put(header, 87, 6, text.ay);
  header[93] = '\r';
  header[94] = 0x1A;
  return header;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the created folder's
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::write(const std::string& name, const Bytes& bytes) const {
  const std::string file = path(name);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
}

}  // namespace designwriter
