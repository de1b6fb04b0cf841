#include "core/formats/JumpListFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/formats/LittleEndian.h"

namespace core {

namespace {

// The DestList stream, as the public descriptions of the format give it: Joachim Metz's "Jump
// lists format" (libyal dtformats) and Eric Zimmerman's JumpList parser (behind JLECmd). Every
// number below is one on which both agree.
wchar_t const kDestList[] = L"DestList";

// The header: 32 bytes, the format version at 0, the number of entries at 4, the number of
// pinned entries at 8. The rest (the last entry number issued at 16, a revision counter at 24)
// neither description says must change when entries go: a pruned list keeps them as they were.
size_t const kHeaderBytes = 32;
size_t const kAtVersion = 0, kAtEntries = 4, kAtPinned = 8;

// A record: the entry number at 88 (its stream's name, in hexadecimal), the pin state at 108
// (-1 for not pinned, otherwise the entry's place among the pins), then the path's length in
// characters (16 bits) and the UTF-16 path without a terminator.
size_t const kAtEntryNumber = 88, kAtPinState = 108;
// When the entry was last used, a FILETIME, in every version.
size_t const kAtUsed = 100;
uint32_t const kNotPinned = 0xFFFFFFFF;

struct Layout {
    size_t pathLengthAt;
    size_t trailingBytes;  // after the path
};

// Version 1 (Windows 7 and 8): the path's length at 112. Versions 3 and 4 (Windows 10 and 11):
// at 128, and a 32-bit field after the path, which one description reads as the size of a
// property block that follows and the other as a fixed unknown; a record is accepted only when
// it is 0, where both readings agree. Version 2 is mentioned but its layout described by none:
// like any other version, unknown.
std::optional<Layout> LayoutOf(uint32_t version) {
    switch (version) {
        case 1:
            return Layout{112, 0};
        case 3:
        case 4:
            return Layout{128, 4};
        default:
            return {};
    }
}

// Lower-case hexadecimal without leading zeros, as the descriptions give the entries' streams.
std::wstring StreamName(uint32_t entry) {
    wchar_t const digits[] = L"0123456789abcdef";
    std::wstring name;
    do {
        name.insert(name.begin(), digits[entry & 15]);
        entry >>= 4;
    } while (entry != 0);
    return name;
}

}  // namespace

// Read with certainty only when: the version is known; the records fill the stream exactly,
// none cut short; their number is the header's and so is the number of pinned ones; no two name
// one entry; every entry's stream exists; and the file holds no stream but DestList and the
// entries' own (another, such as DestListPropertyStore, may hold data of entries that would go).
//
// Every stream is found through one index of their names, made once: a lookup per record that
// walked the streams would make a list of 60,000 entries take minutes.
std::optional<JumpListFile> JumpListFile::Read(const std::vector<unsigned char>& bytes) {
    std::optional<CompoundFile> file = ReadCompoundFile(bytes);
    if (!file) return {};
    std::unordered_map<std::wstring, size_t> byName;
    byName.reserve(file->streams.size());
    for (size_t i = 0; i < file->streams.size(); ++i) byName.emplace(file->streams[i].name, i);
    auto destListAt = byName.find(kDestList);
    if (destListAt == byName.end()) return {};
    const CompoundStream* destList = &file->streams[destListAt->second];
    if (destList->bytes.size() < kHeaderBytes) return {};
    const unsigned char* stream = destList->bytes.data();
    size_t const size = destList->bytes.size();
    std::optional<Layout> layout = LayoutOf(Get32(stream + kAtVersion));
    if (!layout) return {};
    JumpListFile list;
    list.destList_ = destListAt->second;
    std::unordered_set<uint32_t> entries;
    for (size_t at = kHeaderBytes; at < size;) {
        const unsigned char* record = stream + at;
        size_t const fixed = layout->pathLengthAt + 2;
        if (size - at < fixed) return {};
        size_t const length =
            fixed + 2 * size_t{Get16(record + layout->pathLengthAt)} + layout->trailingBytes;
        if (size - at < length) return {};
        if (layout->trailingBytes && Get32(record + length - layout->trailingBytes) != 0) return {};
        Record r{Get32(record + kAtEntryNumber),
                 Get32(record + kAtPinState) != kNotPinned,
                 at,
                 length,
                 at + fixed,
                 Get16(record + layout->pathLengthAt),
                 0,
                 Get64(record + kAtUsed)};
        if (!entries.insert(r.entry).second) return {};
        list.records_.push_back(r);
        at += length;
    }
    if (list.records_.size() != Get32(stream + kAtEntries) ||
        list.Pinned() != Get32(stream + kAtPinned))
        return {};
    // Names are unique in a compound file: DestList and one stream per entry, and no other.
    if (file->streams.size() != list.records_.size() + 1) return {};
    for (Record& r : list.records_) {
        auto found = byName.find(StreamName(r.entry));
        if (found == byName.end()) return {};
        r.stream = found->second;
    }
    list.file_ = std::move(*file);
    return list;
}

size_t JumpListFile::Pinned() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.pinned; }));
}

