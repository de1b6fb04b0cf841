// Benchmark driver, run under Wine by scripts/bench. Every figure is a ratio of two contenders
// timed alternately in the same process, so that the machine's speed and noise cancel out.
// Prints one "figure key=value ..." line per measurement for the script to tabulate.
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Probe.h"
#include "core/formats/CompoundFile.h"
#include "core/lists/JumpLists.h"
#include "core/lists/RecentFolder.h"
#include "win32/Paths.h"

using namespace core;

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
    RecentFolder list(dir);
    int listed = -1, bare = -1;
    Pair p = Compare([&] { listed = list.Rescan(core::Pass{}); }, [&] { bare = BareScan(dir); },
                     samples);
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

// The least a checked deletion can cost: per name, the open of the entry as itself, the query of
// its final path, the disposition and the close, and nothing else.
void FloorDelete(const std::wstring& folder, const std::vector<std::wstring>& names) {
    std::wstring prefix = win32::LongPath(folder) + L"\\";
    std::vector<wchar_t> final(MAX_PATH);
    for (const std::wstring& name : names) {
        HANDLE h = CreateFileW((prefix + name).c_str(), DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        GetFinalPathNameByHandleW(h, final.data(), MAX_PATH,
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(h);
    }
}

// Each contender empties its own freshly filled folder, base\s<sample>c<contender>: ours, the bare
// DeleteFileW loop, cmd's del, and the floor of a checked deletion.
int Purge(const std::wstring& base, int n, int samples) {
    std::vector<double> ours, bare, cmd, floor, vsBare, vsCmd, vsFloor;
    int left = 0;
    int const contenders = 4;
    for (int s = 0; s < samples; ++s) {
        double t[contenders] = {};
        for (int k = 0; k < contenders; ++k) {
            int who = (k + s) % contenders;
            std::wstring dir = base + L"\\s" + std::to_wstring(s) + L"c" + std::to_wstring(who);
            if (who == 0) {
                RecentFolder list(dir);
                int count = list.Rescan(core::Pass{});
                double start = Now();
                list.Purge(core::Pass{}, count);
                t[0] = Now() - start;
            } else if (who == 1 || who == 3) {
                // The same names in the same (enumeration) order: the file system's cost of a
                // delete depends on the order, and the yardsticks must not differ from us in it.
                RecentFolder list(dir);
                list.Rescan(core::Pass{});
                std::vector<std::wstring> paths;
                for (const std::wstring& name : list.Names()) paths.push_back(dir + L"\\" + name);
                double start = Now();
                if (who == 1) {
                    for (const auto& path : paths) DeleteFileW(path.c_str());
                } else {
                    FloorDelete(dir, list.Names());
                }
                t[who] = Now() - start;
            } else {
                t[2] = RunCmdDel(dir);
            }
            RecentFolder check(dir);
            left += check.Rescan(core::Pass{});
        }
        ours.push_back(t[0]);
        bare.push_back(t[1]);
        cmd.push_back(t[2]);
        floor.push_back(t[3]);
        vsBare.push_back(t[0] / t[1]);
        vsCmd.push_back(t[0] / t[2]);
        vsFloor.push_back(t[0] / t[3]);
    }
    if (left) Out("warning purge %d left %d shortcuts", n, left);
    Out("purge n=%d ratio_bare=%.3f ratio_cmd=%.3f ratio_floor=%.3f ours_ms=%.2f bare_ms=%.2f "
        "cmd_ms=%.2f floor_ms=%.2f",
        n, Median(vsBare), Median(vsCmd), Median(vsFloor), Median(ours) * 1e3, Median(bare) * 1e3,
        Median(cmd) * 1e3, Median(floor) * 1e3);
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

// Wall-clock seconds since 1970, the clock of the script's `date`: the relay's log is matched
// against the script's measurement windows.
double EpochNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<double>(t - 116444736000000000ULL) / 1e7;
}

const char* ActionName(ULONG_PTR action) {
    switch (action) {
        case NIM_ADD:
            return "add";
        case NIM_MODIFY:
            return "modify";
        case NIM_DELETE:
            return "delete";
        default:
            return "other";
    }
}

// Who sent a request: the image name of the icon window's process, "+list" for the yardstick
// that lists the folder (its caption ends so).
// Looked up afresh each time: the programs come and go between runs, and handles are reused.
std::string Sender(HWND wnd) {
    HWND root = GetAncestor(wnd, GA_ROOT);
    if (!root) root = wnd;
    DWORD pid = 0;
    GetWindowThreadProcessId(root, &pid);
    std::string name = "unknown";
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, path, &size)) {
            std::wstring full(path, size);
            std::wstring base = full.substr(full.find_last_of(L"\\/") + 1);
            name.clear();
            for (wchar_t c : base) name += static_cast<char>(c < 128 ? towlower(c) : L'?');
        }
        CloseHandle(process);
    }
    wchar_t title[128] = {};
    GetWindowTextW(root, title, 128);
    std::wstring caption = title;
    if (caption.size() > 5 && caption.compare(caption.size() - 5, 5, L" list") == 0) {
        name += "+list";
    }
    return name;
}

