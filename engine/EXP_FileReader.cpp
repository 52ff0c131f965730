#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::signedByte;

// Two bytes a stitch; 0x80 escapes a control, whose move (if any) is in the next two bytes.
void EXP_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop) {
  readers::readDesign(
      stream, data, 0, 2, readers::Span::Unsigned, stop,
      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
        if (end - p < 2) return false;
        if (p[0] != 0x80) {
          record = {signedByte(p[0]), signedByte(p[1]), StitchData::stitch, record.thread};
          p += 2;
          return true;
        }
        const uint8_t code = p[1];
        if (code != 0x01 && code != 0x02 && code != 0x04) {
          // An unknown escape carries nothing: a still, unrecognised record.
          record = {0, 0, StitchData::unrecognised, record.thread};
          p += 2;
          return true;
        }
        if (end - p < 4) return false;
        const int32_t thread = code == 0x01 ? -1 : record.thread;
        record = {signedByte(p[2]), signedByte(p[3]),
                  code == 0x01 ? StitchData::colorChange : StitchData::jump, thread};
        p += 4;
        return true;
      });
}
