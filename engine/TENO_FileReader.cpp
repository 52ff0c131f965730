/*
 * Reads TENO stitch records from the start of the file through readDesign. The first byte of each
 * three carries flags: bit 0x20 goes with the third byte's dx, bit 0x40 with the second byte's dy,
 * and the low five bits select the record type. A colour change also sets thread to -1.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::magnitude;

void TENO_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop) {
  readers::readDesign(stream, data, 0, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        // With fewer than three bytes left, the lambda returns false without
                        // advancing p.
                        if (end - p < 3) return false;
                        const uint8_t b1 = p[0];
                        record.dx = magnitude(p[2], b1 & 0x20);
                        record.dy = magnitude(p[1], b1 & 0x40);
                        // The low five bits range from 0 to 31; any value without a case becomes
                        // unrecognised.
                        switch (b1 & 0x1F) {
                          case 0:
                            record.type = StitchData::stitch;
                            break;
                          case 5:
                            record.type = StitchData::colorChange;
                            record.thread = -1;
                            break;
                          case 7:
                            record.type = StitchData::end;
                            break;
                          case 10:
                            // 11 is StitchData::lastControl, a control code that is kept as read
                            // and drawn as a move.
                            record.type = 11;
                            break;
                          case 16:
                            record.type = StitchData::jump;
                            break;
                          default:
                            record.type = StitchData::unrecognised;
                        }
                        p += 3;
                        return true;
                      });
}
