// Behaviour recorder: runs the real program in this process through one scenario and logs every
// call it makes through the platform seam (requests to the notification area, foreground calls,
// boxes, beeps, sleeps, shell calls, zoom rectangles, menus), with what it leaves in the registry
// and the recent folder. The logs of tests/recorder/logs/ are what the program does; a change that
// must not alter behaviour must leave them identical.
//
//   zrecord SCENARIO LOG     runs one scenario, writes its log (UTF-8)
//   zrecord --list           prints the scenarios' names
//
// Handles, times and the test's own paths never enter a log: windows are named by their top-level
// caption, icons by the picture they show, paths relative to the program's folder.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../unit/AnotherPass.h"
#include "app/App.h"
#include "win32/Platform.h"
#include "win32/Waits.h"
#include "Probe.h"
#include "Version.h"
#include "resource.h"

using namespace app;

namespace {

// --- the log ---------------------------------------------------------------------------------

HANDLE logFile = INVALID_HANDLE_VALUE;

// Written at once: a fatal error at the start ends the process without returning here.
void Log(const std::wstring& line) {
    std::string s = probe::Utf8(line) + "\n";
    DWORD written = 0;
    WriteFile(logFile, s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
    FlushFileBuffers(logFile);
}

std::wstring Hex(unsigned long v) {
    wchar_t b[16];
    swprintf(b, 16, L"0x%lx", v);
    return b;
}

// Line breaks inside a box's text become a visible \r and \n, so one call stays one line of the
// log and two logs compare line by line.
std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r')
            out += L"\\r";
        else if (c == L'\n')
            out += L"\\n";
        else
            out += c;
    }
    return out;
}

std::wstring Caption(HWND h) {
    wchar_t text[256] = {};
    GetWindowTextW(h, text, 256);
    return text;
}

// A window by what a user sees of it: its top-level window's caption.
std::wstring WindowName(HWND h) {
    // Tells no window at all from a handle whose window has been destroyed; without this both
    // would read as an empty caption.
    if (!h) return L"none";
    if (!IsWindow(h)) return L"gone";
    HWND top = GetAncestor(h, GA_ROOT);
    return L"\"" + Caption(top ? top : h) + L"\"";
}

std::wstring RectText(const RECT* r) {
    if (!r) return L"null";
    wchar_t b[64];
    swprintf(b, 64, L"(%ld,%ld,%ld,%ld)", r->left, r->top, r->right, r->bottom);
    return b;
}

std::wstring appDir;  // the program's folder, with a trailing backslash

// The program's folder, wherever the checkout is, reads "<app>".
std::wstring WithoutAppDir(std::wstring text) {
    // The trailing backslash is dropped so that the folder's own path matches as well as the files
    // in it. While appDir is still empty, dir comes out empty too and the text is returned
    // unchanged.
    std::wstring const dir = appDir.substr(0, appDir.size() - 1);
    if (dir.empty()) return text;
    for (size_t at = 0; at + dir.size() <= text.size(); ++at) {
        // Compared without regard to case, since the same folder can be spelt with different
        // capitals in a path.
        if (CompareStringOrdinal(text.c_str() + at, static_cast<int>(dir.size()), dir.c_str(),
                                 static_cast<int>(dir.size()), TRUE) == CSTR_EQUAL) {
            text.replace(at, dir.size(), L"<app>");
            // With the loop's own ++at this moves 5 characters on, the length of "<app>", so the
            // search resumes behind the replacement. With the folder C:\t, "C:\t\x.txt" becomes
            // "<app>\x.txt" and the next look is at the backslash.
            at += 4;
        }
    }
    return text;
}

// A null path stays distinct from an empty one: null is logged bare, an empty path as a pair of
// quotes.
std::wstring Relative(const wchar_t* path) {
    if (!path) return L"null";
    return L"\"" + WithoutAppDir(path) + L"\"";
}

// --- icons by their picture --------------------------------------------------------------------

std::string Pixels(HICON icon) {
    // Builds a fingerprint of the icon that two handles of the same picture share: the colour
    // bitmap, then the mask, each as its size followed by its pixels. A monochrome icon has no
    // colour bitmap and gives the mask alone. No icon gives an empty string.
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    std::string bits;
    HDC dc = GetDC(nullptr);
    for (HBITMAP bm : {info.hbmColor, info.hbmMask}) {
        if (!bm) continue;
        BITMAP b{};
        GetObjectW(bm, sizeof b, &b);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = b.bmWidth;
        bi.bmiHeader.biHeight = b.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        // At 32 bits a pixel the rows need no padding, so width times height times 4 is the exact
        // size: 1024 bytes for a 16 by 16 bitmap.
        std::string chunk(static_cast<size_t>(b.bmWidth) * static_cast<size_t>(b.bmHeight) * 4,
                          '\0');
        GetDIBits(dc, bm, 0, static_cast<UINT>(b.bmHeight), chunk.data(), &bi, DIB_RGB_COLORS);
        bits += std::to_string(b.bmWidth) + "x" + std::to_string(b.bmHeight) + chunk;
        // GetIconInfo hands out copies of both bitmaps that belong to the caller; without this
        // each icon logged would leak two GDI objects.
        DeleteObject(bm);
    }
    ReleaseDC(nullptr, dc);
    return bits;
}

