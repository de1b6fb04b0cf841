#include "core/formats/ShellLink.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/formats/LittleEndian.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace core {

namespace {

// The header: its size, the class id, the flags.
uint32_t const kHeaderBytes = 0x4C;
unsigned char const kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
size_t const kAtFlags = 0x14;
uint32_t const kHasIdList = 0x1;
uint32_t const kHasLinkInfo = 0x2;
uint32_t const kForceNoLinkInfo = 0x100;

// The link info's header: 0x1C bytes, or 0x24 and more with the Unicode offsets.
uint32_t const kLinkInfoHeaderBytes = 0x1C;
uint32_t const kLinkInfoUnicodeHeaderBytes = 0x24;
uint32_t const kVolumeIdAndLocalBasePath = 0x1;
uint32_t const kNetworkLinkAndPathSuffix = 0x2;

// The network link: 0x14 bytes, more when its name's offset leaves room for the Unicode offsets.
uint32_t const kNetworkLinkBytes = 0x14;

// A bounded view: every read is checked against its end.
struct Bytes {
    const unsigned char* data;
    size_t size;
    bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    std::optional<uint32_t> At32(size_t at) const {
        if (!Has(at, 4)) return std::nullopt;
        return Get32(data + at);
    }
    std::optional<uint16_t> At16(size_t at) const {
        if (!Has(at, 2)) return std::nullopt;
        return Get16(data + at);
    }
    Bytes Part(size_t at, size_t count) const { return Bytes{data + at, count}; }
};

// A NUL-terminated string in the system's code page that ends within `in`.
std::optional<std::wstring> AnsiAt(Bytes in, size_t at) {
    if (at >= in.size) return std::nullopt;
    const void* end = std::memchr(in.data + at, 0, in.size - at);
    if (!end) return std::nullopt;
    int const length = static_cast<int>(static_cast<const unsigned char*>(end) - (in.data + at));
    if (length == 0) return std::wstring();
    const char* text = reinterpret_cast<const char*>(in.data + at);
    int const wide =
        MultiByteToWideChar(win32::CodePage(), MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(win32::CodePage(), MB_ERR_INVALID_CHARS, text, length, out.data(), wide);
    return out;
}

// A NUL-terminated UTF-16 string that ends within `in`.
std::optional<std::wstring> UnicodeAt(Bytes in, size_t at) {
    std::wstring out;
    for (;; at += 2) {
        std::optional<uint16_t> c = in.At16(at);
        if (!c) return std::nullopt;
        if (*c == 0) return out;
        out += static_cast<wchar_t>(*c);
    }
}

// The Unicode field when the structure has one (its offset not 0), the ANSI one otherwise.
std::optional<std::wstring> TextAt(Bytes in, uint32_t ansiAt, std::optional<uint32_t> unicodeAt) {
    if (unicodeAt && *unicodeAt != 0) return UnicodeAt(in, *unicodeAt);
    return AnsiAt(in, ansiAt);
}

// Each item's size, up to the terminating 0, must end exactly where the list's size says.
bool IdListEnds(Bytes list) {
    for (size_t at = 0;;) {
        std::optional<uint16_t> item = list.At16(at);
        if (!item) return false;
        if (*item == 0) return at + 2 == list.size;
        if (*item < 2 || !list.Has(at, *item)) return false;
        at += *item;
    }
}

std::optional<std::wstring> NetworkName(Bytes info, uint32_t at) {
    std::optional<uint32_t> size = info.At32(at);
    if (!size || *size < kNetworkLinkBytes || !info.Has(at, *size)) return std::nullopt;
    Bytes link = info.Part(at, *size);
    std::optional<uint32_t> nameAt = link.At32(8);
    if (!nameAt || *nameAt < kNetworkLinkBytes) return std::nullopt;
    std::optional<uint32_t> unicodeAt;
    if (*nameAt > kNetworkLinkBytes) {
        unicodeAt = link.At32(kNetworkLinkBytes);
        if (!unicodeAt || (*unicodeAt != 0 && *unicodeAt < kNetworkLinkBytes + 8))
            return std::nullopt;
    }
    return TextAt(link, *nameAt, unicodeAt);
}

}  // namespace

// MS-SHLLINK: the header, the ID list when flagged (skipped by its size once its items are seen
// to end there), then the link info. Every offset and size is checked against what holds it.
std::optional<std::wstring> ShellLinkTarget(std::span<const unsigned char> span) {
    Bytes const file{span.data(), span.size()};
    if (file.At32(0) != kHeaderBytes || !file.Has(0, kHeaderBytes) ||
        std::memcmp(file.data + 4, kLinkClsid, sizeof kLinkClsid) != 0)
        return std::nullopt;
    uint32_t const flags = *file.At32(kAtFlags);
    if (!(flags & kHasLinkInfo) || (flags & kForceNoLinkInfo)) return std::nullopt;
    size_t at = kHeaderBytes;
    if (flags & kHasIdList) {
        std::optional<uint16_t> listSize = file.At16(at);
        if (!listSize || !file.Has(at + 2, *listSize) || !IdListEnds(file.Part(at + 2, *listSize)))
            return std::nullopt;
        at += 2 + size_t{*listSize};
    }
    std::optional<uint32_t> infoSize = file.At32(at);
    if (!infoSize || *infoSize < kLinkInfoHeaderBytes || !file.Has(at, *infoSize))
        return std::nullopt;
    Bytes const info = file.Part(at, *infoSize);
    uint32_t const headerSize = *info.At32(4);
    uint32_t const infoFlags = *info.At32(8);
    if (headerSize < kLinkInfoHeaderBytes || headerSize > info.size) return std::nullopt;
    bool const unicode = headerSize >= kLinkInfoUnicodeHeaderBytes;
    if (unicode && !info.Has(0, kLinkInfoUnicodeHeaderBytes)) return std::nullopt;
    // An offset into the header itself would read its numbers as text; a Unicode offset of 0
    // says that field is absent.
    auto offset = [&](size_t field) { return *info.At32(field); };
    auto inBody = [&](uint32_t place) { return place >= headerSize && place < info.size; };
    auto unicodeOffset = [&](size_t field) -> std::optional<uint32_t> {
        if (!unicode || offset(field) == 0) return std::nullopt;
        return offset(field);
    };
    std::optional<uint32_t> const suffixUnicodeAt = unicodeOffset(0x20);
    if (!inBody(offset(0x18)) || (suffixUnicodeAt && !inBody(*suffixUnicodeAt)))
        return std::nullopt;
    std::optional<std::wstring> suffix = TextAt(info, offset(0x18), suffixUnicodeAt);
    if (!suffix) return std::nullopt;
    if (infoFlags & kVolumeIdAndLocalBasePath) {
        std::optional<uint32_t> const baseUnicodeAt = unicodeOffset(0x1C);
        if (!inBody(offset(0x10)) || (baseUnicodeAt && !inBody(*baseUnicodeAt)))
            return std::nullopt;
        std::optional<std::wstring> base = TextAt(info, offset(0x10), baseUnicodeAt);
        if (!base || base->empty()) return std::nullopt;
        return *base + *suffix;
    }
    if (infoFlags & kNetworkLinkAndPathSuffix) {
        uint32_t const linkAt = offset(0x14);
        if (!inBody(linkAt)) return std::nullopt;
        std::optional<std::wstring> share = NetworkName(info, linkAt);
        if (!share || share->empty()) return std::nullopt;
        if (suffix->empty()) return share;
        return *share + (share->back() == L'\\' ? L"" : L"\\") + *suffix;
    }
    return std::nullopt;
}

// Opened without following a link: a Unix link that Wine shows as a plain file is never read
// through, nor is a reparse point.
std::optional<std::wstring> ShellLinkFileTarget(const std::wstring& path) {
    win32::ScopedFile file(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(file.get(), &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
        GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    return ShellLinkTargetOf(file.get());
}

std::optional<std::wstring> ShellLinkTargetOf(HANDLE file) {
    std::vector<unsigned char> bytes(kShellLinkBytesRead);
    std::optional<size_t> const read = win32::ReadStart(file, bytes.data(), bytes.size());
    if (!read) return std::nullopt;
    bytes.resize(*read);
    return ShellLinkTarget(bytes);
}

}  // namespace core
