// Files as the lists read them: the plain files of a folder by the end of their names, a whole
// file read through a bounded loop, and a file's time and size as the 64-bit numbers they are.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// What no list of the program is made of, whatever its name: a folder, a link or junction, a
// device, and a file someone hid or marked as the system's.
inline constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                        FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_HIDDEN |
                                        FILE_ATTRIBUTE_SYSTEM;

// The plain files of a folder whose names end in `suffix` (a name that is the suffix alone names
// nothing), compared here rather than left to a wildcard that each file system matches in its own
// way (and through 8.3 names). Listed in the long-path form, so that a folder nested past 260
// characters reads the same. A missing or unreadable folder lists nothing.
std::vector<WIN32_FIND_DATAW> PlainFiles(const std::wstring& folder, const wchar_t* suffix);

inline uint64_t Join64(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }
inline uint64_t Ticks(const FILETIME& time) {
    return Join64(time.dwHighDateTime, time.dwLowDateTime);
}
inline uint64_t SizeOf(const WIN32_FIND_DATAW& data) {
    return Join64(data.nFileSizeHigh, data.nFileSizeLow);
}

// The whole file from its start, read into a buffer sized at the start; nothing when it is larger
// than `maxBytes` (`*tooLarge` then says so), shrank meanwhile, or could not be read (`*error`
// then holds the read's error).
std::optional<std::vector<unsigned char>> ReadWhole(HANDLE file, uint64_t maxBytes,
                                                    DWORD* error = nullptr,
                                                    bool* tooLarge = nullptr);

// Up to `size` bytes from the file's start; the count read, nothing when a read failed.
std::optional<size_t> ReadStart(HANDLE file, unsigned char* bytes, size_t size);

// All of `size` bytes at the file's current position.
bool WriteBytes(HANDLE file, const unsigned char* bytes, size_t size);

// Whether an open file holds exactly `bytes` now, compared part by part as it is read.
bool Holds(HANDLE file, const std::vector<unsigned char>& bytes);

// An open entry that is a file on a disk, not a link, a pipe or a device.
bool IsDiskFile(HANDLE file);

// Windows refuses to open a read-only file for writing; Wine, run by root, opens it. The attribute
// is asked for itself, so that a read-only file is never written to on either. True when the
// system cannot say.
bool IsReadOnly(HANDLE file);

// Another program holds the file so that it cannot be opened or read as asked.
bool IsLockError(DWORD error);

}  // namespace win32