// "full", or the animation frames that show this picture ("frame 12/14/16/18/19"), at its size.
std::wstring IconName(HICON icon) {
    if (!icon) return L"none";
    int size = probe::IconWidth(icon);
    std::string mine = Pixels(icon);
    std::wstring name;
    // The reference is loaded at the size of the icon in question, because Pixels compares sizes
    // and raw pixels and the same picture at 16 and at 24 pixels would never match. It is loaded
    // unshared, so it has to be destroyed here.
    auto matches = [&](int id) {
        HICON ref = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        bool same = ref && Pixels(ref) == mine;
        if (ref) DestroyIcon(ref);
        return same;
    };
    if (matches(IDI_TRAYFULL)) name = L"full";
    std::wstring frames;
    // Goes through every frame without stopping at the first match, since several frames can show
    // one picture. A picture that is both the full icon and a frame is named with both, as in
    // "full+frame 3 16px".
    for (int k = 0; k < IDI_TRAYANI_COUNT; ++k)
        if (matches(IDI_TRAYANI0 + k)) frames += (frames.empty() ? L"" : L"/") + std::to_wstring(k);
    if (!frames.empty()) name += (name.empty() ? L"" : L"+") + (L"frame " + frames);
    if (name.empty()) name = L"unknown";
    return name + L" " + std::to_wstring(size) + L"px";
}

// --- the recorded seam -----------------------------------------------------------------------

HWND trayWindow = nullptr;     // where the icon's callbacks go, as its last request said
HWND standInBar = nullptr;     // the taskbar the zoom and the menu find
HWND standInNotify = nullptr;  // its notification area
std::wstring menuChoice;       // what the next menu chooses: "Group>Item" or "Item"
// The time the program reads through GetTickCount64. It moves only when the recorded Sleep adds
// its milliseconds or a scenario adds to it, so it does not depend on the machine's speed: a Sleep
// of 500 at the start takes it from 1000000 to 1000500. The steps themselves are timed by the real
// GetTickCount.
ULONGLONG clock = 1000000;

std::wstring Action(DWORD a) {
    switch (a) {
        case NIM_ADD:
            return L"ADD";
        case NIM_MODIFY:
            return L"MODIFY";
        case NIM_DELETE:
            return L"DELETE";
        default:
            return Hex(a);
    }
}

// Reads the tip as the raw field of the ANSI structure. The length is bounded by the field, so a
// missing terminator cannot lead past it, and the text is decoded as code page 932 whatever the
// system's own is. The byte count is taken before decoding: three full-width kana log as bytes=6.
// Anything other than zero behind the text is reported as rest-not-zero.
std::wstring AnsiTip(const char* tip, size_t size) {
    size_t n = strnlen(tip, size);
    bool zeroRest = true;
    for (size_t i = n; i < size; ++i) zeroRest = zeroRest && tip[i] == 0;
    int w = MultiByteToWideChar(932, 0, tip, static_cast<int>(n), nullptr, 0);
    std::wstring text(static_cast<size_t>(w), L'\0');
    MultiByteToWideChar(932, 0, tip, static_cast<int>(n), text.data(), w);
    return L"tip=\"" + text + L"\" bytes=" + std::to_wstring(n) +
           (zeroRest ? L"" : L" rest-not-zero");
}

// Logs a menu as an indented tree, four spaces deeper for each submenu, going down into a submenu
// right after the line of the item that opens it. The texts keep their & marks, so they read as
// FindCommand expects them.
void MenuTree(HMENU menu, const std::wstring& indent) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW mi{};
        // The structure is set up anew for each item because GetMenuItemInfo writes the text's
        // length back into cch; a reused one would cut the following texts to the length of the
        // one before.
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        mi.dwTypeData = text;
        mi.cch = 128;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi);
        if (mi.fType & MFT_SEPARATOR) {
            Log(indent + L"----");
            continue;
        }
        Log(indent + ((mi.fState & MFS_CHECKED) ? L"[x] " : L"[ ] ") + text +
            ((mi.fState & MFS_DISABLED) ? L" (disabled)" : L""));
        if (mi.hSubMenu) MenuTree(mi.hSubMenu, indent + L"    ");
    }
}

// Resolves a choice such as "メッセージ(&M)>OFF" to a command id. The part before the first > has to
// equal an item's text exactly, & mark included; the rest is then looked up in that item's
// submenu. The result is 0 when nothing matches, and also when the path ends at an item that only
// opens a submenu.
UINT FindCommand(HMENU menu, const std::wstring& path) {
    size_t cut = path.find(L'>');
    std::wstring head = path.substr(0, cut);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (head != text) continue;
        HMENU sub = GetSubMenu(menu, i);
        if (cut == std::wstring::npos) return sub ? 0 : GetMenuItemID(menu, i);
        if (sub) return FindCommand(sub, path.substr(cut + 1));
    }
    return 0;
}

