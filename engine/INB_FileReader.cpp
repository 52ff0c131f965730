/*
 * Reads an INB design from `start` as three-byte records: the dx byte, the dy byte, and a flag
 * byte whose bits 7 to 4 pick magnitude's flags and bits 3 to 0 the record's type.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::magnitude;

void INB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(stream, data, start, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        // With fewer than three bytes left, answers false and leaves p where it
                        // was.
                        if (end - p < 3) return false;
                        const uint8_t b3 = p[2];
                        // This flag is true unless bits 7-6 are exactly 10, while dy's is true
                        // only when bits 5-4 are 10; for 0x82 both are false and nibble 2 makes a
                        // jump.
                        record.dx = magnitude(p[0], (b3 & 0xC0) != 0x80);
                        record.dy = magnitude(p[1], (b3 & 0x30) == 0x20);
                        switch (b3 & 0x0F) {
                          case 0:
                            record.type = StitchData::stitch;
                            break;
                          case 1:
                            record.type = StitchData::colorChange;
                            record.thread = -1;
                            break;
                          case 2:
                            record.type = StitchData::jump;
                            break;
                          case 4:
                            record.type = 6;
                            break;
                          // Nibbles 3 and 5 to 15 land here.
                          default:
                            record.type = StitchData::unrecognised;
                        }
                        p += 3;
                        return true;
                      });
}
