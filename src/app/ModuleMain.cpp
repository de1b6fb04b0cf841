#include "app/ModuleMain.h"

#include <cstring>
#include <utility>

#include "app/FrmMain.h"
#include "forms/App.h"
#include "forms/Guard.h"
#include "win32/Handles.h"
#include "forms/MsgBox.h"
#include "win32/Platform.h"
#include "win32/Text.h"
#include "settings/ModuleReg.h"
#include "windows/frmHelp.h"

std::wstring WinDir;

const wchar_t* const kAlreadyRunningText = L"Zorvaneはすでに起動しています。\r\n強制終了します";
const wchar_t* const kAlreadyRunningTitle = L"警告";
// Per session: each logged-on user has a copy of their own.
const wchar_t* const kInstanceMutexName = L"Local\\Zorvane.Instance";

namespace {
UINT const kWindowsDirBuffer = 260;
}

std::wstring GetWindowsDir() {
    char buffer[kWindowsDirBuffer] = {};
    GetWindowsDirectoryA(buffer, kWindowsDirBuffer);  // result deliberately not examined
    return win32::FromAnsi(std::string(buffer, strnlen(buffer, kWindowsDirBuffer)));
}

std::wstring WithTrailingBackslash(std::wstring path) {
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path;
}

// The handle is kept for the life of the process; the system closes it at the end.
bool PrevInstance() {
    static win32::ScopedHandle mutex;  // held for the life of the process
    if (mutex) return false;
    win32::ScopedHandle created(win32::platform().CreateMutexW(kInstanceMutexName));
    DWORD error = GetLastError();
    // Refused: a copy running elevated holds it. Counted as running, not as none: failing open
    // would put a second icon beside the first.
    if (!created) return error == ERROR_ACCESS_DENIED;
    if (error == ERROR_ALREADY_EXISTS) return true;
    mutex = std::move(created);
    return false;
}

bool ClaimFirstStart(HKEY root) {
    if (!win32::RegReadString(root, kSettingsKey, kValueFirstStart).empty()) return false;
    win32::RegWriteString(root, kSettingsKey, kValueFirstStart, L"END");
    return true;
}

FrmMain& MainForm() {
    static FrmMain form;
    return form;
}

void WarnAlreadyRunning() {
    forms::MsgBox(kAlreadyRunningText, forms::kMsgCritical, kAlreadyRunningTitle);
}

void Main() {
    if (PrevInstance()) {
        WarnAlreadyRunning();
        forms::End();
    }
    FrmMain& frm = MainForm();
    // An exception at the start ends the program, but never with its icon left behind.
    forms::OnFatal([&frm] { frm.crsTrayIcon().AllHide(); });
    forms::GuardedStart([&frm] {
        WinDir = WithTrailingBackslash(GetWindowsDir());
        // Resolved before the load, which already rescans; again whenever it may have changed.
        frm.fileMain.Path = ResolveRecentFolder(WinDir);
        frm.fileMain.Resolve = [] { return ResolveRecentFolder(WinDir); };
        frm.fileMain.Preferred = WinDir + L"recent";
        frm.LoadForm();
        // After the load, so the icon is already in place when the Help window appears.
        if (ClaimFirstStart()) ShowHelp(false, AppDir);
    });
}
