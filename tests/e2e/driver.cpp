// Test driver for the end-to-end tests: runs in the same Wine desktop as Zorvane.exe and finds,
// reads and answers its windows the way a user's eyes and hands would. Prints UTF-8.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <psapi.h>
#include <sddl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Probe.h"
#include "Version.h"

namespace {

wchar_t const kMainTitle[] = L"Zorvane Ver." ZORVANE_VERSION_SHOWN;

void Print(const std::wstring& w) {
    std::string s = probe::Utf8(w) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written,
              nullptr);
}

std::wstring Text(HWND h) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
}

// A box before any other window of the title: a box may bear its owner's.
HWND WaitWindow(const std::wstring& title, DWORD timeoutMs, bool visible = true) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND h = FindWindowW(L"#32770", title.c_str());
        if (!h || (visible && !IsWindowVisible(h))) h = FindWindowW(nullptr, title.c_str());
        if (h && (!visible || IsWindowVisible(h))) return h;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

BOOL CALLBACK CollectStatic(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && GetDlgCtrlID(h) == 0xFFFF) {
        *reinterpret_cast<std::wstring*>(lp) = Text(h);
        return FALSE;
    }
    return TRUE;
}

std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, &CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

// A stand-in taskbar that records the notification-area requests the shell sends it.
LRESULT CALLBACK RecorderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        // The request's action, then the icon's window and identifier.
        const auto* data = static_cast<const UINT*>(cds->lpData);
        wchar_t line[128];
        swprintf(line, 128, L"%lu %08x %u", static_cast<unsigned long>(cds->dwData),
                 cds->cbData >= 8 ? data[0] : 0u, cds->cbData >= 8 ? data[1] : 0u);
        Print(line);
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

int RecordTray(DWORD ms) {
    HWND h = probe::CreateStandInTaskbar(RecorderProc);
    Print(h ? L"recording" : L"not first");
    if (!h) return 1;
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    DestroyWindow(h);
    return 0;
}

// The icon of a notification-area request, as Wine's shell hands it over: its pixels after the
// request (Wine's icon handles are not valid in another process), rebuilt into an icon here so
// that its size is read from an icon handle. Prints the action, the size, and how many of its
// pixels are the red of the prohibition sign.
int iconsWanted = 0;

LRESULT CALLBACK IconRecorderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COPYDATA) return DefWindowProcW(h, msg, wp, lp);
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
    const auto* bytes = static_cast<const BYTE*>(cds->lpData);
    // Wine's request: window, id, flags, message, tip, state, info, timeout, title, info flags,
    // GUID (944 bytes), then the icon's width, height, planes and bits per pixel, and (in later
    // versions) the same for a balloon icon; the mask and colour bits follow.
    size_t const at = 944;
    HICON icon = nullptr;
    if (cds->cbData >= at + 16 && (reinterpret_cast<const UINT*>(bytes)[2] & NIF_ICON)) {
        UINT info[4];
        memcpy(info, bytes + at, sizeof info);
        size_t const mask = (info[0] * info[1] + 15) / 16 * 2;
        size_t const colour = (info[2] * info[0] * info[1] * info[3] + 15) / 16 * 2;
        size_t header = cds->cbData - mask - colour;
        if (header == at + 16 || header == at + 32)
            icon = CreateIcon(nullptr, static_cast<int>(info[0]), static_cast<int>(info[1]),
                              static_cast<BYTE>(info[2]), static_cast<BYTE>(info[3]),
                              bytes + header, bytes + header + mask);
    }
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) {
        Print(std::to_wstring(cds->dwData) + L" no icon");
        if (--iconsWanted == 0) PostQuitMessage(0);
        return TRUE;
    }
    BITMAP bm{};
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, ii.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    int red = 0;
    for (DWORD p : pixels) {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r >= 0xC0 && g < 0x60 && b < 0x60) ++red;
    }
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
    wchar_t line[96];
    swprintf(line, 96, L"%lu %ldx%ld red %d", static_cast<unsigned long>(cds->dwData), bm.bmWidth,
             bm.bmHeight, red);
    Print(line);
    if (--iconsWanted == 0) PostQuitMessage(0);
    return TRUE;
}

