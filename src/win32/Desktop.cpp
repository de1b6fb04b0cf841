#include "win32/Desktop.h"

#include "win32/Text.h"

namespace win32 {

namespace {

std::wstring ObjectName(HANDLE object) {
    wchar_t name[256] = {};
    DWORD needed = 0;
    if (!object || !GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, &needed))
        return {};
    name[255] = L'\0';
    return name;
}

}  // namespace

bool OnInteractiveDesktop() {
    std::wstring const station = ObjectName(GetProcessWindowStation());
    if (!win32::SameNameIgnoringCase(station.c_str(), station.size(), L"WinSta0", 7)) return false;
    HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (!input) return false;
    std::wstring const inputName = ObjectName(input);
    CloseDesktop(input);
    std::wstring const ours = ObjectName(GetThreadDesktop(GetCurrentThreadId()));
    return !ours.empty() && win32::SameNameIgnoringCase(ours.c_str(), ours.size(),
                                                        inputName.c_str(), inputName.size());
}

}  // namespace win32