// Replaces the platform's functions with ones that log the call and give a fixed answer. Only
// SetForegroundWindow and ExitProcess go on to the real function; the others merely report
// success, so no icon, box, menu or zoom reaches the screen. The window lookups and the clock
// answer without logging. Call it after the override is in place and before the program starts, or
// the first requests are missed.
void Record(win32::Platform& p) {
    p.Shell_NotifyIconA = [](DWORD action, NOTIFYICONDATAA* d) {
        // A delete leaves the last address standing, so trayWindow is what the latest add or
        // modify named.
        if (action != NIM_DELETE) trayWindow = d->hWnd;
        Log(L"tray " + Action(action) + L" size=" + std::to_wstring(d->cbSize) + L" wnd=" +
            WindowName(d->hWnd) + L" id=" + std::to_wstring(d->uID) + L" flags=" +
            std::to_wstring(d->uFlags) + L" msg=" + std::to_wstring(d->uCallbackMessage) +
            L" icon=" + IconName(d->hIcon) + L" " + AnsiTip(d->szTip, sizeof d->szTip));
        return TRUE;
    };
    p.Shell_NotifyIconW = [](DWORD action, NOTIFYICONDATAW* d) {
        if (action != NIM_DELETE) trayWindow = d->hWnd;
        Log(L"tray-wide " + Action(action) + L" size=" + std::to_wstring(d->cbSize) + L" wnd=" +
            WindowName(d->hWnd) + L" id=" + std::to_wstring(d->uID) + L" flags=" +
            std::to_wstring(d->uFlags) + L" msg=" + std::to_wstring(d->uCallbackMessage) +
            L" icon=" + IconName(d->hIcon) + L" tip=\"" + d->szTip + L"\"");
        return TRUE;
    };
    p.SetForegroundWindow = [](HWND h) {
        // WindowName shows only the top-level caption, so a child window that is given the
        // foreground is marked here; otherwise it would read the same as its parent.
        Log(L"foreground " + WindowName(h) +
            (h && GetAncestor(h, GA_ROOT) != h ? L" (child)" : L""));
        return ::SetForegroundWindow(h);
    };
    p.MessageBoxW = [](HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
        Log(L"box owner=" + WindowName(owner) + L" style=" + Hex(style) + L" title=\"" + title +
            L"\" text=\"" + Escaped(WithoutAppDir(text)) + L"\"");
        // The box is answered at once without opening, so no step is needed to close it and the
        // program goes on as after a press of OK.
        return IDOK;
    };
    p.MessageBeep = [](UINT type) {
        Log(L"beep " + Hex(type));
        return TRUE;
    };
    p.Sleep = [](DWORD ms) {
        Log(L"sleep " + std::to_wstring(ms));
        // Nothing waits. The time is added to the clock instead, so the program still sees it
        // pass.
        clock += ms;
    };
    p.ShellExecuteW = [](HWND owner, const wchar_t* verb, const wchar_t* file,
                         const wchar_t* params, const wchar_t* dir, int show) {
        Log(L"shell owner=" + WindowName(owner) + L" verb=" + (verb ? verb : L"null") + L" file=" +
            Relative(file) + L" params=" + (params ? params : L"null") + L" dir=" + Relative(dir) +
            L" show=" + std::to_wstring(show));
        // The web link has no program to open it: the failure's box is recorded too.
        bool const fails = file && wcsncmp(file, L"https:", 6) == 0;
        // ShellExecute reports success by a value above 32, which 42 stands for; SE_ERR_NOASSOC
        // lies below that.
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(fails ? SE_ERR_NOASSOC : 42));
    };
    p.FindWindowA = [](const char* cls, const char*) -> HWND {
        return cls && lstrcmpA(cls, "Shell_TrayWnd") == 0 ? standInBar : nullptr;
    };
    p.FindWindowExA = [](HWND parent, HWND, const char* cls, const char*) -> HWND {
        return parent == standInBar && cls && lstrcmpA(cls, "TrayNotifyWnd") == 0 ? standInNotify
                                                                                  : nullptr;
    };
    p.DrawAnimatedRects = [](HWND wnd, int kind, const RECT* from, const RECT* to) {
        Log(L"zoom " + WindowName(wnd) + L" kind=" + std::to_wstring(kind) + L" from=" +
            RectText(from) + L" to=" + RectText(to));
        return TRUE;
    };
    p.TrackPopupMenuEx = [](HMENU menu, UINT flags, int x, int y, HWND owner) -> BOOL {
        Log(L"menu owner=" + WindowName(owner) + L" flags=" + Hex(flags) + L" at=(" +
            std::to_wstring(x) + L"," + std::to_wstring(y) + L")");
        MenuTree(menu, L"    ");
        // No menu opens: the choice is looked up in the menu as the program built it, and its id
        // is returned as TrackPopupMenuEx does with TPM_RETURNCMD. An empty choice gives 0, the
        // answer for a menu closed without choosing. A choice the menu does not hold gives 0 as
        // well, but is logged as missing.
        UINT chosen = menuChoice.empty() ? 0 : FindCommand(menu, menuChoice);
        Log(L"menu chose \"" + menuChoice + L"\"" +
            (menuChoice.empty() || chosen ? L"" : L" (missing)"));
        // A choice serves one menu only; a later menu without a choice of its own is dismissed.
        menuChoice.clear();
        return static_cast<BOOL>(chosen);
    };
    p.GetTickCount64 = [] { return clock; };
    p.SHChangeNotify = [](LONG event, UINT flags, const void*, const void*) {
        Log(L"shell-notify event=" + Hex(static_cast<unsigned long>(event)) + L" flags=" +
            Hex(flags));
    };
    // Saved before the entry is replaced, or the replacement would end up calling itself. The log
    // line comes first because the real function does not return.
    auto realExit = p.ExitProcess;
    p.ExitProcess = [realExit](UINT code) {
        Log(L"exit-process " + std::to_wstring(code));
        realExit(code);
    };
}

