#include "JumpListFixtures.h"

#include <objbase.h>

#include <cstring>

#include "win32/Handles.h"

namespace test {

namespace {

// Low byte first: Le(0x1234, 2) gives 34 12. Higher bytes are dropped, and bytes must not exceed
// 8, or the shift would reach the width of v.
std::string Le(uint64_t v, int bytes) {
    std::string out(static_cast<size_t>(bytes), '\0');
    for (int i = 0; i < bytes; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return out;
}

// Lower case without padding, the form of the item streams' names: 10 gives "a".
std::wstring Hex(uint32_t v) {
    wchar_t name[16];
    swprintf(name, 16, L"%x", v);
    return name;
}

}  // namespace

// Has external linkage only because the header's extern declaration comes first; a const at
// namespace scope is otherwise local to its file.
const CLSID kFixtureClass = {
    0x5a0c7e11, 0x2b3d, 0x4e8f, {0x91, 0x6a, 0x3c, 0x72, 0xd4, 0x18, 0x0b, 0xe5}};

bool WriteStorage(const std::wstring& path, const std::vector<StorageStream>& streams,
                  unsigned sectorBytes, const CLSID* clsid,
                  const std::vector<std::wstring>& storages) {
    STGOPTIONS options{};
    options.usVersion = 1;
    options.ulSectorSize = sectorBytes;
    win32::ComPtr<IStorage> storage;
    if (FAILED(StgCreateStorageEx(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                  sectorBytes == 512 ? STGFMT_STORAGE : STGFMT_DOCFILE, 0, &options,
                                  nullptr, IID_IStorage,
                                  reinterpret_cast<void**>(storage.receive()))))
        return false;
    if (clsid && FAILED(storage->SetClass(*clsid))) return false;
    for (const StorageStream& s : streams) {
        win32::ComPtr<IStream> stream;
        ULONG written = 0;
        if (FAILED(storage->CreateStream(s.name.c_str(),
                                         STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         stream.receive())) ||
            FAILED(stream->Write(s.bytes.data(), static_cast<ULONG>(s.bytes.size()), &written)) ||
            written != s.bytes.size())
            return false;
    }
    for (const std::wstring& name : storages) {
        win32::ComPtr<IStorage> inner;
        if (FAILED(storage->CreateStorage(name.c_str(),
                                          STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                          inner.receive())))
            return false;
    }
    return true;
}

std::optional<Streams> ReadStorage(const std::wstring& path, CLSID* clsid) {
    win32::ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, STGFMT_STORAGE, 0,
                                nullptr, nullptr, IID_IStorage,
                                reinterpret_cast<void**>(storage.receive()))))
        return {};
    STATSTG root{};
    if (clsid && SUCCEEDED(storage->Stat(&root, STATFLAG_NONAME))) *clsid = root.clsid;
    win32::ComPtr<IEnumSTATSTG> items;
    if (FAILED(storage->EnumElements(0, nullptr, 0, items.receive()))) return {};
    Streams out;
    STATSTG item{};
    while (items->Next(1, &item, nullptr) == S_OK) {
        std::wstring name = item.pwcsName;
        CoTaskMemFree(item.pwcsName);
        if (item.type != STGTY_STREAM) {
            out[name + L"\\"] = {};
            continue;
        }
        // Opened by name: ole32 searches its tree for it, so a tree out of order fails here.
        win32::ComPtr<IStream> stream;
        if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.receive())))
            return {};
        std::string bytes(static_cast<size_t>(item.cbSize.QuadPart), '\0');
        ULONG read = 0;
        if (!bytes.empty() &&
            (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
             read != bytes.size()))
            return {};
        out[name] = std::move(bytes);
    }
    return out;
}

// No terminator is added, and surrogate pairs pass through as two units.
std::string Utf16(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += Le(static_cast<uint16_t>(c), 2);
    return out;
}

JumpListContents JumpListContents::Mixed(uint32_t version, int pinned, int unpinned,
                                         const std::wstring& tag) {
    JumpListContents contents;
    contents.version = version;
    int const total = pinned + unpinned;
    uint32_t pins = 0;
    for (int i = 0; i < total; ++i) {
        // Pins fall where the running share i * pinned / total steps up, which happens exactly
        // `pinned` times. With 2 pinned and 3 unpinned the shares are 0, 0, 0, 1, 1, 2, so items 2
        // and 4 are pins. With no items the loop never divides by zero.
        bool const pin = (i + 1) * pinned / total > i * pinned / total;
        uint32_t const number = static_cast<uint32_t>(3 * i + 7);  // not in order, one of them > 9
        std::wstring path =
            pin ? L"C:\\Users\\Public\\Pinned " + tag + L" " + std::to_wstring(i)
                : L"C:\\Users\\Public\\Recent " + tag + L" secret " + std::to_wstring(i) + L".txt";
        // A shortcut's first bytes, then the path, then filler; every fourth one too large for
        // the mini stream.
        std::string stream = std::string("L\0\0\0", 4) + Utf16(path);
        // The first sizes are 200, 297, 394 and 5003; the mini stream holds streams under 4096
        // bytes. resize also shortens, so a very long tag would lose the end of its path.
        stream.resize(
            i % 4 == 3 ? 5000 + static_cast<size_t>(i) : 200 + 97 * static_cast<size_t>(i),
            static_cast<char>('a' + i % 26));
        contents.items.push_back({number, pin ? pins++ : kNotPinned, path, stream});
    }
    return contents;
}