BOOL CALLBACK TipShown(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (IsWindowVisible(h) && lstrcmpiW(cls, L"tooltips_class32") == 0)
        *reinterpret_cast<bool*>(lp) = true;
    return TRUE;
}

// The window the program's icon reports to: its main window.
HWND IconWindow(const std::wstring& title) { return FindWindowW(nullptr, title.c_str()); }

// Where the program's icon is on the screen: the notification area's own answer where the shell
// gives one. Wine's gives none and its icons have no windows of their own; its taskbar draws them
// from its right end, one cell of a small icon and a 2-pixel border each side, and ours is the
// only one there.
bool IconRect(const std::wstring& title, RECT& r) {
    NOTIFYICONIDENTIFIER id{};
    id.cbSize = sizeof id;
    id.hWnd = IconWindow(title);
    if (!id.hWnd) return false;
    // Looked up, not imported: the driver must start where the shell lacks it.
    using GetRect = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
    auto getRect = reinterpret_cast<GetRect>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"shell32.dll"), "Shell_NotifyIconGetRect")));
    if (getRect && SUCCEEDED(getRect(&id, &r)) && r.right > r.left) return true;
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT bar{};
    if (!tray || !GetWindowRect(tray, &bar)) return false;
    int cell = GetSystemMetrics(SM_CXSMICON) + 4;
    int top = bar.top + (bar.bottom - bar.top - cell) / 2;
    r = RECT{bar.right - cell, top, bar.right, top + cell};
    return true;
}

