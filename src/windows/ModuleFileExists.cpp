#include "windows/ModuleFileExists.h"

#include <windows.h>

#include "win32/Handles.h"

bool FileExists(const std::wstring& path) {
    bool answer = false;
    if (!path.empty()) {
        // No "insert a disk" box for an empty removable drive.
        DWORD oldMode = 0;
        SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
        // Shares everything: a readme open in an editor still exists. Only a file locked
        // without sharing answers false.
        win32::ScopedFile file(CreateFileW(
            path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        // A folder fails the open by itself; devices and pipes are not files.
        answer = file && GetFileType(file.get()) == FILE_TYPE_DISK;
        SetThreadErrorMode(oldMode, nullptr);
    }
    SetLastError(0);
    return answer;
}