size_t JumpListContents::Pinned() const {
    size_t n = 0;
    for (const JumpListItem& item : items) n += item.pin != kNotPinned;
    return n;
}

// Version 1: 114 bytes before the path, its length at 112; versions 3 and 4: 130, at 128, and a
// 32-bit field after the path. The fields the program does not read carry values too, so that a
// record copied byte for byte can be told from one rebuilt.
std::string RecordOf(const JumpListContents& contents, const JumpListItem& item) {
    size_t const fixed = contents.version == 1 ? 114 : 130;
    std::string record(fixed, '\0');
    // The pattern starts at a different byte for neighbouring numbers: 49 for number 7, 70 for
    // number 10.
    for (size_t i = 0; i < 72; ++i) record[i] = static_cast<char>(item.number * 7 + i);
    std::memcpy(&record[72], "ZORVANE-PC", 10);
    record.replace(88, 4, Le(item.number, 4));
    record.replace(96, 4, Le(0x3F800000, 4));  // 1.0f
    record.replace(100, 8, Le(0x01D9A1B2C3D4E5F6ull + item.number, 8));
    record.replace(108, 4, Le(item.pin, 4));
    if (contents.version != 1) record.replace(116, 4, Le(item.number % 5 + 1, 4));
    // The length counts UTF-16 units, not bytes, and sits in the last two bytes of the fixed part.
    record.replace(fixed - 2, 2, Le(item.path.size(), 2));
    record += Utf16(item.path);
    if (contents.version != 1) record += Le(contents.trailing, 4);
    return record;
}

std::string DestListOf(const JumpListContents& contents) {
    // The highest number in use, not that of the last item; 0 for an empty list.
    uint32_t last = 0;
    for (const JumpListItem& item : contents.items) last = std::max(last, item.number);
    std::string stream =
        Le(contents.version, 4) +
        Le(contents.headerEntries.value_or(static_cast<uint32_t>(contents.items.size())), 4) +
        Le(contents.headerPinned.value_or(static_cast<uint32_t>(contents.Pinned())), 4) +
        Le(0x40A00000, 4) + Le(last, 4) + Le(0, 4) + Le(42, 4) + Le(0, 4);
    for (const JumpListItem& item : contents.items) stream += RecordOf(contents, item);
    // Clamped, so a cut longer than the stream leaves it empty instead of wrapping round.
    stream.resize(stream.size() - std::min(contents.cut, stream.size()));
    return stream;
}

bool WriteJumpList(const std::wstring& path, const JumpListContents& contents) {
    std::vector<StorageStream> streams{{L"DestList", DestListOf(contents)}};
    for (const JumpListItem& item : contents.items)
        if (!contents.withoutStream.count(item.number))
            streams.push_back({Hex(item.number), item.stream});
    streams.insert(streams.end(), contents.extra.begin(), contents.extra.end());
    return WriteStorage(path, streams, contents.sectorBytes, &kFixtureClass, contents.storages);
}

Streams PrunedStreams(const JumpListContents& contents, const std::set<uint32_t>& kept) {
    std::string destList = DestListOf(contents).substr(0, 32);
    size_t staying = 0;
    for (const JumpListItem& item : contents.items)
        staying += item.pin != kNotPinned || kept.count(item.number);
    destList.replace(4, 4, Le(staying, 4));
    Streams out;
    for (const JumpListItem& item : contents.items) {
        if (item.pin == kNotPinned && !kept.count(item.number)) continue;
        destList += RecordOf(contents, item);
        out[Hex(item.number)] = item.stream;
    }
    out[L"DestList"] = destList;
    return out;
}

bool HoldsRemovedEntries(const std::string& file, const JumpListContents& contents,
                         const std::set<uint32_t>& kept) {
    for (const JumpListItem& item : contents.items) {
        if (item.pin != kNotPinned || kept.count(item.number)) continue;
        if (file.find(Utf16(item.path)) != std::string::npos ||
            file.find(item.stream) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace test