// --- the places a scenario prepares and reads --------------------------------------------------

wchar_t const kSettings[] = L"Software\\Quendrial\\Zorvane";
wchar_t const kMachineRun[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
wchar_t const kUserRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
wchar_t const kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// The folder named recent under the Windows directory, where the scenarios put their shortcuts. It
// is not the user's own recent folder, which UserRecent asks the shell for and which holds the
// jump lists.
std::wstring RecentFolder() {
    wchar_t dir[MAX_PATH] = {};
    GetWindowsDirectoryW(dir, MAX_PATH);
    return std::wstring(dir) + L"\\recent";
}

std::wstring UserRecent() {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

void Set(const wchar_t* value, const wchar_t* text) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    // The size counts bytes and includes the terminator, as REG_SZ asks: "OFF" is written as 8
    // bytes.
    RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Names of the files directly in a folder, without subfolders. They are sorted because the order
// in which a search returns them depends on the file system, and the log must not. A folder that
// does not exist gives an empty list.
std::vector<std::wstring> Files(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::wstring& folder) {
    for (const std::wstring& name : Files(folder)) {
        std::wstring path = folder + L"\\" + name;
        // DeleteFile refuses a read-only file, and some scenarios leave one behind on purpose.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

// Creates the file or replaces its content. The attributes are set only after the handle is
// closed; 0 leaves them as they are.
void WriteFileText(const std::wstring& path, const std::string& bytes, DWORD attributes = 0) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
}

// Writes n files numbered from 1: AddShortcuts(2, L"more") gives more1.lnk and more2.lnk. They
// carry the extension but no target; a scenario in which the target matters uses AddShortcutTo.
// The string's length of 4 is given explicitly because the zero bytes would otherwise end it after
// the L.
void AddShortcuts(int n, const wchar_t* prefix = L"doc") {
    CreateDirectoryW(RecentFolder().c_str(), nullptr);
    for (int i = 1; i <= n; ++i)
        WriteFileText(RecentFolder() + L"\\" + prefix + std::to_wstring(i) + L".lnk",
                      std::string("L\0\0\0", 4) + "shortcut");
}

// Documents a scenario's shortcuts point at, in a folder of its own under the temporary folder.
std::wstring Documents() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"zrecord-documents";
}

// A shortcut to a document of Documents(), written by the system's own shell link object.
void AddShortcutTo(const wchar_t* name, const wchar_t* document) {
    CreateDirectoryW(Documents().c_str(), nullptr);
    std::wstring const target = Documents() + L"\\" + document;
    // The document is written before the link, so the link object is given a path that exists.
    WriteFileText(target, "document");
    HRESULT const com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(target.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            file->Save((RecentFolder() + L"\\" + name).c_str(), TRUE);
            file->Release();
        }
        link->Release();
    }
    // Each successful CoInitializeEx needs its own CoUninitialize, also when it reports that COM
    // was already running on this thread. A failed one, for instance because the thread is in
    // another apartment model, must not be balanced.
    if (SUCCEEDED(com)) CoUninitialize();
}

// Another program's pass, holding the user's pass lock from the preparation until a step lets go.
std::unique_ptr<test::AnotherPass> anotherPass;

// Puts the account back to a bare start: the program's settings and Run values, the Explorer list
// RecentDocs, both folders' files and the readmes are deleted. It runs before and after each
// scenario and for --reset. It works on the real registry and folders, the user's own jump lists
// included, so a run costs the account these lists.
void Reset() {
    anotherPass.reset();
    EmptyFolder(Documents());
    // RemoveDirectory takes only an empty folder, which is why its files go first.
    RemoveDirectoryW(Documents().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quendrial");
    for (auto [root, key] :
         {std::pair{HKEY_LOCAL_MACHINE, kMachineRun}, std::pair{HKEY_CURRENT_USER, kUserRun}}) {
        HKEY k = nullptr;
        // The key is opened, not created, so a Run key that is absent, or that this user may not
        // write, is simply passed over.
        if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
            RegDeleteValueW(k, L"Zorvane");
            RegCloseKey(k);
        }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kExplorer) + L"\\RecentDocs").c_str());
    CreateDirectoryW(RecentFolder().c_str(), nullptr);
    EmptyFolder(RecentFolder());
    EmptyFolder(UserRecent() + L"\\AutomaticDestinations");
    for (const wchar_t* name : {L"Readme.txt", L"Readme.html"})
        DeleteFileW((appDir + name).c_str());
}

// Distinguishes a key that cannot be opened, "(no key)", from a key whose value cannot be read,
// "(none)". A path in the value is logged relative to the program's folder.
std::wstring ValueText(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return L"(no key)";
    wchar_t data[1024] = {};
    // One character of the zeroed buffer is held back, because a registry string may be stored
    // without a terminator; the last zero then ends it.
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    LONG r = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS) return L"(none)";
    return Relative(data);
}

