#include "engine/ShadingGenerator.h"

namespace ShadingGenerator {

namespace {
// Each thread's own, as a drawing seeds it and draws on one thread: drawings on other threads
// never take its numbers.
thread_local int32_t m_lo = 13;
thread_local int32_t m_hi = -14;
}  // namespace

void seed() {
  m_lo = 13;
  m_hi = -14;
}

float next() {
  const auto hi = static_cast<std::uint32_t>(m_hi);
  const auto h = static_cast<int32_t>((hi << 16) + static_cast<std::uint32_t>(m_hi >> 16) +
                                      static_cast<std::uint32_t>(m_lo));
  m_lo = static_cast<int32_t>(static_cast<std::uint32_t>(m_lo) + static_cast<std::uint32_t>(h));
  m_hi = h;
  return static_cast<float>(h & 0x7FFFFFFF) * 0.2f * 4.656612873077393e-10f + 1.2f;
}

}  // namespace ShadingGenerator
