/*
 * Decodes three-byte DST records through the shared readDesign loop, each byte looked up in its
 * own table.
 */
#include "engine/DstTables.h"
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

void DST_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start, ReadStop stop) {
  readers::readDesign(stream, data, start, 3, readers::Span::Unsigned, stop,
                      [](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        if (end - p < 3) return false;
                        const dst::ByteMove& a = dst::kByte1[p[0]];
                        const dst::ByteMove& b = dst::kByte2[p[1]];
                        const dst::ByteMove& c = dst::kByte3[p[2]];
                        // Each byte's table entry adds its share of the move; only the third
                        // byte's entry carries the record's type.
                        record.dx = a.x + b.x + c.x;
                        record.dy = a.y + b.y + c.y;
                        record.type = c.type;
                        p += 3;
                        return true;
                      });
}
