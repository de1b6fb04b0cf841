// Compound files (the structured storage format the shell keeps jump lists in), read and written
// in memory by this program's own code, from the public description of the format ([MS-CFB]).
// Only what a jump list is made of: streams directly below the root. The reader is bounded, for
// files anyone may have written; the writer starts from zeros and writes only what it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

struct CompoundStream {
    std::wstring name;
    std::vector<unsigned char> bytes;
};

struct CompoundFile {
    // 3: 512-byte sectors; 4: 4096-byte sectors.
    unsigned version = 3;
    // The root entry's own fields, which say nothing of any stream: kept across a rewrite.
    unsigned char rootClsid[16] = {};
    uint32_t rootState = 0;
    uint64_t rootCreated = 0;
    uint64_t rootModified = 0;
    // In the order the directory was walked in (reading), in any order (writing).
    std::vector<CompoundStream> streams;

    const CompoundStream* Find(const std::wstring& name) const;
};

// The largest file ReadCompoundFile is given: larger files are kept unread.
size_t const kMaxCompoundFileBytes = 16u << 20;

// The file's streams, or nothing when anything in it is not as the format says or not what a
// jump list holds: a storage below the root, a loop, an index out of range, two structures on one
// sector, a chain longer or shorter than its stream, a file over kMaxCompoundFileBytes. Each
// sector and each directory entry is looked at once, so the work is bounded by the file's size.
std::optional<CompoundFile> ReadCompoundFile(const std::vector<unsigned char>& file);

// A new compound file holding exactly `file`'s streams below its root, with every byte that
// belongs to none of them zero, save the markers the format asks for in its tables; empty when
// the streams cannot be written (a name too long or twice, an unknown version, too large).
std::vector<unsigned char> WriteCompoundFile(const CompoundFile& file);

}  // namespace core
