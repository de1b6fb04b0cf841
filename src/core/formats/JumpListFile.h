// One jump-list file (an .automaticDestinations-ms) read from its bytes: its DestList stream,
// whose records name the entries and say which are pinned, and the entries' own streams. Read only
// when every part of it is known for certain; then it can be pruned to its pinned entries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/CompoundFile.h"

namespace core {

// One entry of a list as the decision of what stays sees it.
struct ListEntry {
    bool pinned;
    std::wstring path;  // as its record names it
};

// Which entries of a list stay when it is pruned: the one place that decides it.
using KeepRule = std::function<bool(const ListEntry&)>;

// What the program keeps of itself: the pinned entries (the keep-list adds its own).
bool KeepPinned(const ListEntry& entry);

class JumpListFile {
  public:
    // The list, or nothing when anything in it is not known for certain (see the .cpp).
    static std::optional<JumpListFile> Read(const std::vector<unsigned char>& bytes);

    size_t Entries() const { return records_.size(); }
    size_t Pinned() const;
    // How many entries `keep` keeps.
    size_t Kept(const KeepRule& keep) const;

    // A new compound file that holds the DestList with the kept records only and the kept
    // entries' streams, and nothing else; empty when it cannot be made.
    std::vector<unsigned char> PrunedTo(const KeepRule& keep) const;
    // Whether this list is exactly what PrunedTo of `original` must give: the same header but
    // for the number of entries, the kept records byte for byte in their order, their streams
    // byte for byte, no other stream, the same root entry.
    bool IsPrunedFrom(const JumpListFile& original, const KeepRule& keep) const;

    // Each entry's path and when it was last used (a FILETIME), in the list's order.
    struct Item {
        std::wstring path;
        uint64_t used;
    };
    std::vector<Item> Items() const;
    // Whether `other` holds every pinned entry of this list: its record and its stream byte for
    // byte.
    bool PinsKeptIn(const JumpListFile& other) const;

  private:
    struct Record {
        uint32_t entry;  // names the entry's stream, in lower-case hexadecimal
        bool pinned;
        size_t offset, size;  // within the DestList stream
        size_t pathAt, pathChars;
        size_t stream;  // its index among the file's streams
        uint64_t used;  // last used, a FILETIME
    };
    const std::vector<unsigned char>& DestList() const;
    std::vector<unsigned char> RecordBytes(const Record& record) const;
    const std::vector<unsigned char>& StreamOf(const Record& record) const;
    ListEntry EntryOf(const Record& record) const;

    CompoundFile file_;
    size_t destList_ = 0;  // the DestList's index among the file's streams
    std::vector<Record> records_;
};

}  // namespace core
