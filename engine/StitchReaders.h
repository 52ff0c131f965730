#pragma once

#include <cstdint>

#include "engine/EM_Stitches.h"
#include "engine/FileStream.h"

// The nine stitch-file readers. Each reads the records of an opened file (null: the file did
// not open, Error 2) from byte `start` into `data`.
void DST_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
void EXP_FileReader(const FileStream* stream, EM_Stitches& data);
void KSM_FileReader(const FileStream* stream, EM_Stitches& data);
void DSZ_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
void DSB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
void TENO_FileReader(const FileStream* stream, EM_Stitches& data);
void TBF_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
void INB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
void EMD_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start);
