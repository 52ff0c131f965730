#pragma once

#include <cstdint>

#include "engine/EM_Stitches.h"
#include "engine/FileStream.h"

// The nine stitch-file readers. Each reads the records of an opened file (null: the file did
// not open, Error 2) from byte `start` into `data`, asking `stop` between batches of records: a
// read it ends fails (Error 1).
void DST_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
void EXP_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop = nullptr);
void KSM_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop = nullptr);
void DSZ_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
void DSB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
void TENO_FileReader(const FileStream* stream, EM_Stitches& data, ReadStop stop = nullptr);
void TBF_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
void INB_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
void EMD_FileReader(const FileStream* stream, EM_Stitches& data, uint32_t start,
                    ReadStop stop = nullptr);