// A stand-in taskbar that counts and passes on: every request goes on to the real taskbar,
// which answers it and draws as ever, and one line per request goes to stdout.
HWND g_realTray = nullptr;

LRESULT CALLBACK RelayProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COPYDATA) return DefWindowProcW(h, msg, wp, lp);
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(g_realTray, WM_COPYDATA, wp, lp, SMTO_NORMAL, 5000, &result)) {
        result = 0;
    }
    std::string from = "unknown";
    if (cds->cbData >= 16) {
        const auto* data = static_cast<const UINT*>(cds->lpData);
        from = Sender(reinterpret_cast<HWND>(static_cast<UINT_PTR>(data[0])));
    }
    Out("request t=%.3f from=%s action=%s ok=%d", EpochNow(), from.c_str(), ActionName(cds->dwData),
        result ? 1 : 0);
    return static_cast<LRESULT>(result);
}

// Runs until killed: the script starts it before the programs it counts.
int Relay() {
    GetDesktopWindow();  // starts the desktop, and with it the real taskbar
    DWORD start = GetTickCount();
    while (!(g_realTray = FindWindowW(L"Shell_TrayWnd", nullptr))) {
        if (GetTickCount() - start > 30000) {
            Out("warning relay: no taskbar");
            return 1;
        }
        Sleep(100);
    }
    if (!probe::CreateStandInTaskbar(RelayProc)) {
        Out("warning relay: the stand-in taskbar is not the first");
        return 1;
    }
    Out("relay ready t=%.3f", EpochNow());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

struct WindowSearch {
    DWORD pid;
    bool found;
};

BOOL CALLBACK FindProcessWindow(HWND h, LPARAM lp) {
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == search->pid) search->found = true;
    return !search->found;
}

