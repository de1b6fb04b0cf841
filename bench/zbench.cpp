// Benchmark driver, run under Wine by scripts/bench. Every figure is a ratio of two contenders
// timed alternately in the same process, so that the machine's speed and noise cancel out.
// Prints one "figure key=value ..." line per measurement for the script to tabulate.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "cleaning/RecentList.h"

namespace {

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Out(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::wstring Name(const wchar_t* format, int i) {
    wchar_t buffer[64];
    swprintf(buffer, 64, format, i);
    return buffer;
}

void MakeFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    static char const body[] = "L\0\0\0bench shortcut";
    DWORD written = 0;
    WriteFile(h, body, sizeof body, &written, nullptr);
    CloseHandle(h);
}

void EmptyFolder(const std::wstring& dir) {
    WIN32_FIND_DATAW d;
    HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &d);
    if (f == INVALID_HANDLE_VALUE) return;
    do {
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = dir + L"\\" + d.cFileName;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    } while (FindNextFileW(f, &d));
    FindClose(f);
}

// The floor: the platform's own enumeration with nothing done per entry.
int BareScan(const std::wstring& dir) {
    WIN32_FIND_DATAW d;
    HANDLE f = FindFirstFileW((dir + L"\\*.lnk").c_str(), &d);
    if (f == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(f, &d));
    FindClose(f);
    return n;
}

// Times two contenders alternately (ABBA order), each sample repeating the work enough times
// to last about 30 ms; answers the median of the per-pair ratios a/b and both medians in ms.
struct Pair {
    double ratio, a_ms, b_ms;
};
Pair Compare(const std::function<void()>& a, const std::function<void()>& b, int samples) {
    a();
    b();
    double t0 = Now();
    b();
    double once = Now() - t0;
    int reps = once > 0.03 ? 1 : static_cast<int>(0.03 / std::max(once, 1e-6)) + 1;
    auto time = [reps](const std::function<void()>& f) {
        double start = Now();
        for (int r = 0; r < reps; ++r) f();
        return (Now() - start) / reps;
    };
    std::vector<double> ratios, as, bs;
    for (int s = 0; s < samples; ++s) {
        double ta, tb;
        if (s % 2 == 0) {
            ta = time(a);
            tb = time(b);
        } else {
            tb = time(b);
            ta = time(a);
        }
        as.push_back(ta);
        bs.push_back(tb);
        ratios.push_back(ta / tb);
    }
    return {Median(ratios), Median(as) * 1e3, Median(bs) * 1e3};
}

// The folders come filled by bench/fill.py with n shortcuts and their neighbours.
int Rescan(const std::wstring& dir, int n, int samples) {
    RecentList list;
    list.Path = dir;
    int listed = -1, bare = -1;
    Pair p = Compare([&] { listed = RescanRecent(list); }, [&] { bare = BareScan(dir); }, samples);
    if (listed != n) Out("warning rescan %d listed %d", n, listed);
    Out("rescan n=%d ratio=%.3f ours_ms=%.3f bare_ms=%.3f bare_entries=%d", n, p.ratio, p.a_ms,
        p.b_ms, bare);
    return 0;
}

double RunCmdDel(const std::wstring& dir) {
    wchar_t command[] = L"cmd.exe /c del /q *.lnk";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double start = Now();
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        dir.c_str(), &si, &pi)) {
        return -1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    double elapsed = Now() - start;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return elapsed;
}

// Each contender empties its own freshly filled folder, base\s<sample>c<contender>.
int Purge(const std::wstring& base, int n, int samples) {
    std::vector<double> ours, bare, cmd, vsBare, vsCmd;
    int left = 0;
    for (int s = 0; s < samples; ++s) {
        double t[3] = {};
        for (int k = 0; k < 3; ++k) {
            int who = (k + s) % 3;
            std::wstring dir = base + L"\\s" + std::to_wstring(s) + L"c" + std::to_wstring(who);
            if (who == 0) {
                RecentList list;
                list.Path = dir;
                int count = RescanRecent(list);
                double start = Now();
                PurgeRecent(list, count);
                t[0] = Now() - start;
            } else if (who == 1) {
                // The same names in the same (enumeration) order: the file system's cost of a
                // delete depends on the order, and the floor must not differ from us in it.
                RecentList list;
                list.Path = dir;
                std::vector<std::wstring> paths;
                int count = RescanRecent(list);
                for (int i = 0; i < count; ++i) paths.push_back(list.FullPath(i));
                double start = Now();
                for (const auto& path : paths) DeleteFileW(path.c_str());
                t[1] = Now() - start;
            } else {
                t[2] = RunCmdDel(dir);
            }
            RecentList check;
            check.Path = dir;
            left += RescanRecent(check);
        }
        ours.push_back(t[0]);
        bare.push_back(t[1]);
        cmd.push_back(t[2]);
        vsBare.push_back(t[0] / t[1]);
        vsCmd.push_back(t[0] / t[2]);
    }
    if (left) Out("warning purge %d left %d shortcuts", n, left);
    Out("purge n=%d ratio_bare=%.3f ratio_cmd=%.3f ours_ms=%.2f bare_ms=%.2f cmd_ms=%.2f", n,
        Median(vsBare), Median(vsCmd), Median(ours) * 1e3, Median(bare) * 1e3, Median(cmd) * 1e3);
    return 0;
}