// What the scenario left: the settings, the Run values, the folders' files.
void LogState() {
    Log(L"state:");
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &k) == ERROR_SUCCESS) {
        std::vector<std::wstring> lines;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameSize = 256;
            wchar_t data[1024] = {};
            DWORD size = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(k, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                              &size) != ERROR_SUCCESS)
                break;
            lines.push_back(L"    setting " + std::wstring(name) + L"=\"" + data + L"\"");
        }
        RegCloseKey(k);
        // Registry values come back in no guaranteed order, so they are sorted before they are
        // logged.
        std::sort(lines.begin(), lines.end());
        for (const std::wstring& line : lines) Log(line);
    } else {
        Log(L"    no settings key");
    }
    // The policies, as the program reads them: through the 64-bit view.
    for (auto [root, which] :
         {std::pair{HKEY_LOCAL_MACHINE, L"machine"}, {HKEY_CURRENT_USER, L"user"}}) {
        HKEY policy = nullptr;
        if (RegOpenKeyExW(root, L"Software\\Policies\\Quendrial\\Zorvane", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY, &policy) != ERROR_SUCCESS) {
            Log(std::wstring(L"    policies (") + which + L"): none");
            continue;
        }
        std::vector<std::wstring> lines;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameSize = 256;
            BYTE data[1024] = {};
            DWORD size = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(policy, i, name, &nameSize, nullptr, &type, data, &size) !=
                ERROR_SUCCESS)
                break;
            DWORD number = 0;
            memcpy(&number, data, sizeof number);
            // Only a REG_DWORD of the full four bytes is shown as a number. Another value is shown
            // by its type alone: a REG_SZ logs as "type 1".
            std::wstring const shown = type == REG_DWORD && size == sizeof number
                                           ? std::to_wstring(number)
                                           : L"type " + std::to_wstring(type);
            lines.push_back(std::wstring(L"    policy (") + which + L") " + name + L"=" + shown);
        }
        RegCloseKey(policy);
        std::sort(lines.begin(), lines.end());
        // A policy key that exists but holds no values is logged like one that is absent. Its
        // subkeys are not listed.
        if (lines.empty()) Log(std::wstring(L"    policies (") + which + L"): none");
        for (const std::wstring& line : lines) Log(line);
    }
    Log(L"    run (machine)=" + ValueText(HKEY_LOCAL_MACHINE, kMachineRun, L"Zorvane"));
    Log(L"    run (user)=" + ValueText(HKEY_CURRENT_USER, kUserRun, L"Zorvane"));
    for (const std::wstring& name : Files(RecentFolder())) Log(L"    recent " + name);
    for (const std::wstring& name : Files(UserRecent() + L"\\AutomaticDestinations"))
        Log(L"    jump list " + name);
}

// --- driving the program ---------------------------------------------------------------------

HWND MainWindow() { return FindWindowW(nullptr, L"Zorvane Ver." ZORVANE_VERSION_SHOWN); }

// Imitates the shell's report of a mouse event on the icon: the mouse message travels in lParam of
// a WM_MOUSEMOVE, to the window named by the last tray request. It is posted, so the step returns
// before the program handles it. Being an arbitrary number, it also lets a scenario send what no
// mouse would.
void Callback(UINT mouseMessage) {
    Log(L"> callback " + std::to_wstring(mouseMessage));
    PostMessageW(trayWindow, WM_MOUSEMOVE, 0, static_cast<LPARAM>(mouseMessage));
}

void LeftClick() {
    Callback(WM_LBUTTONDOWN);
    Callback(WM_LBUTTONUP);
}

void RightClick(const std::wstring& choice) {
    // The menu opens beside the taskbar, where the pointer is.
    SetCursorPos(780, 590);
    // Set before the click is posted, because the recorded TrackPopupMenuEx reads it when the
    // program handles the click.
    menuChoice = choice;
    Callback(WM_RBUTTONDOWN);
    Callback(WM_RBUTTONUP);
}

void Tick() {
    Log(L"> tick");
    // Carries timer id 1, the one RunScenario kills after the start, so a tick happens exactly
    // where a scenario asks for it.
    PostMessageW(MainWindow(), WM_TIMER, 1, 0);
}

