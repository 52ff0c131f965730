/*
 * Reads TBF stitch records through the shared readDesign loop, starting at byte start. Each record
 * takes three bytes: signed dx, signed dy, then a type code. Codes with no case of their own
 * become unrecognised. A colour change also sets thread to -1.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::signedByte;

void TBF_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(stream, data, start, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        // When fewer than three bytes remain, the lambda reports that no record
                        // was read and leaves p where it was.
                        if (end - p < 3) return false;
                        record.dx = signedByte(p[0]);
                        record.dy = signedByte(p[1]);
                        switch (p[2]) {
                          case 0x80:
                            record.type = StitchData::stitch;
                            break;
                          case 0x81:
                            record.type = StitchData::colorChange;
                            record.thread = -1;
                            break;
                          case 0x8F:
                            record.type = StitchData::end;
                            break;
                          case 0x90:
                            record.type = StitchData::jump;
                            break;
                          default:
                            // Unknown codes are kept as unrecognised, and drawing treats them as
                            // moves.
                            record.type = StitchData::unrecognised;
                        }
                        // p moves on only after a whole record has been decoded.
                        p += 3;
                        return true;
                      });
}
