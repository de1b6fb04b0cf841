#include "core/formats/RewriteBackup.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "core/formats/LittleEndian.h"
#include "win32/Text.h"

namespace core {

namespace {

unsigned char const kBackupMagic[8] = {'Z', 'R', 'V', 'N', 'J', 'L', 'B', 0x1A};
uint32_t const kBackupVersion = 1;
size_t const kAtBackupVersion = 8, kAtNameChars = 12, kAtName = 16;
size_t const kMaxBackupNameChars = 1024;
size_t const kDigestBytes = std::tuple_size_v<Sha256Digest>;

Sha256Digest Hash(const std::vector<unsigned char>& bytes, size_t from, size_t size) {
    return Sha256(bytes.data() + from, size);
}

}  // namespace

bool ParsedBackup::IsOriginal(const std::vector<unsigned char>& bytes) const {
    return bytes.size() == originalSize && Hash(bytes, 0, bytes.size()) == originalHash;
}

std::vector<unsigned char> BackupRecord(const std::wstring& name, uint64_t originalSize,
                                        const Sha256Digest& originalHash, uint64_t rewrittenSize,
                                        const Sha256Digest& rewrittenHash) {
    size_t const sizesAt = kAtName + 2 * name.size();
    size_t const hashesAt = sizesAt + 16;
    size_t const recordHashAt = hashesAt + 2 * kDigestBytes;
    std::vector<unsigned char> out(recordHashAt + kDigestBytes);
    std::copy(std::begin(kBackupMagic), std::end(kBackupMagic), out.begin());
    Put32(out.data() + kAtBackupVersion, kBackupVersion);
    Put32(out.data() + kAtNameChars, static_cast<uint32_t>(name.size()));
    for (size_t i = 0; i < name.size(); ++i)
        Put16(out.data() + kAtName + 2 * i, static_cast<uint16_t>(name[i]));
    Put64(out.data() + sizesAt, originalSize);
    Put64(out.data() + sizesAt + 8, rewrittenSize);
    std::copy(originalHash.begin(), originalHash.end(),
              out.begin() + static_cast<ptrdiff_t>(hashesAt));
    std::copy(rewrittenHash.begin(), rewrittenHash.end(),
              out.begin() + static_cast<ptrdiff_t>(hashesAt + kDigestBytes));
    Sha256Digest const recordHash = Hash(out, 0, recordHashAt);
    std::copy(recordHash.begin(), recordHash.end(),
              out.begin() + static_cast<ptrdiff_t>(recordHashAt));
    return out;
}

std::vector<unsigned char> RewriteBackup(const std::wstring& name,
                                         const std::vector<unsigned char>& original,
                                         const std::vector<unsigned char>& rewritten) {
    std::vector<unsigned char> out =
        BackupRecord(name, original.size(), Hash(original, 0, original.size()), rewritten.size(),
                     Hash(rewritten, 0, rewritten.size()));
    out.insert(out.end(), rewritten.begin(), rewritten.end());
    out.insert(out.end(), original.begin(), original.end());
    return out;
}

bool StartsWithBackupMagic(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= sizeof kBackupMagic &&
           std::equal(std::begin(kBackupMagic), std::end(kBackupMagic), bytes.begin());
}

ParsedBackup ParseBackup(const std::vector<unsigned char>& bytes, const std::wstring& fileName) {
    ParsedBackup out;
    if (!StartsWithBackupMagic(bytes) || bytes.size() < kAtName ||
        Get32(bytes.data() + kAtBackupVersion) != kBackupVersion)
        return out;
    size_t const chars = Get32(bytes.data() + kAtNameChars);
    if (chars > kMaxBackupNameChars) return out;
    size_t const sizesAt = kAtName + 2 * chars;
    size_t const hashesAt = sizesAt + 16;
    size_t const recordHashAt = hashesAt + 2 * kDigestBytes;
    size_t const recordBytes = recordHashAt + kDigestBytes;
    if (bytes.size() < recordBytes) return out;
    Sha256Digest recordHash;
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(recordHashAt), kDigestBytes,
                recordHash.begin());
    if (Hash(bytes, 0, recordHashAt) != recordHash) return out;
    std::wstring name(chars, L'\0');
    for (size_t i = 0; i < chars; ++i)
        name[i] = static_cast<wchar_t>(Get16(bytes.data() + kAtName + 2 * i));
    if (!win32::SameTextIgnoringCase(name, fileName)) return out;
    out.kind = ParsedBackup::Kind::Partial;
    out.originalSize = Get64(bytes.data() + sizesAt);
    uint64_t const rewrittenSize = Get64(bytes.data() + sizesAt + 8);
    Sha256Digest rewrittenHash;
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(hashesAt), kDigestBytes,
                out.originalHash.begin());
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(hashesAt + kDigestBytes), kDigestBytes,
                rewrittenHash.begin());
    uint64_t const body = bytes.size() - recordBytes;
    if (out.originalSize > body || rewrittenSize != body - out.originalSize ||
        Hash(bytes, recordBytes, static_cast<size_t>(rewrittenSize)) != rewrittenHash ||
        Hash(bytes, recordBytes + static_cast<size_t>(rewrittenSize),
             static_cast<size_t>(out.originalSize)) != out.originalHash)
        return out;
    out.kind = ParsedBackup::Kind::Whole;
    auto rewrittenAt = bytes.begin() + static_cast<ptrdiff_t>(recordBytes);
    auto originalAt = rewrittenAt + static_cast<ptrdiff_t>(rewrittenSize);
    out.rewritten.assign(rewrittenAt, originalAt);
    out.original.assign(originalAt, bytes.end());
    return out;
}

}  // namespace core
