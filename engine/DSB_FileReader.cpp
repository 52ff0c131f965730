/*
 * Decodes three-byte DSB records through the shared readDesign loop. The lambda turns each record
 * into a move, a type and, for colour-change codes, a needle, and may swallow a following record
 * as part of the same change.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::magnitude;

namespace {

int32_t dsbType(uint8_t control) {
  switch (control) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 7;
    case 4:
      return 8;
    case 7:
      return 5;
    case 8:
      return 6;
    case 24:
      return 3;
    case 28:
      return 9;
    case 30:
      return 10;
    default:
      // Codes 9 to 18 share one type; any code neither listed above nor in that range falls to
      // type 4.
      return control >= 9 && control <= 18 ? 2 : 4;
  }
}

}  // namespace

void DSB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(stream, data, start, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        // Fewer than three bytes left ends the reading.
                        if (end - p < 3) return false;
                        const uint8_t b1 = p[0];
                        record.dx = magnitude(p[2], b1 & 0x20);
                        record.dy = magnitude(p[1], b1 & 0x40);
                        const uint8_t control = b1 & 0x1F;
                        record.type = dsbType(control);
                        p += 3;
                        // Control 12, for instance, gives thread 4; control 18 sets no thread
                        // here.
                        if (control >= 9 && control <= 17) record.thread = control - 8;
                        // Needles 10 to 15: the whole next record belongs to this change.
                        if (control == 18 && end - p >= 3) {
                          const uint8_t extension = p[0] & 0x1F;
                          if (extension >= 8 && extension <= 13) record.thread = extension + 2;
                          p += 3;
                        }
                        return true;
                      });
}
