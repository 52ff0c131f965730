/*
 * Decodes EMD records for readers::readDesign, one per call of the lambda, which moves p past the
 * record and keeps the current thread except on a colour change.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::signedByte;

// Two bytes a stitch; 0x80 escapes a control. Only the jump escape carries a move.
void EMD_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(
      stream, data, start, 2, readers::Span::Unsigned, stop,
      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
        // Returns false, leaving p as it was, when fewer bytes remain than the record needs.
        if (end - p < 2) return false;
        if (p[0] != 0x80) {
          record = {signedByte(p[0]), signedByte(p[1]), StitchData::stitch, record.thread};
          p += 2;
          return true;
        }
        switch (p[1]) {
          case 0x2A:
            record = {0, 0, StitchData::colorChange, -1};
            break;
          case 0x7D:
            // This escape spans four bytes; its last two are skipped unread.
            if (end - p < 4) return false;
            record = {0, 0, 11, record.thread};
            p += 2;
            break;
          case 0x7F:
            record = {0, 0, StitchData::end, record.thread};
            break;
          case 0x80:
            if (end - p < 4) return false;
            // The move sits in bytes 2 and 3; p moves 2 here and 2 at the end, four in all.
            record = {signedByte(p[2]), signedByte(p[3]), StitchData::jump, record.thread};
            p += 2;
            break;
          default:
            record = {0, 0, StitchData::unrecognised, record.thread};
        }
        p += 2;
        return true;
      });
}
