#include "win32/Files.h"

#include <algorithm>
#include <cstring>

#include "win32/Handles.h"
#include "win32/Paths.h"

namespace win32 {

namespace {

// The part a comparison reads at a time: small enough to stay in the processor's cache.
size_t const kChunkBytes = 256u << 10;

bool Rewind(HANDLE file) {
    LARGE_INTEGER const start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

}  // namespace

std::vector<WIN32_FIND_DATAW> PlainFiles(const std::wstring& folder, const wchar_t* suffix) {
    std::vector<WIN32_FIND_DATAW> files;
    if (folder.empty()) return files;
    std::wstring pattern = LongPath(folder);
    if (pattern.empty()) return files;
    pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
    size_t const suffixSize = wcslen(suffix);
    WIN32_FIND_DATAW data;
    ScopedFind find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, 0));
    if (!find) return files;
    do {
        std::wstring const name = data.cFileName;
        if (!(data.dwFileAttributes & kNotAPlainFile) && name.size() > suffixSize &&
            EndsWithIgnoringCase(name, suffix))
            files.push_back(data);
    } while (FindNextFileW(find.get(), &data));
    return files;
}

std::optional<std::vector<unsigned char>> ReadWhole(HANDLE file, uint64_t maxBytes, DWORD* error,
                                                    bool* tooLarge) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return {};
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return {};
    }
    if (!Rewind(file)) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    for (size_t done = 0; done < bytes.size();) {
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                      nullptr)) {
            if (error) *error = GetLastError();
            return {};
        }
        if (got == 0) return {};
        done += got;
    }
    return bytes;
}

std::optional<size_t> ReadStart(HANDLE file, unsigned char* bytes, size_t size) {
    if (!Rewind(file)) return {};
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file, bytes + done, static_cast<DWORD>(size - done), &got, nullptr))
            return {};
        if (got == 0) break;
        done += got;
    }
    return done;
}

bool WriteBytes(HANDLE file, const unsigned char* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        DWORD put = 0;
        if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &put, nullptr) ||
            put == 0)
            return false;
        done += put;
    }
    return true;
}

// Through a buffer of its own, one part at a time: no copy of the whole file is made to be
// compared and thrown away.
bool Holds(HANDLE file, const std::vector<unsigned char>& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size() ||
        !Rewind(file))
        return false;
    std::vector<unsigned char> part(std::min(kChunkBytes, bytes.size()));
    for (size_t done = 0; done < bytes.size();) {
        DWORD got = 0;
        DWORD const want = static_cast<DWORD>(std::min(part.size(), bytes.size() - done));
        if (!ReadFile(file, part.data(), want, &got, nullptr) || got == 0 ||
            std::memcmp(part.data(), bytes.data() + done, got) != 0)
            return false;
        done += got;
    }
    // Nothing past what was asked for: the size was read before, and a file can grow since.
    unsigned char more = 0;
    DWORD got = 0;
    return ReadFile(file, &more, 1, &got, nullptr) && got == 0;
}

bool IsDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           GetFileType(file) == FILE_TYPE_DISK;
}

bool IsReadOnly(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return !GetFileInformationByHandle(file, &info) ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

bool IsLockError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

}  // namespace win32