// A control of `window` by its class and text: the whole caption of a button, a part of a link's.
struct ChildSearch {
    const wchar_t* cls;
    std::wstring text;
    bool whole;
    HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    std::wstring const text = Caption(h);
    // The class is compared without regard to case, as window class names are; the text has to
    // match exactly. Returning FALSE ends the enumeration, so the first matching control wins.
    if (lstrcmpiW(cls, s->cls) == 0 &&
        (s->whole ? text == s->text : text.find(s->text) != std::wstring::npos)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

// The search is passed by value and MatchChild fills in `found` of this copy through the pointer.
// A missing window and a missing control are both logged as not found and give null; the callers
// then do nothing and the scenario goes on, so the gap shows up in the log.
HWND FindChild(const wchar_t* window, ChildSearch search) {
    HWND w = FindWindowW(nullptr, window);
    if (w) EnumChildWindows(w, &MatchChild, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Log(L"    (not found)");
    return search.found;
}

void PressButton(const wchar_t* window, const wchar_t* caption) {
    Log(L"> press \"" + std::wstring(caption) + L"\" in \"" + window + L"\"");
    // Posted rather than sent: a button whose handler opens a window with a loop of its own would
    // otherwise hold up this step until that window closed.
    if (HWND button = FindChild(window, {L"Button", caption, true}))
        PostMessageW(button, BM_CLICK, 0, 0);
}

void ClickLink(const wchar_t* window, const wchar_t* containing) {
    Log(L"> click link \"" + std::wstring(containing) + L"\" in \"" + window + L"\"");
    // The link is looked for as an Edit control. The press and the release both land at (3,3) of
    // its own area, so they count as one click on it.
    if (HWND link = FindChild(window, {L"Edit", containing, false})) {
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
}

// Sent, not posted, because the answer belongs in the log. The call also returns only after the
// message is handled, so lParam may point at a local variable of the step, as the RECT of the
// density steps does.
void Send(UINT msg, WPARAM wp, LPARAM lp, const wchar_t* what) {
    Log(L"> " + std::wstring(what));
    LRESULT r = SendMessageW(MainWindow(), msg, wp, lp);
    Log(L"    answered " + std::to_wstring(r));
}

// One step of a scenario and the time the program is given after it, in which every message it
// posts itself (the watch's, a settle timer's) is handled.
struct Step {
    // Real milliseconds, counted from the moment the step returns.
    DWORD afterMs;
    std::function<void()> run;
};

struct Scenario {
    const wchar_t* name;
    // Runs after Reset and before the program starts, so it sets up what the program finds at its
    // start. What has to change while the program runs belongs in a step.
    std::function<void()> prepare;
    std::vector<Step> steps;
};

Step Do(std::function<void()> run, DWORD afterMs = 400) { return {afterMs, std::move(run)}; }
Step Exit() {
    // Ends the program the way a user does, through its own menu, so the closing calls are
    // recorded too.
    return Do([] { RightClick(L"終了(&X)"); });
}
// Waits 0 ms, since logging the state leaves the program nothing to handle.
Step State() { return Do(LogState, 0); }

// Without this value the start counts as the first one: first-start leaves it out and has the help
// window to close.
void SeenBefore() { Set(L"INITver108", L"END"); }

// Writes only the given options, so those not named stay absent and the program falls back on its
// own defaults for them.
void Options(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs) {
    SeenBefore();
    for (auto [name, value] : pairs) Set(name, value);
}

void AllQuiet() { Options({{L"Message", L"OFF"}, {L"BEEP", L"OFF"}, {L"ANI", L"OFF"}}); }

std::vector<Scenario> Scenarios() {
    // The captions and menu texts below are compared character by character, half-width kana and
    // double spaces included. A change to them in the program has to be made here too, or the log
    // fills with "(not found)" and "(missing)".
    wchar_t const kAbout[] = L"Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -";
    wchar_t const kHelp[] = L"Zorvane  - ヘルプ画面 -";
    return {
        {L"first-start",
         [] {},
         {Do([] {}, 800), State(), Do([=] { PressButton(kHelp, L"OK"); }), Exit()}},
        {L"start-full",
         [] {
             SeenBefore();
             AddShortcuts(3);
         },
         {State(), Exit()}},
        {L"click-animated",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"ON"}, {L"ANI", L"ON"}});
             AddShortcuts(3);
         },
         {Do(LeftClick, 1500), State(), Exit()}},
        {L"click-plain",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"OFF"}, {L"ANI", L"OFF"}});
             AddShortcuts(2);
         },
         {Do(LeftClick, 800), State(), Exit()}},
        {L"click-empty",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"ON"}, {L"ANI", L"ON"}});
         },
         {Do(LeftClick, 800), State(), Exit()}},
        {L"click-survivor",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"ON"}, {L"ANI", L"ON"}});
             AddShortcuts(2);
             // The read-only attribute makes a plain DeleteFile fail, which gives the pass one
             // file that resists beside two that do not.
             WriteFileText(RecentFolder() + L"\\kept.lnk", "L", FILE_ATTRIBUTE_READONLY);
         },
         {Do(LeftClick, 1500), State(), Do([] {
              // The attribute comes off after the state is logged, so the exit that follows meets
              // an ordinary file.
              SetFileAttributesW((RecentFolder() + L"\\kept.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
          }),
          Exit()}},
        {L"click-survivor-quiet",
         [] {
             AllQuiet();
             WriteFileText(RecentFolder() + L"\\kept.lnk", "L", FILE_ATTRIBUTE_READONLY);
         },
         {Do(LeftClick, 800), State(), Do([] {
              SetFileAttributesW((RecentFolder() + L"\\kept.lnk").c_str(), FILE_ATTRIBUTE_NORMAL);
          }),
          Exit()}},
        {L"click-busy",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"ON"}, {L"ANI", L"ON"}});
             AddShortcuts(2);
             // The lock is taken before the program starts and let go only after the state is
             // logged, so the click falls wholly within the other pass.
             anotherPass = std::make_unique<test::AnotherPass>();
         },
         {Do(LeftClick, 1500), State(), Do([] { anotherPass.reset(); }), Exit()}},
        {L"click-kept",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"OFF"}, {L"ANI", L"OFF"}});
             HKEY keep = nullptr;
             RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Keep").c_str(), 0,
                             nullptr, 0, KEY_SET_VALUE, nullptr, &keep, nullptr);
             // This path has to equal the one AddShortcutTo gives kept.lnk, Documents() plus the
             // name. other.lnk points beside it and shows the difference a Keep entry makes.
             std::wstring const kept = Documents() + L"\\kept.txt";
             RegSetValueExW(keep, L"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(kept.c_str()),
                            static_cast<DWORD>((kept.size() + 1) * sizeof(wchar_t)));
             RegCloseKey(keep);
             AddShortcutTo(L"kept.lnk", L"kept.txt");
             AddShortcutTo(L"other.lnk", L"other.txt");
         },
         {Do(LeftClick, 800), State(), Exit()}},
        {L"menu-options",
         [] { SeenBefore(); },
         {Do([] { RightClick(L"メッセージ(&M)>OFF"); }),
          Do([] { RightClick(L"ビープ音(&B)>鳴らさない"); }),
          Do([] { RightClick(L"アニメーション(&A)>OFF"); }),
          Do([] { RightClick(L"常に削除(&D)>ON"); }),
          Do([] { RightClick(L"ジャンプリスト(&J)>削除する"); }),
          Do([] { RightClick(L"エクスプローラーの履歴(&E)>削除する"); }),
          Do([] { RightClick(L"サインアウト時に削除(&S)>ON"); }),
          Do([] { RightClick(L"Windows起動時(&W)>常駐しない"); }), Do([] { RightClick(L""); }),
          State(), Do([] { RightClick(L"Windows起動時(&W)>常駐する"); }), State(), Exit()}},
        {L"tick",
         [] {
             AllQuiet();
             AddShortcuts(1);
         },
         {Do(Tick), Do([] { AddShortcuts(2, L"more"); }, 1200), Do(Tick),
          Do([] { Set(L"Always", L"ON"); }), Do(Tick), State(),
          Do([] { EmptyFolder(RecentFolder()); }, 1200), Do(Tick),
          Do([] { clock += 61 * 1000; }, 0), Do(Tick), State(), Exit()}},
        {L"always-watch",
         [] {
             // This scenario never posts a tick and the timer is killed, so whatever removes the
             // new shortcuts within the 2 seconds was not set off by a tick.
             AllQuiet();
             Set(L"Always", L"ON");
         },
         {Do([] { AddShortcuts(4, L"new"); }, 2000), State(), Exit()}},
        {L"about",
         [] { SeenBefore(); },
         {Do([] { RightClick(L"バージョン情報(&V)"); }, 800),
          Do([=] { ClickLink(kAbout, L"@"); }, 600), Do([=] { PressButton(kAbout, L"OK"); }, 600),
          Exit()}},
        {L"help",
         [] {
             SeenBefore();
             // Only the text readme is written. Reset has removed the HTML one, so its button is
             // pressed with no such file in the folder.
             WriteFileText(appDir + L"Readme.txt", "readme");
         },
         {Do([] { RightClick(L"ヘルプ表示(&H)"); }, 800),
          Do([=] { PressButton(kHelp, L"ﾍﾙﾌﾟ(ﾃｷｽﾄ)"); }, 600),
          Do([=] { PressButton(kHelp, L"ﾍﾙﾌﾟ(HTML)"); }, 600),
          Do([=] { ClickLink(kHelp, L"https"); }, 600),
          Do([=] { PressButton(kHelp, L"ﾊﾞｰｼﾞｮﾝ情報"); }, 900),
          Do([=] { PressButton(kAbout, L"OK"); }, 600), Exit()}},
        {L"help-then-click",
         [] {
             Options({{L"Message", L"ON"}, {L"BEEP", L"OFF"}, {L"ANI", L"OFF"}});
             AddShortcuts(2);
         },
         {Do([] { RightClick(L"ヘルプ表示(&H)"); }, 800), Do(LeftClick, 800),
          Do([=] { PressButton(kHelp, L"OK"); }, 600), Exit()}},
        {L"lists",
         [] {
             // A value planted under RecentDocs gives the first click a list to deal with; the
             // second click meets whatever the first one left.
             Options(
                 {{L"Message", L"ON"}, {L"BEEP", L"OFF"}, {L"ANI", L"OFF"}, {L"History", L"ON"}});
             HKEY k = nullptr;
             RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kExplorer) + L"\\RecentDocs").c_str(),
                             0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
             BYTE doc[] = {'d', 'o', 'c'};
             RegSetValueExW(k, L"0", 0, REG_BINARY, doc, sizeof doc);
             RegCloseKey(k);
         },
         {Do(LeftClick, 800), Do(LeftClick, 800), State(), Exit()}},
        {L"sign-out",
         [] {
             // Follows the order in which Windows signs a user out: first the question, then the
             // end with wParam TRUE. No exit step follows, so the run stops when the steps are
             // used up or the program leaves its loop.
             Options({{L"Message", L"ON"}, {L"SignOut", L"ON"}});
             AddShortcuts(2);
         },
         {Do([] { Send(WM_QUERYENDSESSION, 0, 0, L"query end session"); }, 0),
          Do([] { Send(WM_ENDSESSION, TRUE, 0, L"end session"); }, 600), State()}},
        {L"forged",
         [] {
             // The callbacks carry messages that are no mouse events, two of which would close or
             // tear down a window if taken at their word. A normal click follows, with one
             // shortcut waiting, so the log shows whether the icon still works.
             AllQuiet();
             AddShortcuts(1);
         },
         {Do([] { Callback(WM_CLOSE); }), Do([] { Callback(WM_NCDESTROY); }),
          Do([] { Callback(0x0401); }), Do(LeftClick, 800), State(), Exit()}},
        {L"density",
         [] {
             AllQuiet();
             AddShortcuts(1);
         },
         {Do([] {
              RECT r{0, 0, 100, 100};
              // Both halves of wParam hold the new density: 144 is one and a half times the usual
              // 96, to which the second step returns.
              Send(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&r),
                   L"density 144");
          }),
          Do([] {
              RECT r{0, 0, 100, 100};
              Send(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&r), L"density 96");
          }),
          Exit()}},
        {L"taskbar-restart",
         [] { AllQuiet(); },
         {Do([] {
              Log(L"> taskbar created");
              // Explorer broadcasts this registered message when it has created its taskbar anew.
              // Registering the same name yields the same number in every program, so the program
              // recognises it.
              PostMessageW(MainWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
          }),
          Exit()}},
    };
}

