// Jump-list files for the suites, made and read by ole32 itself (StgCreateStorageEx and
// StgOpenStorageEx), never by the program's own reader or writer, so that each checks the other.
// The DestList records follow the public descriptions of the format.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test {

struct StorageStream {
    std::wstring name;
    std::string bytes;
};

// A compound file written by ole32 with these streams below its root (and these empty
// storages), in 512- or 4096-byte sectors, its root of the given class.
bool WriteStorage(const std::wstring& path, const std::vector<StorageStream>& streams,
                  unsigned sectorBytes = 512, const CLSID* clsid = nullptr,
                  const std::vector<std::wstring>& storages = {});

// What ole32 reads in a compound file: each stream below the root by name (a storage's name with a
// backslash after it, and no bytes), and the root's class; nothing when ole32 cannot open it.
using Streams = std::map<std::wstring, std::string>;
std::optional<Streams> ReadStorage(const std::wstring& path, CLSID* clsid = nullptr);

// One entry of a list: its number, its pin state (kNotPinned or its place among the pins), the
// path its record names and its stream's bytes.
uint32_t const kNotPinned = 0xFFFFFFFF;
struct JumpListItem {
    uint32_t number;
    uint32_t pin;
    std::wstring path;
    std::string stream;
};

struct JumpListContents {
    uint32_t version = 4;
    std::vector<JumpListItem> items;
    // What the header says, when it is not what the records are.
    std::optional<uint32_t> headerEntries, headerPinned;
    uint32_t trailing = 0;  // the 32-bit field after each path (versions 3 and 4)
    size_t cut = 0;         // bytes cut from the end of the DestList
    std::set<uint32_t> withoutStream;
    std::vector<StorageStream> extra;
    std::vector<std::wstring> storages;
    unsigned sectorBytes = 512;

    // Pinned and unpinned entries interleaved, the pins spread among the others; every path and
    // stream carries `tag`, and some streams are large enough to leave the mini stream.
    static JumpListContents Mixed(uint32_t version, int pinned, int unpinned,
                                  const std::wstring& tag);
    size_t Pinned() const;
};

// The CLSID every fixture's root carries, so that a rewrite can be seen to keep it.
extern const CLSID kFixtureClass;

std::string Utf16(const std::wstring& text);
std::string RecordOf(const JumpListContents& contents, const JumpListItem& item);
std::string DestListOf(const JumpListContents& contents);
bool WriteJumpList(const std::wstring& path, const JumpListContents& contents);

// The streams a list must hold once pruned to its pins and the entries numbered in `kept`,
// worked out from the contents alone: the header with the number of entries set to theirs, the
// pinned count as it was, their records in their order, and their streams.
Streams PrunedStreams(const JumpListContents& contents, const std::set<uint32_t>& kept = {});
// Whether any removed entry's path (in UTF-16) or stream bytes are anywhere in `file`.
bool HoldsRemovedEntries(const std::string& file, const JumpListContents& contents,
                         const std::set<uint32_t>& kept = {});

}  // namespace test
