/*
 * Reads a KSM design from byte 512 in three-byte records: the dy byte, the dx byte and a control
 * byte with two flag bits for magnitude. Control codes map to types through state kept across
 * every record of one read, so a code's type can depend on earlier jump, sewing and colour codes.
 */
#include "engine/ReaderSkeleton.h"
#include "engine/StitchReaders.h"

using readers::magnitude;

namespace {

int32_t ksmType(uint8_t control, bool& sewing, bool& jump, bool& seenColour, int32_t& thread) {
  switch (control) {
    case 0x80:
      // A plain move is type 0 only while sewing is on and no jump block is open; otherwise 1.
      return sewing && !jump ? 0 : 1;
    case 0x87:
      return 11;
    case 0x88:
      return 3;
    case 0x89:
      jump = true;
      return 1;
    case 0x8A:
      jump = false;
      return 1;
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x8E:
    case 0x8F:
    case 0x90:
    case 0x9D:
    case 0x9E:
      // The first colour code names the starting thread; only later ones change it.
      if (!seenColour) {
        seenColour = true;
        return 4;
      }
      thread = -1;
      return 2;
    case 0x93:
      sewing = false;
      return 1;
    case 0x99:
      sewing = true;
      return 1;
    case 0x9B:
      return 6;
    default:
      return 4;
  }
}

}  // namespace

void KSM_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop) {
  bool sewing = false, jump = false, seenColour = false;
  readers::readDesign(stream, data, 512, 3, readers::Span::Signed, stop,
                      [&](const uint8_t*& p, const uint8_t* end, StitchData& record) {
                        if (end - p < 3) return false;
                        const uint8_t b3 = p[2];
                        record.dx = magnitude(p[1], b3 & 0x40);
                        record.dy = magnitude(p[0], b3 & 0x20);
                        // Masking with 0x9F drops the flag bits 0x40 and 0x20; for 0xE0 both flags
                        // are set and the control is 0x80.
                        record.type = ksmType(b3 & 0x9F, sewing, jump, seenColour, record.thread);
                        p += 3;
                        return true;
                      });
}