bool KeepPinned(const ListEntry& entry) { return entry.pinned; }

size_t JumpListFile::Kept(const KeepRule& keep) const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [&](const Record& r) { return keep(EntryOf(r)); }));
}

std::vector<JumpListFile::Item> JumpListFile::Items() const {
    std::vector<Item> items;
    for (const Record& r : records_) items.push_back({EntryOf(r).path, r.used});
    return items;
}

const std::vector<unsigned char>& JumpListFile::DestList() const {
    return file_.streams[destList_].bytes;
}

ListEntry JumpListFile::EntryOf(const Record& record) const {
    ListEntry entry{record.pinned, {}};
    const unsigned char* path = DestList().data() + record.pathAt;
    entry.path.resize(record.pathChars);
    for (size_t i = 0; i < record.pathChars; ++i)
        entry.path[i] = static_cast<wchar_t>(Get16(path + 2 * i));
    return entry;
}

std::vector<unsigned char> JumpListFile::RecordBytes(const Record& record) const {
    auto from = DestList().begin() + static_cast<ptrdiff_t>(record.offset);
    return {from, from + static_cast<ptrdiff_t>(record.size)};
}

const std::vector<unsigned char>& JumpListFile::StreamOf(const Record& record) const {
    return file_.streams[record.stream].bytes;
}

std::vector<unsigned char> JumpListFile::PrunedTo(const KeepRule& keep) const {
    CompoundFile out;
    out.version = file_.version;
    std::memcpy(out.rootClsid, file_.rootClsid, sizeof out.rootClsid);
    out.rootState = file_.rootState;
    out.rootCreated = file_.rootCreated;
    out.rootModified = file_.rootModified;
    std::vector<unsigned char> destList(DestList().begin(), DestList().begin() + kHeaderBytes);
    Put32(destList.data() + kAtEntries, static_cast<uint32_t>(Kept(keep)));
    out.streams.push_back({kDestList, {}});
    for (const Record& r : records_) {
        if (!keep(EntryOf(r))) continue;
        std::vector<unsigned char> record = RecordBytes(r);
        destList.insert(destList.end(), record.begin(), record.end());
        out.streams.push_back({StreamName(r.entry), StreamOf(r)});
    }
    out.streams.front().bytes = std::move(destList);
    return WriteCompoundFile(out);
}

bool JumpListFile::IsPrunedFrom(const JumpListFile& original, const KeepRule& keep) const {
    const CompoundFile& was = original.file_;
    if (file_.version != was.version ||
        std::memcmp(file_.rootClsid, was.rootClsid, sizeof was.rootClsid) != 0 ||
        file_.rootState != was.rootState || file_.rootCreated != was.rootCreated ||
        file_.rootModified != was.rootModified)
        return false;
    std::vector<unsigned char> header(original.DestList().begin(),
                                      original.DestList().begin() + kHeaderBytes);
    Put32(header.data() + kAtEntries, static_cast<uint32_t>(original.Kept(keep)));
    if (!std::equal(header.begin(), header.end(), DestList().begin())) return false;
    size_t mine = 0;
    for (const Record& r : original.records_) {
        if (!keep(original.EntryOf(r))) continue;
        if (mine == records_.size() || RecordBytes(records_[mine]) != original.RecordBytes(r) ||
            StreamOf(records_[mine]) != original.StreamOf(r))
            return false;
        ++mine;
    }
    return mine == records_.size();
}

bool JumpListFile::PinsKeptIn(const JumpListFile& other) const {
    std::unordered_map<uint32_t, const Record*> theirs;
    theirs.reserve(other.records_.size());
    for (const Record& r : other.records_) theirs.emplace(r.entry, &r);
    for (const Record& pin : records_) {
        if (!pin.pinned) continue;
        auto there = theirs.find(pin.entry);
        if (there == theirs.end() || other.RecordBytes(*there->second) != RecordBytes(pin) ||
            other.StreamOf(*there->second) != StreamOf(pin))
            return false;
    }
    return true;
}

}  // namespace core
