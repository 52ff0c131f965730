#pragma once

#include <GL/gl.h>

#include <cstdint>

// The falloff textures of the antialiased primitives: a disc of alpha values centred on texel
// coordinate (96, 96) of a 128 x 128 alpha texture, with a full mipmap chain.
namespace glAA {

// Builds texture slot `id` (0 to 7) with the falloff profile (0 a hard disc with an antialiased
// rim, above 0 softer) and the filtering chosen by `alias`. Leaves the slot's texture bound.
void glAAGenerateAATex(float falloff, int32_t id, float alias);

// The GL texture name of slot `id`; 0 when it has none (or `id` is outside 0 to 7).
GLuint glAA_texture(int32_t id);

// Writes the disc of `falloff` into a zeroed 128 x 128 image (row r at byte 128 r); only rows and
// columns 64 to 127 are written.
void computeFalloffDisc(float falloff, std::uint8_t* image);

// Automatic mipmap generation is never used; every chain is built by GLU.
bool introspectMIPGEN();

}  // namespace glAA
