// One jump-list file (an .automaticDestinations-ms) read from its bytes: its DestList stream,
// whose records name the entries and say which are pinned, and the entries' own streams. Read only
// when every part of it is known for certain; then it can be pruned to its pinned entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CompoundFile.h"
#include "core/KeepList.h"

class JumpListFile {
  public:
    // The list, or nothing when anything in it is not known for certain (see the .cpp).
    static std::optional<JumpListFile> Read(const std::vector<unsigned char>& bytes);

    size_t Entries() const { return records_.size(); }
    size_t Pinned() const;
    // The entries that stay: the pinned ones and those the keep-list keeps (see Keep).
    size_t Staying() const;

    // Each entry's path and when it was last used (a FILETIME), in the list's order.
    struct Item {
        std::wstring path;
        uint64_t used;
    };
    std::vector<Item> Items() const;

    // Marks the entries that are not pinned but whose path `keep` keeps: they stay as pins do,
    // their pin state as it was.
    void Keep(const KeepList& keep);

    // A new compound file that holds the DestList with the records that stay only and their
    // entries' streams, and nothing else; the header's pinned count as it was, its entry count
    // the staying ones'. Empty when it cannot be made.
    std::vector<unsigned char> PrunedToPins() const;
    // Whether this list is exactly what PrunedToPins of `original` must give: the same header
    // but for the number of entries, the staying records byte for byte in their order, their
    // streams byte for byte, no other stream, the same root entry.
    bool IsPrunedFrom(const JumpListFile& original) const;
    // Whether `other` holds every pinned entry of this list: its record and its stream byte for
    // byte.
    bool PinsKeptIn(const JumpListFile& other) const;

  private:
    struct Record {
        uint32_t entry;  // names the entry's stream, in lower-case hexadecimal
        bool pinned;
        size_t offset, size;  // within the DestList stream
        std::wstring path;
        uint64_t used;      // last used, a FILETIME
        bool kept = false;  // not pinned, but on the keep-list
        bool Stays() const { return pinned || kept; }
    };
    const std::vector<unsigned char>& DestList() const;
    std::vector<unsigned char> RecordBytes(const Record& record) const;
    const std::vector<unsigned char>& StreamOf(const Record& record) const;

    CompoundFile file_;
    std::vector<Record> records_;
};
