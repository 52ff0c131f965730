/*
 * Decodes three-byte DSZ records through the shared readDesign loop. The third byte holds the
 * control code and the bits handed to magnitude with each move, and colour-change codes name a
 * needle that a following record may carry past 7.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::magnitude;

namespace {

// Needle of a colour-change control (5, 7, ... 15 give 1 to 6, 19 gives 7); 0 for other codes.
int32_t needleOf(uint8_t control) {
  if (control == 19) return 7;
  // Only odd codes 5 to 15 are needles here: 5 gives 1, 9 gives 3, 15 gives 6; even codes such as
  // 8 give 0.
  if (control >= 5 && control <= 15 && (control & 1)) return (control - 3) / 2;
  return 0;
}

}  // namespace

void DSZ_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(stream, data, start, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        if (end - p < 3) return false;
                        const uint8_t b3 = p[2];
                        record.dx = magnitude(p[1], b3 & 0x40);
                        record.dy = magnitude(p[0], b3 & 0x20);
                        const uint8_t control = b3 & 0x1F;
                        // The record is consumed before its code is examined, so every return
                        // below has already advanced p.
                        p += 3;
                        switch (control) {
                          case 0:
                          case 1:
                            record.type = control;
                            return true;
                          case 3:
                            record.type = 6;
                            return true;
                          case 27:
                            record.type = 5;
                            return true;
                        }
                        // Any code that is neither listed above nor a needle code is kept as
                        // unrecognised.
                        const int32_t needle = needleOf(control);
                        if (needle == 0) {
                          record.type = StitchData::unrecognised;
                          return true;
                        }
                        record.type = StitchData::colorChange;
                        record.thread = needle;
                        // Needles 8 to 14 take a second record whose control names the needle
                        // past 7.
                        if (needle == 7 && end - p >= 3) {
                          // A next record with control 9 gives thread 10; one whose control names
                          // no needle is left in place for the next call, and the thread stays 7.
                          const int32_t extension = needleOf(p[2] & 0x1F);
                          if (extension != 0) {
                            record.thread = 7 + extension;
                            p += 3;
                          }
                        }
                        return true;
                      });
}