struct ButtonSearch {
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK FindButton(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<ButtonSearch*>(lp);
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(h) && Text(h) == s->caption) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindScrollBar(HWND h, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (lstrcmpiW(cls, L"ScrollBar") == 0 && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CountMenu(HWND h, LPARAM lp) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (lstrcmpW(cls, L"#32768") == 0 && IsWindowVisible(h)) ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

int VisibleMenus() {
    int n = 0;
    EnumWindows(&CountMenu, reinterpret_cast<LPARAM>(&n));
    return n;
}

// Whether the program's thread is tracking a menu.
bool InMenuLoop() {
    HWND main = FindWindowW(nullptr, kMainTitle);
    GUITHREADINFO gi{};
    gi.cbSize = sizeof gi;
    if (!main || !GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gi)) return false;
    return (gi.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

void PrintCentre(const RECT& r) {
    wchar_t line[64];
    swprintf(line, 64, L"%ld %ld", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Print(line);
}

// Jump lists as the public descriptions of the format give them, written and read through ole32:
// a DestList stream (a 32-byte header, then one record per entry) and one stream per entry,
// named by the entry's number in hexadecimal.
std::string Le(unsigned long long v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
    return out;
}

std::string Utf16(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += Le(static_cast<unsigned short>(c), 2);
    return out;
}

// Version 4: 130 bytes before the path, its length at 128, a 32-bit 0 after it.
std::string Record(unsigned long number, unsigned long pin, const std::wstring& path) {
    std::string record(130, '\0');
    for (size_t i = 0; i < 72; ++i) record[i] = static_cast<char>(number * 13 + i);
    record.replace(72, 8, "DRIVERPC");
    record.replace(88, 4, Le(number, 4));
    record.replace(100, 8, Le(0x01DA000000000000ull + number, 8));
    record.replace(108, 4, Le(pin, 4));
    record.replace(128, 2, Le(path.size(), 2));
    return record + Utf16(path) + Le(0, 4);
}

// PINNED entries among UNPINNED others, the pins spread among them: the pinned name folders, the
// others "Frequent" ones, which a pruned list must hold nothing of.
int MakeJumpList(const std::wstring& path, int pinned, int unpinned) {
    IStorage* storage = nullptr;
    if (FAILED(StgCreateStorageEx(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                  STGFMT_STORAGE, 0, nullptr, nullptr, IID_IStorage,
                                  reinterpret_cast<void**>(&storage))))
        return 1;
    int const total = pinned + unpinned;
    std::string destList = Le(4, 4) + Le(total, 4) + Le(pinned, 4) + Le(0, 4) + Le(total, 4) +
                           Le(0, 4) + Le(total * 3, 4) + Le(0, 4);
    std::vector<std::pair<std::wstring, std::string>> streams;
    int pins = 0;
    for (int i = 0; i < total; ++i) {
        bool pin = (i + 1) * pinned / total > i * pinned / total;
        std::wstring folder =
            (pin ? L"C:\\Users\\Public\\Pinned " : L"C:\\Users\\Public\\Frequent ") +
            std::to_wstring(i);
        destList += Record(static_cast<unsigned long>(i + 1), pin ? pins++ : 0xFFFFFFFFul, folder);
        std::string link = Le(0x4C, 4) + Utf16(folder);
        link.resize(i % 3 == 2 ? 4500 : 300, static_cast<char>('a' + i));
        wchar_t name[16];
        swprintf(name, 16, L"%x", i + 1);
        streams.emplace_back(name, link);
    }
    streams.emplace_back(L"DestList", destList);
    bool ok = true;
    for (const auto& [name, bytes] : streams) {
        IStream* stream = nullptr;
        ULONG written = 0;
        ok = ok &&
             SUCCEEDED(storage->CreateStream(
                 name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)) &&
             SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
        if (stream) stream->Release();
    }
    storage->Release();
    return ok ? 0 : 1;
}

// FNV-1a, to print bytes compared elsewhere.
std::wstring Digest(const std::string& bytes) {
    unsigned long long h = 14695981039346656037ull;
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    wchar_t out[20];
    swprintf(out, 20, L"%016llx", h);
    return out;
}

// What ole32 reads in a version-4 list: the header but for its number of entries, then one line
// per record (its pin state, its bytes' digest, its stream's digest), then how many streams.
int DumpJumpList(const std::wstring& path) {
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorageEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, STGFMT_STORAGE, 0,
                                nullptr, nullptr, IID_IStorage,
                                reinterpret_cast<void**>(&storage))))
        return 1;
    auto read = [&](const std::wstring& name, std::string& bytes) {
        IStream* stream = nullptr;
        if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       &stream)))
            return false;
        char chunk[4096];
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got > 0)
            bytes.append(chunk, got);
        stream->Release();
        return true;
    };
    std::string destList;
    int streams = 0;
    IEnumSTATSTG* items = nullptr;
    if (SUCCEEDED(storage->EnumElements(0, nullptr, 0, &items))) {
        STATSTG item{};
        while (items->Next(1, &item, nullptr) == S_OK) {
            ++streams;
            CoTaskMemFree(item.pwcsName);
        }
        items->Release();
    }
    if (!read(L"DestList", destList) || destList.size() < 32) {
        storage->Release();
        return 1;
    }
    auto le32 = [&](size_t at) {
        unsigned long v = 0;
        for (size_t i = 0; i < 4; ++i)
            v |= static_cast<unsigned long>(static_cast<unsigned char>(destList[at + i]))
                 << (8 * i);
        return v;
    };
    Print(L"header " + Digest(destList.substr(0, 4) + destList.substr(8, 24)));
    Print(L"entries " + std::to_wstring(le32(4)));
    for (size_t at = 32; at + 130 <= destList.size();) {
        size_t size = 130 + 2 * (le32(at + 128) & 0xFFFF) + 4;
        std::string stream;
        wchar_t name[16];
        swprintf(name, 16, L"%lx", le32(at + 88));
        bool found = read(name, stream);
        Print(L"entry " + std::to_wstring(static_cast<long>(le32(at + 108))) + L" " +
              Digest(destList.substr(at, size)) + L" " + (found ? Digest(stream) : L"-"));
        at += size;
    }
    Print(L"streams " + std::to_wstring(streams));
    storage->Release();
    return 0;
}

// Whether TEXT, in UTF-16, is anywhere in the file's bytes.
int HasUtf16(const std::wstring& path, const std::wstring& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes.find(Utf16(text)) != std::string::npos ? 0 : 1;
}

