/*
 * Looks at a program from outside: puts a window in the place of the shell's taskbar, counts a
 * process's handles, measures an icon and turns wide text into UTF-8. The functions share no state
 * and need no order of calls. Failure shows in the return value alone: null, -1, 0 or an empty
 * string.
 */
#include "Probe.h"

#include <winternl.h>

#include <vector>

namespace probe {

HWND CreateStandInTaskbar(WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP, 0,
                             0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    if (!h) return nullptr;
    SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // FindWindow returns the topmost match in Z order, so another taskbar above this one means
    // failure, and the window goes again.
    if (FindWindowW(L"Shell_TrayWnd", nullptr) != h) {
        DestroyWindow(h);
        return nullptr;
    }
    return h;
}

int KernelHandles(DWORD pid) {
    struct Entry {
        ULONG pid;
        UCHAR type;
        UCHAR flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    // The table can grow between calls, so the buffer doubles from 1 MiB until a query fits. The
    // last try is at 128 MiB, as 64 MiB is not yet above the limit.
    while (query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()),
                 &needed) != 0) {
        if (buffer.size() > (64u << 20)) return -1;
        buffer.resize(buffer.size() * 2);
    }
    ULONG n = *reinterpret_cast<ULONG*>(buffer.data());
    // Entries start at pointer alignment: offset 8 in a 64-bit build, though the count takes 4
    // bytes.
    auto* entries = reinterpret_cast<Entry*>(buffer.data() + sizeof(ULONG_PTR));
    int count = 0;
    for (ULONG i = 0; i < n; ++i) count += entries[i].pid == pid;
    return count;
}

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), s.data(), n,
                        nullptr, nullptr);
    return s;
}

}  // namespace probe
