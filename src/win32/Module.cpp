/*
 * Asks Windows for the program's path and its own directory and trims the results to plain folder
 * strings.
 */
#include "win32/Module.h"

#include <windows.h>

#include <cstring>

#include "win32/Text.h"

namespace win32 {

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A cut-off path returns the full buffer size, so n equal to size means try again, with
        // 260 growing to 520. A failure returns 0 and ends as an empty folder.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L"";
    // A drive root keeps its backslash, as the platform reports "C:\".
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

std::wstring WindowsDirectory() {
    UINT const size = 260;
    char buffer[size] = {};
    GetWindowsDirectoryA(buffer, size);  // result deliberately not examined
    // The buffer starts zeroed, so a call that writes nothing gives length 0.
    return FromAnsi(std::string(buffer, strnlen(buffer, size)));
}

std::wstring WithTrailingBackslash(std::wstring path) {
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path;
}

}  // namespace win32
