// The backup a file rewritten in place leaves beside it until the rewrite is done: a record that
// tells a whole backup of ours from any other file, then the rewritten bytes, then the original's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/Sha256.h"

namespace core {

// The record: a magic, the format's version (32 bits), the file's name in UTF-16 units with its
// length (32 bits) before it, the sizes of the original and of the rewritten bytes (64 bits each),
// the SHA-256 of each, and the SHA-256 of all of the record before it.
std::vector<unsigned char> BackupRecord(const std::wstring& name, uint64_t originalSize,
                                        const Sha256Digest& originalHash, uint64_t rewrittenSize,
                                        const Sha256Digest& rewrittenHash);

// A whole backup: its record, the rewritten bytes, the original's.
std::vector<unsigned char> RewriteBackup(const std::wstring& name,
                                         const std::vector<unsigned char>& original,
                                         const std::vector<unsigned char>& rewritten);

// What a backup holds, as far as it is one of ours.
struct ParsedBackup {
    enum class Kind {
        NoRecord,  // no valid record: cut short while written, or not ours
        Partial,   // a valid record, but the bytes after it are not all there as it says
        Whole,
    } kind = Kind::NoRecord;
    uint64_t originalSize = 0;
    Sha256Digest originalHash{};
    std::vector<unsigned char> rewritten, original;  // when whole

    // Whether `bytes` are the original the record names, by its size and hash.
    bool IsOriginal(const std::vector<unsigned char>& bytes) const;
};

// A backup's bytes, read as the backup of the file `name` (its case ignored).
ParsedBackup ParseBackup(const std::vector<unsigned char>& bytes, const std::wstring& name);

// Whether the bytes begin as a record does, whatever follows.
bool StartsWithBackupMagic(const std::vector<unsigned char>& bytes);

}  // namespace core
