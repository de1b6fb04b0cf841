#include "core/formats/CompoundFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/formats/LittleEndian.h"
#include "win32/Text.h"

namespace core {

namespace {

// Every number below is from [MS-CFB], the public description of the format: the special sector
// numbers (2.1), the header (2.2), sectors and chains (2.3 to 2.5) and directory entries (2.6).
uint32_t const kDifatSector = 0xFFFFFFFC;
uint32_t const kFatSector = 0xFFFFFFFD;
uint32_t const kEndOfChain = 0xFFFFFFFE;
uint32_t const kFreeSector = 0xFFFFFFFF;
uint32_t const kNoStream = 0xFFFFFFFF;

unsigned char const kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
uint16_t const kMinorVersion = 0x003E;
uint16_t const kByteOrder = 0xFFFE;
uint16_t const kMiniSectorShift = 6;
size_t const kMiniSectorBytes = size_t{1} << kMiniSectorShift;
uint32_t const kMiniStreamCutoff = 4096;  // smaller streams live in the mini stream
size_t const kHeaderBytes = 512;          // in version 4 the rest of its sector is zero
size_t const kHeaderDifatEntries = 109;

// Header fields, by offset.
size_t const kAtMajorVersion = 26, kAtByteOrder = 28, kAtSectorShift = 30, kAtMiniShift = 32;
size_t const kAtDirectorySectors = 40, kAtFatSectors = 44, kAtFirstDirectory = 48;
size_t const kAtMiniCutoff = 56, kAtFirstMiniFat = 60, kAtMiniFatSectors = 64;
size_t const kAtFirstDifat = 68, kAtDifatSectors = 72, kAtDifat = 76;

// Directory entries: 128 bytes; the name holds at most 31 characters and its terminator.
size_t const kEntryBytes = 128;
size_t const kNameChars = 32;
wchar_t const kNotInNames[] = {L'/', L'\\', L':', L'!', L'\0'};
size_t const kAtNameBytes = 64, kAtType = 66, kAtColour = 67, kAtLeft = 68, kAtRight = 72;
size_t const kAtChild = 76, kAtClsid = 80, kAtState = 96, kAtCreated = 100, kAtModified = 108;
size_t const kAtStart = 116, kAtSize = 120;
unsigned char const kStreamObject = 2, kRootObject = 5;
unsigned char const kRed = 0, kBlack = 1;

size_t Sectors(uint64_t bytes, size_t sectorBytes) {
    return static_cast<size_t>((bytes + sectorBytes - 1) / sectorBytes);
}

// The order of the directory's tree (2.6.4): the shorter name first, names of one length by
// their upper-case code points.
bool NameBefore(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

// Any number of sectors: the directory's chain ends where it ends.
size_t const kToTheEnd = static_cast<size_t>(-1);

class Reader {
  public:
    explicit Reader(const std::vector<unsigned char>& file) : file_(file) {}
    std::optional<CompoundFile> Read();

  private:
    const unsigned char* SectorAt(uint32_t sector) const {
        return file_.data() + (size_t{sector} + 1) * sectorBytes_;
    }
    bool Claim(uint32_t sector);
    bool ReadFat(const unsigned char* header);
    bool Chain(uint32_t first, size_t count, std::vector<uint32_t>& chain);
    bool MiniChain(uint32_t first, size_t count, std::vector<uint32_t>& chain);
    uint64_t SizeOf(const unsigned char* entry) const;
    bool StreamBytes(const unsigned char* entry, std::vector<unsigned char>& bytes);

    const std::vector<unsigned char>& file_;
    unsigned version_ = 0;
    size_t sectorBytes_ = 0;
    uint32_t sectors_ = 0;       // whole sectors after the header
    std::vector<bool> claimed_;  // by the FAT, the DIFAT, the directory or a stream
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<bool> miniClaimed_;
    std::vector<unsigned char> miniStream_;
};

// No sector belongs to two structures, or twice to one: this is what ends every loop, and what
// makes the whole reading cost at most one visit of each sector.
bool Reader::Claim(uint32_t sector) {
    if (sector >= sectors_ || claimed_[sector]) return false;
    claimed_[sector] = true;
    return true;
}

// The FAT's sectors are named by the header's 109 DIFAT entries, then by the DIFAT's own chain,
// whose last entry in each sector names the next one.
bool Reader::ReadFat(const unsigned char* header) {
    uint32_t const fatSectors = Get32(header + kAtFatSectors);
    uint32_t const difatSectors = Get32(header + kAtDifatSectors);
    if (fatSectors > sectors_ || difatSectors > sectors_) return false;
    size_t const perSector = sectorBytes_ / 4;
    std::vector<uint32_t> where;
    where.reserve(fatSectors);
    for (size_t i = 0; i < kHeaderDifatEntries && where.size() < fatSectors; ++i)
        where.push_back(Get32(header + kAtDifat + 4 * i));
    uint32_t next = Get32(header + kAtFirstDifat);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        if (!Claim(next)) return false;
        const unsigned char* sector = SectorAt(next);
        for (size_t i = 0; i + 1 < perSector && where.size() < fatSectors; ++i)
            where.push_back(Get32(sector + 4 * i));
        next = Get32(sector + sectorBytes_ - 4);
    }
    // The DIFAT's end: ENDOFCHAIN as the description asks, or FREESECT as some writers leave it.
    if (where.size() != fatSectors || (next != kEndOfChain && next != kFreeSector)) return false;
    fat_.reserve(size_t{fatSectors} * perSector);
    for (uint32_t sector : where) {
        if (!Claim(sector)) return false;
        for (size_t i = 0; i < perSector; ++i) fat_.push_back(Get32(SectorAt(sector) + 4 * i));
    }
    return true;
}

// Exactly `count` sectors, then ENDOFCHAIN; an empty chain starts at ENDOFCHAIN (or FREESECT).
bool Reader::Chain(uint32_t first, size_t count, std::vector<uint32_t>& chain) {
    chain.clear();
    if (count == 0) return first == kEndOfChain || first == kFreeSector;
    for (uint32_t sector = first; sector != kEndOfChain; sector = fat_[sector]) {
        if (chain.size() == count || sector >= fat_.size() || !Claim(sector)) return false;
        chain.push_back(sector);
    }
    return count == kToTheEnd ? !chain.empty() : chain.size() == count;
}

bool Reader::MiniChain(uint32_t first, size_t count, std::vector<uint32_t>& chain) {
    chain.clear();
    for (uint32_t sector = first; sector != kEndOfChain; sector = miniFat_[sector]) {
        if (chain.size() == count || sector >= miniFat_.size() || sector >= miniClaimed_.size() ||
            miniClaimed_[sector])
            return false;
        miniClaimed_[sector] = true;
        chain.push_back(sector);
    }
    return chain.size() == count;
}

// In version 3 only the low 32 bits count: the description asks readers to ignore the high ones,
// which older writers left uninitialised.
uint64_t Reader::SizeOf(const unsigned char* entry) const {
    return version_ == 3 ? Get32(entry + kAtSize) : Get64(entry + kAtSize);
}

bool Reader::StreamBytes(const unsigned char* entry, std::vector<unsigned char>& bytes) {
    uint64_t const size = SizeOf(entry);
    if (size > file_.size()) return false;
    bytes.assign(static_cast<size_t>(size), 0);
    if (size == 0) return true;
    bool const mini = size < kMiniStreamCutoff;
    size_t const unit = mini ? kMiniSectorBytes : sectorBytes_;
    std::vector<uint32_t> chain;
    if (!(mini ? MiniChain(Get32(entry + kAtStart), Sectors(size, unit), chain)
               : Chain(Get32(entry + kAtStart), Sectors(size, unit), chain)))
        return false;
    for (size_t i = 0; i < chain.size(); ++i) {
        const unsigned char* from =
            mini ? miniStream_.data() + size_t{chain[i]} * kMiniSectorBytes : SectorAt(chain[i]);
        std::memcpy(bytes.data() + i * unit, from, std::min(unit, bytes.size() - i * unit));
    }
    return true;
}

std::optional<CompoundFile> Reader::Read() {
    if (file_.size() < kHeaderBytes || file_.size() > kMaxCompoundFileBytes) return {};
    const unsigned char* header = file_.data();
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0) return {};
    version_ = Get16(header + kAtMajorVersion);
    uint16_t const shift = Get16(header + kAtSectorShift);
    if (!((version_ == 3 && shift == 9) || (version_ == 4 && shift == 12)) ||
        Get16(header + kAtByteOrder) != kByteOrder ||
        Get16(header + kAtMiniShift) != kMiniSectorShift ||
        Get32(header + kAtMiniCutoff) != kMiniStreamCutoff)
        return {};
    sectorBytes_ = size_t{1} << shift;
    if (file_.size() < sectorBytes_) return {};
    // A last sector cut short is never read: a chain that reaches it is out of range.
    sectors_ = static_cast<uint32_t>(file_.size() / sectorBytes_ - 1);
    claimed_.assign(sectors_, false);
    if (!ReadFat(header)) return {};