LRESULT CALLBACK StandInProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(h, msg, wp, lp);
}

// Two windows that are never shown but have real rectangles. The bar covers (0,570) to (800,600);
// its child, placed relative to it, covers (700,572) to (796,598) on the screen. The fixed numbers
// keep zoom and menu positions the same on any screen size, and the pointer position in
// RightClick, (780,590), lies inside the child.
void MakeStandInTaskbar() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &StandInProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZRecordTaskbar";
    RegisterClassW(&wc);
    standInBar = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 570, 800, 30,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    standInNotify = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 700, 2, 96, 26, standInBar,
                                    nullptr, wc.hInstance, nullptr);
}

// The steps run from a thread timer, so they run wherever the thread waits: in the main loop, in
// a modal window's loop, in a menu's.
std::vector<Step>* steps = nullptr;
// The index of the step to run next. It is moved on before a step runs, so a timer call during
// that step never starts the same one again.
size_t nextStep = 0;
DWORD dueAt = 0;
bool finished = false;

void CALLBACK RunSteps(HWND, UINT, UINT_PTR, DWORD) {
    if (GetTickCount() < dueAt) return;
    // Reached only when the last step's own wait is over, so its messages have been handled before
    // the loop is told to stop. The flag takes effect once control is back in RunScenario's loop,
    // so a modal window still open then holds up the end.
    if (nextStep >= steps->size()) {
        finished = true;
        return;
    }
    Step& step = (*steps)[nextStep++];
    dueAt = INFINITE;  // a step that waits in a loop of its own does not run the next one early
    step.run();
    dueAt = GetTickCount() + step.afterMs;
}

