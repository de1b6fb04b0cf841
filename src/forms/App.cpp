/*
 * Finds the program's folder, pumps the thread's messages with the forms' own key handling tried
 * first, and ends the process.
 */
#include "forms/App.h"

#include <windows.h>

#include "forms/Form.h"

namespace forms {

std::wstring AppPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A count equal to the buffer size means the path was cut short, so the buffer doubles,
        // 260 to 520 and on. A failed call gives 0 and ends as an empty folder.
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

int RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (Form::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void End() { ExitProcess(0); }

}  // namespace forms
