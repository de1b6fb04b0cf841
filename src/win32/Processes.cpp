#include "win32/Processes.h"

#include <tlhelp32.h>

#include <string>

#include "win32/Handles.h"
#include "win32/Text.h"

namespace win32 {

DWORD UserSession() {
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session) && session != 0) return session;
    DWORD const console = WTSGetActiveConsoleSessionId();
    return console == 0xFFFFFFFF ? session : console;
}

// A snapshot that cannot be taken answers true: a program that may run is treated as running.
bool ImageRunsIn(std::wstring_view image, DWORD session) {
    // Closed like a file's handle, INVALID_HANDLE_VALUE its failure.
    ScopedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        std::wstring_view const name = entry.szExeFile;
        if (!SameNameIgnoringCase(name, image)) continue;
        DWORD in = 0;
        // A process whose session cannot be told is counted as in it.
        if (!ProcessIdToSessionId(entry.th32ProcessID, &in) || in == session) return true;
    }
    return false;
}

// Another session's namespace is reached by its "Session\N\" prefix; this one's by the bare name.
bool MutexExistsIn(std::wstring_view name, DWORD session) {
    DWORD own = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &own);
    std::wstring const full = session == own
                                  ? std::wstring(name)
                                  : L"Session\\" + Decimal(session) + L"\\" + std::wstring(name);
    ScopedHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, full.c_str()));
    if (mutex) return true;
    DWORD const error = GetLastError();
    return error == ERROR_ACCESS_DENIED;
}

bool Runs(const Program& program, DWORD session) {
    for (const wchar_t* image : program.images)
        if (ImageRunsIn(image, session)) return true;
    for (const wchar_t* mutex : program.mutexes)
        if (MutexExistsIn(mutex, session)) return true;
    return false;
}

}  // namespace win32