    std::vector<uint32_t> directory;
    if (!Chain(Get32(header + kAtFirstDirectory), kToTheEnd, directory)) return {};
    size_t const perSector = sectorBytes_ / kEntryBytes;
    size_t const entries = directory.size() * perSector;
    auto entryAt = [&](uint32_t id) {
        return SectorAt(directory[id / perSector]) + (id % perSector) * kEntryBytes;
    };
    const unsigned char* root = entryAt(0);
    if (root[kAtType] != kRootObject || Get32(root + kAtLeft) != kNoStream ||
        Get32(root + kAtRight) != kNoStream)
        return {};

    uint32_t const miniFatSectors = Get32(header + kAtMiniFatSectors);
    std::vector<uint32_t> chain;
    if (miniFatSectors > sectors_ || !Chain(Get32(header + kAtFirstMiniFat), miniFatSectors, chain))
        return {};
    for (uint32_t sector : chain)
        for (size_t i = 0; i < sectorBytes_ / 4; ++i)
            miniFat_.push_back(Get32(SectorAt(sector) + 4 * i));
    // The mini stream is the root's own stream, in sectors of the FAT.
    uint64_t const miniBytes = SizeOf(root);
    if (miniBytes > file_.size()) return {};
    miniStream_.assign(static_cast<size_t>(miniBytes), 0);
    if (miniBytes > 0) {
        if (!Chain(Get32(root + kAtStart), Sectors(miniBytes, sectorBytes_), chain)) return {};
        for (size_t i = 0; i < chain.size(); ++i)
            std::memcpy(miniStream_.data() + i * sectorBytes_, SectorAt(chain[i]),
                        std::min(sectorBytes_, miniStream_.size() - i * sectorBytes_));
    }
    miniClaimed_.assign(miniStream_.size() / kMiniSectorBytes, false);

