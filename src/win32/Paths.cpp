#include "win32/Paths.h"

#include <windows.h>

#include "win32/Text.h"

namespace win32 {

bool FolderExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// No device names (con, nul, aux, com1), no trimming of trailing dots or blanks, no 260-character
// limit. Relative paths are made absolute first, as the platform would.
std::wstring LongPath(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        DWORD n =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return {};
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The tail is pointed at, not copied: this runs once per entry of a large folder.
bool EndsWithIgnoringCase(const std::wstring& name, const wchar_t* tail) {
    size_t size = wcslen(tail);
    if (size > name.size()) return false;
    return SameNameIgnoringCase(name.c_str() + (name.size() - size), size, tail, size);
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':'))
        path.pop_back();
    return path;
}

}  // namespace win32