// A stand-in taskbar: the shell sends it the notification-area requests as WM_COPYDATA, with
// the action in dwData and the record (window, id, flags, callback message, ...) in lpData.
struct TrayAdd {
    double at = 0;
    HWND wnd = nullptr;
    UINT callback = 0;
};
TrayAdd g_add;

LRESULT CALLBACK TrayProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        const auto* data = static_cast<const UINT*>(cds->lpData);
        if (cds->dwData == NIM_ADD && g_add.at == 0 && cds->cbData >= 16) {
            g_add.at = Now();
            g_add.wnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(data[0]));
            g_add.callback = data[3];
        }
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

bool OpenTray() { return probe::CreateStandInTaskbar(TrayProc) != nullptr; }

// Handles what other processes send us (the tray requests) for ms, or until done() holds.
void Pump(
    DWORD ms, const std::function<bool()>& done = [] { return false; }) {
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms && !done()) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

struct Child {
    PROCESS_INFORMATION pi{};
    bool Start(const std::wstring& exe) {
        std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/"));
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        return CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              dir.c_str(), &si, &pi) != FALSE;
    }
    ~Child() {
        if (!pi.hProcess) return;
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};

// Starts exe and waits for its icon's add request; answers the seconds from the start, or -1.
double StartAndWaitIcon(Child& child, const std::wstring& exe) {
    g_add = TrayAdd{};
    double start = Now();
    if (!child.Start(exe)) return -1;
    Pump(20000, [] { return g_add.at != 0; });
    return g_add.at != 0 ? g_add.at - start : -1;
}

int Startup(const std::wstring& ours, const std::wstring& base, int runs) {
    if (!OpenTray()) Out("warning startup: the stand-in taskbar is not the first");
    std::vector<double> a, b, ratios;
    for (int r = -1; r < runs; ++r) {  // run -1 warms the caches and is not counted
        double t[2] = {};
        for (int k = 0; k < 2; ++k) {
            int who = (k + r + 2) % 2;
            Child child;
            t[who] = StartAndWaitIcon(child, who == 0 ? ours : base);
        }
        Sleep(300);
        if (r < 0) continue;
        if (t[0] <= 0 || t[1] <= 0) {
            Out("warning startup run %d: no icon (%.3f %.3f)", r, t[0], t[1]);
            continue;
        }
        a.push_back(t[0]);
        b.push_back(t[1]);
        ratios.push_back(t[0] / t[1]);
    }
    Out("startup ratio=%.3f ours_ms=%.1f base_ms=%.1f runs=%d", Median(ratios), Median(a) * 1e3,
        Median(b) * 1e3, static_cast<int>(ratios.size()));
    return 0;
}

double PeakMb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(process, &pmc, sizeof pmc)) return -1;
    return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// Peak working set after start-up, then after left clicks delivered as the shell delivers
// them: the callback message to the icon's window with the mouse message as lParam. Before
// each click a few shortcuts appear (five unless told), so that every click has something to
// delete.
int Memory(const std::wstring& ours, const std::wstring& base, const std::wstring& recent, int runs,
           int clicks, int files) {
    if (!OpenTray()) Out("warning memory: the stand-in taskbar is not the first");
    std::vector<double> startA, startB, clickA, clickB;
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            int who = (k + r) % 2;
            EmptyFolder(recent);
            Child child;
            if (StartAndWaitIcon(child, who == 0 ? ours : base) < 0) {
                Out("warning memory: no icon");
                continue;
            }
            Pump(1000);
            double atStart = PeakMb(child.pi.hProcess);
            for (int c = 0; c < clicks; ++c) {
                for (int f = 0; f < files; ++f) MakeFile(recent + L"\\" + Name(L"click %d.lnk", f));
                SendMessageW(g_add.wnd, g_add.callback, 0, WM_LBUTTONDOWN);
                SendMessageW(g_add.wnd, g_add.callback, 0, WM_LBUTTONUP);
            }
            Pump(500);
            double atClicks = PeakMb(child.pi.hProcess);
            (who == 0 ? startA : startB).push_back(atStart);
            (who == 0 ? clickA : clickB).push_back(atClicks);
        }
    }
    EmptyFolder(recent);
    double sa = Median(startA), sb = Median(startB), ca = Median(clickA), cb = Median(clickB);
    Out("memory ratio_start=%.3f ratio_clicks=%.3f ours_start_mb=%.2f base_start_mb=%.2f "
        "ours_clicks_mb=%.2f base_clicks_mb=%.2f",
        sa / sb, ca / cb, sa, sb, ca, cb);
    return 0;
}

int Usage() {
    Out("usage: zbench rescan DIR N SAMPLES | purge BASE N SAMPLES | startup OURS BASE RUNS |"
        " memory OURS BASE RECENT RUNS CLICKS [FILES_PER_CLICK]");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    std::wstring cmd = argv[1];
    auto num = [&](int i) { return argc > i ? _wtoi(argv[i]) : 0; };
    if (cmd == L"rescan" && argc == 5) return Rescan(argv[2], num(3), num(4));
    if (cmd == L"purge" && argc == 5) return Purge(argv[2], num(3), num(4));
    if (cmd == L"startup" && argc == 5) return Startup(argv[2], argv[3], num(4));
    if (cmd == L"memory" && (argc == 7 || argc == 8)) {
        return Memory(argv[2], argv[3], argv[4], num(5), num(6), argc == 8 ? num(7) : 5);
    }
    return Usage();
}