    CompoundFile out;
    out.version = version_;
    std::memcpy(out.rootClsid, root + kAtClsid, sizeof out.rootClsid);
    out.rootState = Get32(root + kAtState);
    out.rootCreated = Get64(root + kAtCreated);
    out.rootModified = Get64(root + kAtModified);

    // The tree below the root, each entry visited once: an entry that is its own sibling or
    // child, or that two entries name, is seen twice and ends the reading.
    std::vector<bool> seen(entries, false);
    seen[0] = true;
    std::vector<uint32_t> pending;
    if (Get32(root + kAtChild) != kNoStream) pending.push_back(Get32(root + kAtChild));
    while (!pending.empty()) {
        uint32_t const id = pending.back();
        pending.pop_back();
        if (id >= entries || seen[id]) return {};
        seen[id] = true;
        const unsigned char* entry = entryAt(id);
        // Streams only: a storage below the root is not what a jump list holds.
        if (entry[kAtType] != kStreamObject || Get32(entry + kAtChild) != kNoStream) return {};
        uint16_t const nameBytes = Get16(entry + kAtNameBytes);
        if (nameBytes % 2 != 0 || nameBytes < 4 || nameBytes > 2 * kNameChars) return {};
        CompoundStream stream;
        size_t const chars = nameBytes / 2 - 1;
        for (size_t i = 0; i <= chars; ++i) {
            wchar_t const c = static_cast<wchar_t>(Get16(entry + 2 * i));
            if ((c == 0) != (i == chars)) return {};
            if (i < chars) stream.name += c;
        }
        if (!StreamBytes(entry, stream.bytes)) return {};
        out.streams.push_back(std::move(stream));
        for (size_t at : {kAtLeft, kAtRight})
            if (Get32(entry + at) != kNoStream) pending.push_back(Get32(entry + at));
    }
    std::vector<const std::wstring*> names;
    for (const CompoundStream& stream : out.streams) names.push_back(&stream.name);
    std::sort(names.begin(), names.end(),
              [](const std::wstring* a, const std::wstring* b) { return NameBefore(*a, *b); });
    for (size_t i = 1; i < names.size(); ++i)
        if (win32::SameNameIgnoringCase(*names[i - 1], *names[i])) return {};
    return out;
}

// Marks `count` consecutive sectors from `first` as one chain.
void Run(std::vector<uint32_t>& table, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? static_cast<uint32_t>(first + i + 1) : kEndOfChain;
}

void PutName(unsigned char* entry, const std::wstring& name) {
    for (size_t i = 0; i < name.size(); ++i) Put16(entry + 2 * i, static_cast<uint16_t>(name[i]));
    Put16(entry + kAtNameBytes, static_cast<uint16_t>((name.size() + 1) * 2));
}

// A balanced tree over names in their order: nodes on a last, partly filled level are red and
// all others black, so every path down holds the same number of black nodes and no red node
// has a child, as the red-black rules of the directory ask.
struct TreeBuilder {
    std::vector<unsigned char*>& entries;  // of the streams, in name order
    size_t redDepth;

