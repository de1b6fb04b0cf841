// SHA-256 (FIPS 180-4) of bytes in memory: the strong hash a rewritten file's backup names its
// contents and itself by, so that the recovery can tell a whole backup of ours from any other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace core {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest Sha256(const unsigned char* bytes, size_t size);

// The same hash taken part by part, as the bytes are read or made.
class Sha256Hasher {
  public:
    Sha256Hasher();
    void Add(const unsigned char* bytes, size_t size);
    // Once, after the last part.
    Sha256Digest Digest();

  private:
    uint32_t state_[8];
    unsigned char block_[64] = {};
    size_t held_ = 0;
    uint64_t total_ = 0;
};

}  // namespace core