// The window as GDI has it drawn (its window DC, frame and controls included), written as a
// 24-bit BMP; prints its place on the screen: left top width height.
int WindowShot(const std::wstring& title, const std::wstring& path, DWORD ms) {
    HWND h = WaitWindow(title, ms);
    RECT r{};
    if (!h || !GetWindowRect(h, &r)) return 1;
    int const w = r.right - r.left, ht = r.bottom - r.top;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = ht;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC window = GetWindowDC(h);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP picture = CreateDIBSection(window, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BOOL copied = BitBlt(memory, 0, 0, w, ht, window, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(h, window);
    DWORD const stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u, size = stride * ht;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    HANDLE file =
        copied ? CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)
               : INVALID_HANDLE_VALUE;
    DWORD put = 0;
    bool written = file != INVALID_HANDLE_VALUE && WriteFile(file, &fh, sizeof fh, &put, nullptr) &&
                   WriteFile(file, &bi.bmiHeader, sizeof bi.bmiHeader, &put, nullptr) &&
                   WriteFile(file, bits, size, &put, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteObject(picture);
    if (!written) return 1;
    wchar_t line[64];
    swprintf(line, 64, L"%ld %ld %d %d", r.left, r.top, w, ht);
    Print(line);
    return 0;
}

int Usage() {
    Print(
        L"usage: driver wait-box|close-box|no-window|wait-exists|wait-gone|window-info TITLE [ms]\n"
        L"       driver close|count-windows TITLE\n"
        L"       driver window-shot TITLE FILE.bmp [ms]");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    std::wstring cmd = argv[1];
    std::wstring title = argv[2];
    DWORD ms = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 10000;

    if (cmd == L"wait-box" || cmd == L"close-box") {
        // Prints the message box's text; close-box then answers it with its OK button.
        HWND box = WaitWindow(title, ms);
        if (!box) return 1;
        Sleep(200);
        Print(BoxText(box));
        if (cmd == L"close-box") {
            HWND ok = GetDlgItem(box, IDOK);
            if (!ok) ok = GetDlgItem(box, IDCANCEL);
            if (ok)
                PostMessageW(ok, BM_CLICK, 0, 0);
            else
                PostMessageW(box, WM_CLOSE, 0, 0);
            DWORD start = GetTickCount();
            while (IsWindow(box) && GetTickCount() - start < 5000) Sleep(50);
        }
        return 0;
    }
    if (cmd == L"window-shot" && argc > 3) {
        return WindowShot(title, argv[3], argc > 4 ? static_cast<DWORD>(_wtoi(argv[4])) : 5000);
    }
    if (cmd == L"wait-exists") {
        return WaitWindow(title, ms, false) ? 0 : 1;
    }
    if (cmd == L"wait-gone") {
        DWORD start = GetTickCount();
        while (FindWindowW(nullptr, title.c_str())) {
            if (GetTickCount() - start >= ms) return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == L"record-tray") {
        return RecordTray(argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 10000);
    }
    if (cmd == L"icon-window") {
        wchar_t line[32];
        swprintf(line, 32, L"%08x",
                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(IconWindow(title))));
        Print(line);
        return 0;
    }
    if (cmd == L"drop-icon") {
        // What a crashed taskbar does to every icon: forget it.
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = IconWindow(title);
        nid.uID = 0;
        return nid.hWnd && Shell_NotifyIconW(NIM_DELETE, &nid) ? 0 : 1;
    }
    if (cmd == L"hold") {
        // Another program keeps the file open without letting anyone delete it.
        HANDLE h = CreateFileW(title.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 1;
        Print(L"held");
        Sleep(ms);
        CloseHandle(h);
        return 0;
    }
    if (cmd == L"hold-pass-lock") {
        // Another program of the same user holds the pass lock by its open name until the file
        // named (a Windows path) exists.
        HANDLE token = nullptr;
        DWORD size = 0;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        wchar_t* sid = nullptr;
        bool const read =
            size && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid);
        CloseHandle(token);
        if (!read) return 1;
        std::wstring const name = std::wstring(L"Global\\Zorvane.Pass.") + sid;
        LocalFree(sid);
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex || WaitForSingleObject(mutex, 5000) != WAIT_OBJECT_0) return 1;
        Print(L"held");
        while (GetFileAttributesW(title.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(50);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return 0;
    }
    if (cmd == L"menu-open") {
        return VisibleMenus() > 0 ? 0 : 1;
    }
    if (cmd == L"wait-menus") {
        // Until exactly N popup menus are open (a submenu is one more); N is the title argument.
        // For 0, also until the program's thread has left the menu's loop, so that a click or a
        // key reaches its windows again.
        int want = _wtoi(title.c_str());
        DWORD start = GetTickCount();
        while (VisibleMenus() != want || (want == 0 && InMenuLoop())) {
            if (GetTickCount() - start >= ms) return 1;
            Sleep(20);
        }
        return 0;
    }
    if (cmd == L"icon-at") {
        // The centre of the program's icon on the screen.
        RECT r{};
        DWORD start = GetTickCount();
        while (!IconRect(title, r)) {
            if (GetTickCount() - start >= ms) return 1;
            Sleep(50);
        }
        PrintCentre(r);
        return 0;
    }
    if (cmd == L"button-at") {
        // The centre of the window's button with the caption, for a real click there.
        HWND h = WaitWindow(title, 5000);
        if (!h || argc < 4) return 1;
        ButtonSearch search{argv[3]};
        EnumChildWindows(h, &FindButton, reinterpret_cast<LPARAM>(&search));
        if (!search.found) return 1;
        RECT r{};
        GetWindowRect(search.found, &r);
        PrintCentre(r);
        return 0;
    }
    if (cmd == L"trough-at") {
        // A point of the window's scroll bar just above its lower arrow, which is as high as the
        // bar is wide: a real click there pages down while the thumb stands above it.
        HWND h = WaitWindow(title, 5000);
        HWND bar = nullptr;
        if (h) EnumChildWindows(h, &FindScrollBar, reinterpret_cast<LPARAM>(&bar));
        RECT r{};
        if (!bar || !GetWindowRect(bar, &r)) return 1;
        r.top = r.bottom = r.bottom - (r.right - r.left) - 2;
        PrintCentre(r);
        return 0;
    }
    if (cmd == L"wait-active") {
        // Until the window is the foreground window with the keyboard focus in it: typed keys
        // reach it from then on.
        DWORD start = GetTickCount();
        for (;;) {
            HWND h = FindWindowW(nullptr, title.c_str());
            GUITHREADINFO gi{};
            gi.cbSize = sizeof gi;
            if (h && GetForegroundWindow() == h &&
                GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi) && gi.hwndFocus &&
                (gi.hwndFocus == h || IsChild(h, gi.hwndFocus)))
                return 0;
            if (GetTickCount() - start >= ms) return 1;
            Sleep(20);
        }
    }
    if (cmd == L"idle") {
        // Returns once the window's thread has taken a message: whatever held it has ended.
        HWND h = FindWindowW(nullptr, title.c_str());
        DWORD_PTR answer = 0;
        return h && SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, ms, &answer) ? 0 : 1;
    }
    if (cmd == L"tick") {
        // The main window's 5-second timer, delivered N times at once.
        HWND main = FindWindowW(nullptr, kMainTitle);
        if (!main) return 1;
        for (DWORD i = 0; i < ms; ++i) SendMessageW(main, WM_TIMER, 1, 0);
        return 0;
    }
    if (cmd == L"callback") {
        // What the notification area sends for a mouse message on the icon.
        HWND icon = IconWindow(kMainTitle);
        if (!icon) return 1;
        PostMessageW(icon, WM_MOUSEMOVE, 0, _wtoi(title.c_str()));
        return 0;
    }
    if (cmd == L"process-counts") {
        // Kernel handles and private bytes of the program's process.
        HWND main = FindWindowW(nullptr, title.c_str());
        DWORD pid = 0;
        GetWindowThreadProcessId(main, &pid);
        if (!pid) return 1;
        int handles = probe::KernelHandles(pid);
        if (handles < 0) return 1;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof pmc;
        GetProcessMemoryInfo(process, &pmc, sizeof pmc);
        CloseHandle(process);
        wchar_t line[128];
        swprintf(line, 128, L"%d %lu", handles, static_cast<unsigned long>(pmc.PagefileUsage));
        Print(line);
        return 0;
    }
    if (cmd == L"record-icons") {
        // A stand-in taskbar that reports the next N requests and their icons, then ends.
        iconsWanted = _wtoi(title.c_str());
        HWND h = probe::CreateStandInTaskbar(IconRecorderProc);
        Print(h ? L"recording" : L"not first");
        if (!h) return 1;
        UINT_PTR limit = SetTimer(nullptr, 0, ms, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER)
            DispatchMessageW(&msg);
        KillTimer(nullptr, limit);
        DestroyWindow(h);
        return iconsWanted <= 0 ? 0 : 1;
    }
    if (cmd == L"focus") {
        // Whether the window is the active one, then the class and text of its control that has
        // the keyboard focus.
        HWND h = FindWindowW(nullptr, title.c_str());
        GUITHREADINFO gi{};
        gi.cbSize = sizeof gi;
        if (!h || !GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi)) return 1;
        wchar_t cls[64] = {};
        if (gi.hwndFocus) GetClassNameW(gi.hwndFocus, cls, 64);
        Print(std::wstring(GetForegroundWindow() == h ? L"active " : L"inactive ") + cls + L" " +
              (gi.hwndFocus ? Text(gi.hwndFocus) : L""));
        return 0;
    }
    if (cmd == L"text-fit") {
        // For each edit box of the window: where its text starts, as the box itself lays it out
        // in its own font, and where it starts once the box has brought the end of the text
        // into view (the same when the whole text fits); the box's width; the text.
        HWND h = WaitWindow(title, ms);
        if (!h) return 1;
        for (HWND edit = GetWindow(h, GW_CHILD); edit; edit = GetWindow(edit, GW_HWNDNEXT)) {
            wchar_t cls[32] = {};
            GetClassNameW(edit, cls, 32);
            if (lstrcmpiW(cls, L"Edit") != 0) continue;
            wchar_t text[256] = {};
            LRESULT length = SendMessageW(edit, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
            LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
            SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
            SendMessageW(edit, EM_SCROLLCARET, 0, 0);
            LRESULT shifted = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
            SendMessageW(edit, EM_SETSEL, 0, 0);
            SendMessageW(edit, EM_SCROLLCARET, 0, 0);
            RECT c{};
            GetClientRect(edit, &c);
            wchar_t line[64];
            swprintf(line, 64, L"%d %d %ld ", static_cast<short>(LOWORD(first)),
                     static_cast<short>(LOWORD(shifted)), c.right);
            Print(line + std::wstring(text));
        }
        return 0;
    }
    if (cmd == L"menu-rect") {
        // The open popup menu's place, after waiting for one to open; the taskbar's top after it.
        DWORD start = GetTickCount();
        HWND menu = nullptr;
        while (!(menu = FindWindowW(L"#32768", nullptr)) || !IsWindowVisible(menu)) {
            if (GetTickCount() - start >= ms) return 1;
            Sleep(20);
        }
        RECT r{}, bar{};
        GetWindowRect(menu, &r);
        HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
        if (tray) GetWindowRect(tray, &bar);
        wchar_t line[96];
        swprintf(line, 96, L"%ld %ld %ld %ld taskbar %ld", r.left, r.top, r.right, r.bottom,
                 bar.top);
        Print(line);
        return 0;
    }
    if (cmd == L"no-tip") {
        // Fails when a tooltip of the taskbar stays up for 300 ms or more within the time.
        HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
        if (!tray) return 1;
        DWORD const thread = GetWindowThreadProcessId(tray, nullptr);
        DWORD start = GetTickCount(), since = 0;
        while (GetTickCount() - start < ms) {
            bool up = false;
            EnumThreadWindows(thread, &TipShown, reinterpret_cast<LPARAM>(&up));
            if (!up) {
                since = 0;
            } else if (!since) {
                since = GetTickCount();
            } else if (GetTickCount() - since >= 300) {
                return 1;
            }
            Sleep(20);
        }
        return 0;
    }
    if (cmd == L"taskbar-created") {
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        return 0;
    }
    if (cmd == L"no-window") {
        return WaitWindow(title, ms) ? 1 : 0;
    }
    if (cmd == L"window-info") {
        HWND h = WaitWindow(title, ms);
        if (!h) return 1;
        RECT w{}, c{};
        GetWindowRect(h, &w);
        GetClientRect(h, &c);
        wchar_t line[256];
        swprintf(line, 256, L"window %ld %ld %ld %ld client %ld %ld", w.left, w.top, w.right,
                 w.bottom, c.right, c.bottom);
        Print(line);
        return 0;
    }
    if (cmd == L"post") {
        // post TITLE MESSAGE WPARAM LPARAM: what another program on the desktop can do.
        HWND h = FindWindowW(nullptr, title.c_str());
        if (!h || argc < 6) return 1;
        return PostMessageW(h, static_cast<UINT>(wcstoul(argv[3], nullptr, 0)),
                            static_cast<WPARAM>(wcstoul(argv[4], nullptr, 0)),
                            static_cast<LPARAM>(wcstol(argv[5], nullptr, 0)))
                   ? 0
                   : 1;
    }
    if (cmd == L"run-bare") {
        // run-bare EXE ARGS: started with no standard handles and no console to attach to, as a
        // shortcut or Explorer starts a program; its exit code.
        std::wstring line = L"\"" + title + L"\"";
        for (int i = 3; i < argc; ++i) line += std::wstring(L" ") + argv[i];
        FreeConsole();
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                            nullptr, nullptr, &si, &pi))
            return 99;
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 99;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return static_cast<int>(code);
    }
    if (cmd == L"close") {
        HWND h = FindWindowW(nullptr, title.c_str());
        if (!h) return 1;
        PostMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    }
    if (cmd == L"end-session") {
        // What the system sends the main window at sign-out, both halves.
        HWND main = FindWindowW(nullptr, title.c_str());
        DWORD_PTR answer = 0;
        if (!main ||
            !SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, ms,
                                 &answer) ||
            !answer)
            return 1;
        return SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, ms,
                                   &answer)
                   ? 0
                   : 1;
    }
    if (cmd == L"key-time") {
        // The last-write time of a key under HKEY_CURRENT_USER, as a number.
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, title.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 1;
        FILETIME written{};
        LONG r = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, &written);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS) return 1;
        Print(std::to_wstring(static_cast<unsigned long long>(written.dwHighDateTime) << 32 |
                              written.dwLowDateTime));
        return 0;
    }
    if (cmd == L"stay-active") {
        // The window stays the foreground window for the whole time, and its thread's keyboard
        // focus stays in it.
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            HWND h = FindWindowW(nullptr, title.c_str());
            if (!h || GetForegroundWindow() != h) return 1;
            GUITHREADINFO gi{};
            gi.cbSize = sizeof gi;
            if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi) ||
                !(gi.hwndFocus == h || IsChild(h, gi.hwndFocus)))
                return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == L"make-jumplist") {
        // make-jumplist PATH PINNED UNPINNED
        if (argc < 5) return 1;
        return MakeJumpList(title, _wtoi(argv[3]), _wtoi(argv[4]));
    }
    if (cmd == L"dump-jumplist") return DumpJumpList(title);
    if (cmd == L"has-utf16") return argc < 4 ? 2 : HasUtf16(title, argv[3]);
    if (cmd == L"count-windows") {
        int n = 0;
        HWND h = nullptr;
        while ((h = FindWindowExW(nullptr, h, nullptr, title.c_str())) != nullptr) ++n;
        Print(std::to_wstring(n));
        return 0;
    }
    if (cmd == L"link-target") {
        // The document a shortcut file leads to, as the shell reads it.
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
        HRESULT hr = E_FAIL;
        wchar_t target[MAX_PATH] = {};
        {
            struct Release {
                void operator()(IUnknown* p) const { p->Release(); }
            };
            IShellLinkW* rawLink = nullptr;
            IPersistFile* rawFile = nullptr;
            hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&rawLink));
            std::unique_ptr<IShellLinkW, Release> link(rawLink);
            if (SUCCEEDED(hr))
                hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile));
            std::unique_ptr<IPersistFile, Release> file(rawFile);
            if (SUCCEEDED(hr)) hr = file->Load(title.c_str(), STGM_READ);
            if (SUCCEEDED(hr)) hr = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
        }
        CoUninitialize();
        if (hr != S_OK) return 1;
        Print(target);
        return 0;
    }
    return Usage();
}