    uint32_t Build(size_t lo, size_t hi, size_t depth) {
        if (lo >= hi) return kNoStream;
        size_t const mid = lo + (hi - lo) / 2;
        unsigned char* entry = entries[mid];
        Put32(entry + kAtLeft, Build(lo, mid, depth + 1));
        Put32(entry + kAtRight, Build(mid + 1, hi, depth + 1));
        entry[kAtColour] = depth == redDepth ? kRed : kBlack;
        return static_cast<uint32_t>(mid + 1);  // stream ids follow the root's 0 in name order
    }
};

}  // namespace

const CompoundStream* CompoundFile::Find(const std::wstring& name) const {
    for (const CompoundStream& stream : streams)
        if (stream.name == name) return &stream;
    return nullptr;
}

std::optional<CompoundFile> ReadCompoundFile(const std::vector<unsigned char>& file) {
    return Reader(file).Read();
}

namespace {

// The streams' order in the directory, by the format's name order; nothing when a name is empty,
// too long or holds a character names may not, a stream is too large, or two names are the same.
std::optional<std::vector<size_t>> DirectoryOrder(const CompoundFile& file) {
    for (const CompoundStream& stream : file.streams)
        if (stream.name.empty() || stream.name.size() >= kNameChars ||
            stream.name.find_first_of(kNotInNames, 0, 5) != std::wstring::npos ||
            stream.bytes.size() > kMaxCompoundFileBytes)
            return {};
    std::vector<size_t> order(file.streams.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return NameBefore(file.streams[a].name, file.streams[b].name);
    });
    for (size_t i = 1; i < order.size(); ++i)
        if (win32::SameNameIgnoringCase(file.streams[order[i - 1]].name,
                                        file.streams[order[i]].name))
            return {};
    return order;
}

// Where each part goes: the header, the FAT, the DIFAT, the directory, the mini FAT, the mini
// stream, then the large streams, each in consecutive sectors.
struct Layout {
    uint16_t shift;
    size_t sectorBytes, perSector;
    size_t miniStreamBytes, miniStreamSectors, miniFatSectors, directorySectors;
    size_t fatSectors = 0, difatSectors = 0, total;
    size_t firstDifat, firstDirectory, firstMiniFat, firstMini, firstLarge;
};

// Nothing when the file would be larger than any list may be.
std::optional<Layout> LayoutOf(const CompoundFile& file) {
    Layout l{};
    l.shift = file.version == 4 ? 12 : 9;
    l.sectorBytes = size_t{1} << l.shift;
    l.perSector = l.sectorBytes / 4;
    size_t miniSectors = 0, largeSectors = 0;
    for (const CompoundStream& stream : file.streams) {
        if (stream.bytes.size() >= kMiniStreamCutoff)
            largeSectors += Sectors(stream.bytes.size(), l.sectorBytes);
        else
            miniSectors += Sectors(stream.bytes.size(), kMiniSectorBytes);
    }
    l.miniStreamBytes = miniSectors * kMiniSectorBytes;
    l.miniStreamSectors = Sectors(l.miniStreamBytes, l.sectorBytes);
    l.miniFatSectors = Sectors(miniSectors * 4, l.sectorBytes);
    l.directorySectors = Sectors((file.streams.size() + 1) * kEntryBytes, l.sectorBytes);
    size_t const data = l.directorySectors + l.miniFatSectors + l.miniStreamSectors + largeSectors;
    // The FAT covers itself and the DIFAT too: grown until it covers what it makes.
    for (;;) {
        size_t const fat = Sectors(data + l.fatSectors + l.difatSectors, l.perSector);
        size_t const difat =
            fat > kHeaderDifatEntries ? Sectors(fat - kHeaderDifatEntries, l.perSector - 1) : 0;
        if (fat == l.fatSectors && difat == l.difatSectors) break;
        l.fatSectors = fat;
        l.difatSectors = difat;
    }
    l.total = data + l.fatSectors + l.difatSectors;
    if ((l.total + 1) * l.sectorBytes > kMaxCompoundFileBytes) return {};
    l.firstDifat = l.fatSectors;
    l.firstDirectory = l.firstDifat + l.difatSectors;
    l.firstMiniFat = l.firstDirectory + l.directorySectors;
    l.firstMini = l.firstMiniFat + l.miniFatSectors;
    l.firstLarge = l.firstMini + l.miniStreamSectors;
    return l;
}

