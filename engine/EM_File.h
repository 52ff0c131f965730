#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DST_Header.h"
#include "engine/EM_Stitches.h"
#include "engine/Stitch.h"

class FileStream;

// Pixels of a drawn design; defined by the drawing code.
struct PreviewPicture;

// One embroidery design read from a stitch file. Construction never throws: every outcome is in
// data.Error (and Header->Error for the formats that carry a DST header).
class EM_File {
 public:
  // An empty design: every field zero, no header, no per-thread counts.
  EM_File() = default;
  // Reads the file at the POSIX path `f` with the reader of format code `format` (0 to 14; any
  // other code leaves the design empty with Error 0). A read that `stop` ends fails (Error 1).
  explicit EM_File(const std::string& f, int32_t format = 0, ReadStop stop = nullptr);
  // Reads a design from an opened stream (null: the file did not open), as the constructor
  // reads a file; File stays empty.
  static EM_File fromStream(const FileStream* stream, int32_t format);

  // Record `index` as a new Stitch; null when index is outside 0..StitchCount-1.
  std::unique_ptr<::Stitch> Stitch(int32_t index) const;

  // The design's own per-thread counts array (null when no reader made one).
  std::shared_ptr<std::vector<int32_t>> GetStitchCountsByThread() const {
    return data.StitchCountsByThread;
  }

  // --- Drawing. Defined in the drawing sources (EM_FileDrawing.cpp and its helpers). ---
  // Colours are 0xRRGGBB; thread numbers in drawColors count from 1. A backColor of 0xFFrrggbb
  // is fully transparent: the picture's fourth byte is then alpha, premultiplied.
  //
  // Asked between batches of a drawing's stitches: true when the drawing is to end now (no
  // longer wanted, or past its time).
  using StopRequest = bool (*)();
  // Answers nil, besides the failures of its kind, for a design whose stitches would cover the
  // picture's pixels more than kCoveragePerPixel times over (found before anything is drawn),
  // and when `stop` ends the drawing.
  std::unique_ptr<PreviewPicture> PreviewGL(const std::vector<uint32_t>& Colors, int32_t height,
                                            int32_t width, double lineWeight = 4.5,
                                            uint32_t backColor = 0xFFFFFF,
                                            StopRequest stop = nullptr) const;
  // The picture PreviewGL draws, drawn in memory whatever its size, with no GL at all (defined in
  // EM_FileMemoryDrawing.cpp). PreviewGL draws a picture of up to glAA::kSoftwareSideLimit
  // pixels a side so.
  std::unique_ptr<PreviewPicture> PreviewInMemory(const std::vector<uint32_t>& Colors,
                                                  int32_t height, int32_t width,
                                                  double lineWeight = 4.5,
                                                  uint32_t backColor = 0xFFFFFF,
                                                  StopRequest stop = nullptr) const;
  // The bound on a drawing, whatever the machine and the picture's size: the area its stitches'
  // lines cover, at most this many times the design's box (see design_drawing::withinCoverage).
  // A real design covers its box some dozens of times, a dense one some hundreds; stitches
  // piled on one spot cover it hundreds of thousands of times, and drawing them would hold a
  // render thread for minutes.
  static constexpr double kCoveragePerPixel = 2048;
  bool PreviewGLA(PreviewPicture& pic, double lineWeight, const std::vector<int32_t>& drawColors,
                  const std::vector<uint32_t>& Colors, int32_t startStitch = 0,
                  int32_t endStitch = -1, double scale = 1.0) const;
  bool PreviewGLAV(int32_t width, int32_t height, const std::vector<int32_t>& drawColors,
                   const std::vector<uint32_t>& Colors, bool refreshing = false,
                   double lineWeight = 4.5, int32_t startStitch = 0, int32_t endStitch = -1,
                   double translateX = 0, double translateY = 0, double scaleX = 1,
                   double scaleY = 1, int32_t mouseX = -1, int32_t mouseY = -1) const;
  bool Setup_OpenGL(double lineThickness = 4.5) const;
  // --- End of drawing. ---

  std::shared_ptr<DST_Header> Header;  // for format codes 0, 3 and 4; null otherwise
  std::string File;                    // the path given to the constructor
  EM_Stitches data;
  int32_t Format = 0;  // the format code the design was read with

 private:
  void read(const FileStream* stream, int32_t format, ReadStop stop = nullptr);
};