bool HasWindow(DWORD pid) {
    WindowSearch search{pid, false};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// With always-delete on: shortcuts made one by one at random moments, each timed from just
// before its creation until it is gone (polled; a poll reads attributes, which no watch on
// names sees). The moments are independent of the program's timer, so its phase is sampled.
int Latency(const std::wstring& ours, const std::wstring& recent, int n) {
    EmptyFolder(recent);
    Child child;
    if (!child.Start(ours)) {
        Out("warning latency: no start");
        return 1;
    }
    DWORD start = GetTickCount();
    while (!HasWindow(child.pi.dwProcessId) && GetTickCount() - start < 20000) Sleep(50);
    Sleep(2000);
    std::mt19937 random(14);
    std::uniform_real_distribution<double> gap(0.1, 1.5);
    struct Waiting {
        std::wstring path;
        double made;
    };
    std::vector<Waiting> waiting;
    std::vector<double> latencies;
    int made = 0;
    double next = Now() + gap(random), deadline = 0;
    while (made < n || (!waiting.empty() && Now() < deadline)) {
        if (made < n && Now() >= next) {
            std::wstring path = recent + L"\\" + Name(L"latency %02d.lnk", made);
            double at = Now();
            MakeFile(path);
            waiting.push_back({path, at});
            if (++made == n) deadline = Now() + 15;
            next = Now() + gap(random);
        }
        for (size_t i = 0; i < waiting.size();) {
            if (GetFileAttributesW(waiting[i].path.c_str()) == INVALID_FILE_ATTRIBUTES) {
                latencies.push_back(Now() - waiting[i].made);
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        Sleep(2);
    }
    EmptyFolder(recent);
    double worst = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    Out("latency n=%d deleted=%d left=%d median_s=%.3f max_s=%.3f", n,
        static_cast<int>(latencies.size()), static_cast<int>(waiting.size()), Median(latencies),
        worst);
    return 0;
}

// The burst's passes are seen through the requests: this taskbar refuses every one, so that
// the program sends again at each refresh of its icon (a slot resends after a failed request),
// and every pass ends with one. A pass's requests come within microseconds of each other and
// passes come at least the settle apart, so requests more than kPassGap apart are two passes.
double const kPassGap = 0.1;
std::vector<double> g_refused;

LRESULT CALLBACK RefusingTrayProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COPYDATA) return DefWindowProcW(h, msg, wp, lp);
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
    g_refused.push_back(Now());
    if (cds->dwData == NIM_ADD && g_add.at == 0 && cds->cbData >= 16) g_add.at = Now();
    return FALSE;
}

int Burst(const std::wstring& ours, const std::wstring& recent, int n) {
    if (!probe::CreateStandInTaskbar(RefusingTrayProc)) {
        Out("warning burst: the stand-in taskbar is not the first");
    }
    EmptyFolder(recent);
    g_add = TrayAdd{};
    Child child;
    if (!child.Start(ours)) {
        Out("warning burst: no start");
        return 1;
    }
    Pump(20000, [] { return g_add.at != 0; });
    if (g_add.at == 0) Out("warning burst: no icon");
    // Long enough for one idle tick: its requests are what one pass sends, for the detail.
    Pump(6000);
    size_t first = g_refused.size();
    size_t tick = first;  // where the last pass before the burst began
    while (tick > 1 && g_refused[tick - 1] - g_refused[tick - 2] <= kPassGap) --tick;
    int perPass = first > 0 ? static_cast<int>(first - tick + 1) : 0;
    double t0 = Now();
    MSG msg;
    for (int i = 0; i < n; ++i) {
        MakeFile(recent + L"\\" + Name(L"burst %05d.lnk", i));
        // The program waits on our answer to each request: answer at once, not after the burst.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    double made = Now() - t0;
    DWORD start = GetTickCount();
    while (BareScan(recent) > 0 && GetTickCount() - start < 60000) Pump(50);
    double cleared = Now() - t0;
    int left = BareScan(recent);
    Pump(2000);  // the pass that follows the program's own deletions, if any
    int passes = 0;
    double last = -1;
    for (size_t i = first; i < g_refused.size(); ++i) {
        if (last < 0 || g_refused[i] - last > kPassGap) ++passes;
        last = g_refused[i];
    }
    EmptyFolder(recent);
    Out("burst n=%d left=%d passes=%d requests=%d requests_per_idle_pass=%d create_s=%.2f "
        "clear_s=%.2f",
        n, left, passes, static_cast<int>(g_refused.size() - first), perPass, made, cleared);
    return 0;
}

// A list as the shell writes one, through ole32: version 4 records (130 bytes, the path, a 32-bit
// 0), `pins` of them pinned and spread among the others, each entry's stream a shortcut-sized
// block and every tenth one past the mini stream's cutoff.
bool MakeJumpList(const std::wstring& path, int entries, int pins) {
    auto le = [](unsigned long v, size_t bytes) {
        std::string out;
        for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
        return out;
    };
    IStorage* storage = nullptr;
    if (FAILED(StgCreateStorageEx(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                  STGFMT_STORAGE, 0, nullptr, nullptr, IID_IStorage,
                                  reinterpret_cast<void**>(&storage))))
        return false;
    std::string destList;
    unsigned long pinned = 0;
    bool ok = true;
    auto put = [&](const wchar_t* name, const std::string& bytes) {
        IStream* stream = nullptr;
        ULONG written = 0;
        ok = ok &&
             SUCCEEDED(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                             0, 0, &stream)) &&
             SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
        if (stream) stream->Release();
    };
    for (int i = 0; i < entries; ++i) {
        bool pin = (i + 1) * pins / entries > i * pins / entries;
        std::wstring where = Name(L"C:\\Users\\bench\\Documents\\folder %d", i);
        std::string record(130, 'r');
        record.replace(88, 4, le(static_cast<unsigned long>(i + 1), 4));
        record.replace(108, 4, le(pin ? pinned++ : 0xFFFFFFFFul, 4));
        record.replace(128, 2, le(static_cast<unsigned long>(where.size()), 2));
        for (wchar_t c : where) record += le(c, 2);
        destList += record + le(0, 4);
        put(Name(L"%x", i + 1).c_str(),
            std::string(i % 10 == 9 ? 5000 : 1200, static_cast<char>(i)));
    }
    put(L"DestList", le(4, 4) + le(static_cast<unsigned long>(entries), 4) + le(pinned, 4) +
                         std::string(20, '\0') + destList);
    storage->Release();
    return ok;
}

// Reading a list (what every pass does with each: Pending opens it through the checked path, reads
// it whole and classifies it) against rewriting it to its pins (Clean: the same reading, the
// pruned copy built and read back, the backup written, the list written, the backup deleted).
// Each contender gets a fresh copy of the same list; the flushes, timed through the unit's step
// hook, are set aside, for they time the disk and not the program.
int JumpList(const std::wstring& dir, int entries, int samples) {
    std::wstring recent = dir + L"\\recent";
    std::wstring folder = recent + L"\\AutomaticDestinations";
    std::wstring master = dir + L"\\master";
    std::wstring list = folder + L"\\f01b4d95cf55d32a.automaticDestinations-ms";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW(recent.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    if (!MakeJumpList(master, entries, 4)) return 1;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(master.c_str(), GetFileExInfoStandard, &data);
    JumpLists lists(recent);
    double flushing = 0, mark = 0;
    lists.stepHook = [&](ReplaceStep step) {
        if (step == ReplaceStep::BackupWritten || step == ReplaceStep::ListWritten) mark = Now();
        if (step == ReplaceStep::BackupFlushed || step == ReplaceStep::ListFlushed)
            flushing += Now() - mark;
    };
    std::vector<double> reads, rewrites, flushes, ratios;
    int wrong = 0;
    auto read = [&] {
        CopyFileW(master.c_str(), list.c_str(), FALSE);
        double start = Now();
        wrong += lists.Pending(core::Pass{}).size() != 1;
        reads.push_back(Now() - start);
    };
    auto rewrite = [&] {
        CopyFileW(master.c_str(), list.c_str(), FALSE);
        flushing = 0;
        double start = Now();
        wrong += lists.Clean(core::Pass{}).removed != 1;
        rewrites.push_back(Now() - start - flushing);
        flushes.push_back(flushing);
    };
    read();
    rewrite();
    reads.clear();
    rewrites.clear();
    flushes.clear();
    for (int s = 0; s < samples; ++s) {
        if (s % 2 == 0) {
            read();
            rewrite();
        } else {
            rewrite();
            read();
        }
        ratios.push_back(rewrites.back() / reads.back());
    }
    if (wrong) Out("warning jumplist %d passes did not do their work", wrong);
    Out("jumplist entries=%d bytes=%lu ratio=%.3f read_ms=%.3f rewrite_ms=%.3f flush_ms=%.3f",
        entries, data.nFileSizeLow, Median(ratios), Median(reads) * 1e3, Median(rewrites) * 1e3,
        Median(flushes) * 1e3);
    return 0;
}

// A list of pins alone, as long as `entries`: version 1 records (114 bytes and the path), every one
// pinned, each entry's stream empty, the most entries the 16 MB cap lets a list hold. Written by
// the program's own writer, for ole32 takes minutes over tens of thousands of streams.
std::vector<unsigned char> PinnedList(int entries) {
    auto le = [](unsigned long v, size_t bytes) {
        std::vector<unsigned char> out;
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return out;
    };
    CompoundFile file;
    std::vector<unsigned char> destList = le(1, 4);
    for (auto part : {le(static_cast<unsigned long>(entries), 4),
                      le(static_cast<unsigned long>(entries), 4), std::vector<unsigned char>(20)})
        destList.insert(destList.end(), part.begin(), part.end());
    for (int i = 0; i < entries; ++i) {
        std::wstring where = Name(L"%x", i + 1);
        std::vector<unsigned char> record(114, 'r');
        auto put = [&](size_t at, const std::vector<unsigned char>& v) {
            std::copy(v.begin(), v.end(), record.begin() + static_cast<ptrdiff_t>(at));
        };
        put(88, le(static_cast<unsigned long>(i + 1), 4));
        put(108, le(static_cast<unsigned long>(i), 4));
        put(112, le(static_cast<unsigned long>(where.size()), 2));
        for (wchar_t c : where) {
            auto u = le(c, 2);
            record.insert(record.end(), u.begin(), u.end());
        }
        destList.insert(destList.end(), record.begin(), record.end());
        file.streams.push_back({where, {}});
    }
    file.streams.push_back({L"DestList", destList});
    return WriteCompoundFile(file);
}

// The whole of `bytes` as the file `path`; false when it is held or cannot be written.
bool WriteWhole(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(h);
    return ok;
}

std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    unsigned char chunk[65536];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(h);
    return bytes;
}

// Reading a list of pins alone (what every pass does with it: opened through the checked path,
// read whole, classified, left as it is). The time should grow with the size.
int JumpListRead(const std::wstring& dir, int entries, int samples) {
    std::wstring recent = dir + L"\\recent";
    std::wstring folder = recent + L"\\AutomaticDestinations";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW(recent.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<unsigned char> bytes = PinnedList(entries);
    if (bytes.empty() ||
        !WriteWhole(folder + L"\\5f7b5f1e01b83767.automaticDestinations-ms", bytes))
        return 1;
    JumpLists lists(recent);
    std::vector<double> reads;
    int wrong = 0;
    for (int s = 0; s <= samples; ++s) {
        double start = Now();
        wrong += !lists.Pending(core::Pass{}).empty();
        if (s > 0) reads.push_back(Now() - start);  // the first warms the cache
    }
    if (wrong) Out("warning jumplistread %d passes found work in a list of pins", wrong);
    Out("jumplistread entries=%d bytes=%u read_ms=%.3f", entries,
        static_cast<unsigned>(bytes.size()), Median(reads) * 1e3);
    return 0;
}

struct ProcessWindow {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindFirstWindow(HWND h, LPARAM lp) {
    auto* search = reinterpret_cast<ProcessWindow*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == search->pid) search->found = h;
    return search->found == nullptr;
}

// The real program, always-delete and the jump lists on, beside a list of `entries` pins in the
// per-user Recent folder that is written again every 5 s (the same bytes, a new time): its window
// is sent WM_NULL every 20 ms for `seconds`, and the longest and the median wait for its answer are
// printed, with whether the list was left as it was.
int JumpListAnswer(const std::wstring& ours, int entries, int seconds) {
    wchar_t recent[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, 0, recent))) return 1;
    std::wstring folder = std::wstring(recent) + L"\\AutomaticDestinations";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring list = folder + L"\\5f7b5f1e01b83767.automaticDestinations-ms";
    std::vector<unsigned char> bytes = PinnedList(entries);
    if (bytes.empty() || !WriteWhole(list, bytes)) return 1;
    Child child;
    if (!child.Start(ours)) {
        Out("warning jumplistanswer: no start");
        return 1;
    }
    ProcessWindow window{child.pi.dwProcessId, nullptr};
    DWORD start = GetTickCount();
    while (!window.found && GetTickCount() - start < 20000) {
        Sleep(50);
        EnumWindows(FindFirstWindow, reinterpret_cast<LPARAM>(&window));
    }
    if (!window.found) {
        Out("warning jumplistanswer: no window");
        return 1;
    }
    Sleep(2000);
    std::vector<double> waits;
    int rewrites = 0, held = 0;
    double const end = Now() + seconds;
    double next = Now();
    while (Now() < end) {
        if (Now() >= next) {
            if (WriteWhole(list, bytes)) {
                ++rewrites;
                next += 5;
            } else {
                ++held;  // the program is reading it: again at the next ping
            }
        }
        double at = Now();
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window.found, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer))
            Out("warning jumplistanswer: no answer in 10 s");
        waits.push_back(Now() - at);
        Sleep(20);
    }
    Sleep(6000);  // one more tick after the last write
    bool const untouched = ReadWholeFile(list) == bytes;
    DeleteFileW(list.c_str());
    Out("jumplistanswer entries=%d bytes=%u pings=%d rewrites=%d held=%d untouched=%d "
        "median_ms=%.3f max_ms=%.3f",
        entries, static_cast<unsigned>(bytes.size()), static_cast<int>(waits.size()), rewrites,
        held, untouched ? 1 : 0, Median(waits) * 1e3,
        *std::max_element(waits.begin(), waits.end()) * 1e3);
    return 0;
}

int Usage() {
    Out("usage: zbench rescan DIR N SAMPLES | purge BASE N SAMPLES | startup OURS BASE RUNS |"
        " memory OURS BASE RECENT RUNS CLICKS [FILES_PER_CLICK] | relay |"
        " latency OURS RECENT N | burst OURS RECENT N | jumplist DIR ENTRIES SAMPLES |"
        " jumplistread DIR ENTRIES SAMPLES | jumplistanswer OURS ENTRIES SECONDS");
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
    if (cmd == L"relay" && argc == 2) return Relay();
    if (cmd == L"latency" && argc == 5) return Latency(argv[2], argv[3], num(4));
    if (cmd == L"burst" && argc == 5) return Burst(argv[2], argv[3], num(4));
    if (cmd == L"jumplist" && argc == 5) return JumpList(argv[2], num(3), num(4));
    if (cmd == L"jumplistread" && argc == 5) return JumpListRead(argv[2], num(3), num(4));
    if (cmd == L"jumplistanswer" && argc == 5) return JumpListAnswer(argv[2], num(3), num(4));
    return Usage();
}