// The file's bytes, made part by part into a buffer that starts as zeros: only the tables, the
// entries and the streams' own bytes are written into it.
class Writer {
  public:
    Writer(const CompoundFile& file, const Layout& layout)
        : file_(file),
          l_(layout),
          out_((layout.total + 1) * layout.sectorBytes, 0),
          fat_(layout.fatSectors * layout.perSector, kFreeSector),
          miniFat_(layout.miniFatSectors * layout.perSector, kFreeSector) {}

    std::vector<unsigned char> Write(const std::vector<size_t>& order) {
        FreeEntries();
        ChainTables();
        std::vector<unsigned char*> entries = PlaceStreams(order);
        WriteRoot(entries);
        WriteTables();
        WriteHeaderAndDifat();
        return std::move(out_);
    }

  private:
    unsigned char* SectorAt(size_t sector) { return out_.data() + (sector + 1) * l_.sectorBytes; }
    unsigned char* EntryAt(size_t id) {
        size_t const perSector = l_.sectorBytes / kEntryBytes;
        return SectorAt(l_.firstDirectory + id / perSector) + id % perSector * kEntryBytes;
    }

    // Every entry starts as the description's free entry: zeros, with no sibling and no child.
    void FreeEntries() {
        for (size_t id = 0; id < l_.directorySectors * (l_.sectorBytes / kEntryBytes); ++id)
            for (size_t at : {kAtLeft, kAtRight, kAtChild}) Put32(EntryAt(id) + at, kNoStream);
    }

    // The FAT's own sectors, the DIFAT's, and the chains of the directory, the mini FAT and the
    // mini stream.
    void ChainTables() {
        std::fill_n(fat_.begin(), l_.fatSectors, kFatSector);
        std::fill_n(fat_.begin() + static_cast<ptrdiff_t>(l_.firstDifat), l_.difatSectors,
                    kDifatSector);
        Run(fat_, l_.firstDirectory, l_.directorySectors);
        Run(fat_, l_.firstMiniFat, l_.miniFatSectors);
        Run(fat_, l_.firstMini, l_.miniStreamSectors);
    }

