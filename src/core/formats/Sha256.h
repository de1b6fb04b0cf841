// SHA-256 (FIPS 180-4) of bytes in memory: the strong hash a rewritten file's backup names its
// contents and itself by, so that the recovery can tell a whole backup of ours from any other.
#pragma once

#include <array>
#include <cstddef>

namespace core {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest Sha256(const unsigned char* bytes, size_t size);

}  // namespace core
