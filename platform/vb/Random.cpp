#include "platform/vb/Random.h"

#include <cstdint>
#include <cstring>

namespace vb {
namespace {
std::uint32_t seed = 0x50000u;  // the runtime's seed before any Randomize
}  // namespace

float Rnd(float n) {
  if (n < 0.0f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &n, sizeof bits);
    seed = (bits + (bits >> 24)) & 0xFFFFFFu;
  }
  if (n != 0.0f) seed = (seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(seed) / 16777216.0f;
}

}  // namespace vb