    // Each stream's entry, in directory order, its chain and its bytes; the entries in that order.
    std::vector<unsigned char*> PlaceStreams(const std::vector<size_t>& order) {
        std::vector<unsigned char*> sorted;
        size_t next = l_.firstLarge, nextMini = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const CompoundStream& stream = file_.streams[order[k]];
            size_t const size = stream.bytes.size();
            unsigned char* entry = EntryAt(k + 1);
            sorted.push_back(entry);
            PutName(entry, stream.name);
            entry[kAtType] = kStreamObject;
            Put64(entry + kAtSize, size);
            uint32_t start = kEndOfChain;
            if (size >= kMiniStreamCutoff) {
                start = static_cast<uint32_t>(next);
                Run(fat_, next, Sectors(size, l_.sectorBytes));
                std::memcpy(SectorAt(next), stream.bytes.data(), size);
                next += Sectors(size, l_.sectorBytes);
            } else if (size > 0) {
                start = static_cast<uint32_t>(nextMini);
                Run(miniFat_, nextMini, Sectors(size, kMiniSectorBytes));
                // The mini stream's sectors follow each other, so its bytes do too.
                std::memcpy(SectorAt(l_.firstMini) + nextMini * kMiniSectorBytes,
                            stream.bytes.data(), size);
                nextMini += Sectors(size, kMiniSectorBytes);
            }
            Put32(entry + kAtStart, start);
        }
        return sorted;
    }

    // The root entry, the owner of the mini stream, with the streams as a balanced tree below it.
    void WriteRoot(std::vector<unsigned char*>& sorted) {
        size_t const count = sorted.size();
        unsigned char* root = EntryAt(0);
        PutName(root, L"Root Entry");
        root[kAtType] = kRootObject;
        root[kAtColour] = kBlack;
        size_t depth = 0;
        while ((size_t{2} << depth) <= count + 1) ++depth;  // floor(log2(count + 1))
        Put32(root + kAtChild, TreeBuilder{sorted, depth}.Build(0, count, 0));
        std::memcpy(root + kAtClsid, file_.rootClsid, sizeof file_.rootClsid);
        Put32(root + kAtState, file_.rootState);
        Put64(root + kAtCreated, file_.rootCreated);
        Put64(root + kAtModified, file_.rootModified);
        Put32(root + kAtStart,
              l_.miniStreamSectors ? static_cast<uint32_t>(l_.firstMini) : kEndOfChain);
        Put64(root + kAtSize, l_.miniStreamBytes);
    }

    void WriteTables() {
        for (size_t i = 0; i < fat_.size(); ++i)
            Put32(SectorAt(i / l_.perSector) + i % l_.perSector * 4, fat_[i]);
        for (size_t i = 0; i < miniFat_.size(); ++i)
            Put32(SectorAt(l_.firstMiniFat + i / l_.perSector) + i % l_.perSector * 4, miniFat_[i]);
    }

    void WriteHeaderAndDifat() {
        unsigned char* header = out_.data();
        std::memcpy(header, kSignature, sizeof kSignature);
        Put16(header + 24, kMinorVersion);
        Put16(header + kAtMajorVersion, static_cast<uint16_t>(file_.version));
        Put16(header + kAtByteOrder, kByteOrder);
        Put16(header + kAtSectorShift, l_.shift);
        Put16(header + kAtMiniShift, kMiniSectorShift);
        Put32(header + kAtDirectorySectors,
              file_.version == 4 ? static_cast<uint32_t>(l_.directorySectors) : 0);
        Put32(header + kAtFatSectors, static_cast<uint32_t>(l_.fatSectors));
        Put32(header + kAtFirstDirectory, static_cast<uint32_t>(l_.firstDirectory));
        Put32(header + kAtMiniCutoff, kMiniStreamCutoff);
        Put32(header + kAtFirstMiniFat,
              l_.miniFatSectors ? static_cast<uint32_t>(l_.firstMiniFat) : kEndOfChain);
        Put32(header + kAtMiniFatSectors, static_cast<uint32_t>(l_.miniFatSectors));
        Put32(header + kAtFirstDifat,
              l_.difatSectors ? static_cast<uint32_t>(l_.firstDifat) : kEndOfChain);
        Put32(header + kAtDifatSectors, static_cast<uint32_t>(l_.difatSectors));
        // The FAT's sectors are 0, 1, 2...: the first 109 named in the header, the rest in the
        // DIFAT.
        auto fatSectorNumber = [&](size_t i) {
            return i < l_.fatSectors ? static_cast<uint32_t>(i) : kFreeSector;
        };
        for (size_t i = 0; i < kHeaderDifatEntries; ++i)
            Put32(header + kAtDifat + 4 * i, fatSectorNumber(i));
        for (size_t d = 0; d < l_.difatSectors; ++d) {
            unsigned char* sector = SectorAt(l_.firstDifat + d);
            for (size_t i = 0; i + 1 < l_.perSector; ++i)
                Put32(sector + 4 * i,
                      fatSectorNumber(kHeaderDifatEntries + d * (l_.perSector - 1) + i));
            Put32(sector + l_.sectorBytes - 4, d + 1 < l_.difatSectors
                                                   ? static_cast<uint32_t>(l_.firstDifat + d + 1)
                                                   : kEndOfChain);
        }
    }

    const CompoundFile& file_;
    const Layout& l_;
    std::vector<unsigned char> out_;
    std::vector<uint32_t> fat_, miniFat_;
};

}  // namespace

// In phases: the directory's order, the layout, then the parts written into one buffer.
std::vector<unsigned char> WriteCompoundFile(const CompoundFile& file) {
    if (file.version != 3 && file.version != 4) return {};
    std::optional<std::vector<size_t>> order = DirectoryOrder(file);
    if (!order) return {};
    std::optional<Layout> layout = LayoutOf(file);
    if (!layout) return {};
    return Writer(file, *layout).Write(*order);
}

}  // namespace core