int RunScenario(const Scenario& scenario) {
    Reset();
    scenario.prepare();
    Log(L"scenario " + std::wstring(scenario.name));
    win32::ScopedPlatformOverride seam;
    Record(win32::platform());
    MakeStandInTaskbar();
    // A fixed starting point away from the taskbar, so nothing depends on where the pointer was
    // left.
    SetCursorPos(400, 300);
    Log(L"> start");
    App app;
    app.Start();
    // The 5-second tick is driven by the scenario, never by the clock.
    KillTimer(MainWindow(), 1);
    // A copy that lives as long as this function; RunSteps reaches it through the global pointer,
    // as a timer callback takes no argument of ours.
    std::vector<Step> own = scenario.steps;
    steps = &own;
    // Gives the start 300 ms to handle its own messages before the first step.
    dueAt = GetTickCount() + 300;
    // A timer without a window calls RunSteps from whichever loop dispatches messages. It fires
    // about every 20 ms, which is therefore how finely a step's wait is kept.
    SetTimer(nullptr, 0, 20, &RunSteps);
    MSG msg;
    while (!finished) {
        BOOL got = win32::NextMessage(msg);
        // 0 is WM_QUIT and a negative value an error. Either way the program is done, so the state
        // it left is logged here, before Reset wipes it. A run that ends because the steps are
        // used up logs only the states its steps asked for.
        if (got <= 0) {
            Log(L"message loop ended");
            LogState();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Log(L"end");
    Reset();
    return 0;
}

}  // namespace

// Exit codes: 0 after a run, a listing or a reset, 2 for wrong arguments or an unknown scenario, 3
// when the log cannot be created. A program that ends the process itself sets its own code.
int wmain(int argc, wchar_t** argv) {
    std::vector<Scenario> all = Scenarios();
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    appDir = exe;
    // Cuts the file name off and keeps the backslash: C:\t\zrecord.exe leaves C:\t\. WithoutAppDir
    // and the readme paths rely on that last character.
    appDir.resize(appDir.find_last_of(L'\\') + 1);
    if (argc == 2 && std::wstring(argv[1]) == L"--list") {
        for (const Scenario& s : all) std::printf("%s\n", probe::Utf8(s.name).c_str());
        return 0;
    }
    if (argc == 2 && std::wstring(argv[1]) == L"--reset") {
        Reset();
        return 0;
    }
    if (argc != 3) return 2;
    for (const Scenario& s : all) {
        if (s.name != std::wstring(argv[1])) continue;
        // Opened before Reset and the preparation, so a log that cannot be written stops the run
        // before anything is deleted. Others may read the log while it grows; the handle stays
        // open until the process ends.
        logFile = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
        if (logFile == INVALID_HANDLE_VALUE) return 3;
        return RunScenario(s);
    }
    return 2;
}
