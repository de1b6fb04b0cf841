#include "ui/Boxes.h"

#include <algorithm>

#include "ui/FrontWindow.h"
#include "ui/PostedMessages.h"
#include "win32/Platform.h"

namespace ui {

namespace {

// Wine quirk (seen with Wine 8 on its virtual desktop): a top-level window whose rectangle lies
// wholly inside another shown window of this process reaches the display as a black rectangle,
// although it is painted (a capture through GDI shows it). A box over the Help window is such a
// window: it is moved the least distance that lets one of its edges stand out by a pixel.
struct Inside {
    HWND box;
    RECT rect;
    RECT around{};
    bool found = false;
};

BOOL CALLBACK FindAround(HWND h, LPARAM lp) {
    auto* in = reinterpret_cast<Inside*>(lp);
    RECT r{};
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (h == in->box || process != GetCurrentProcessId() || !IsWindowVisible(h) ||
        !GetWindowRect(h, &r))
        return TRUE;
    if (r.left <= in->rect.left && r.top <= in->rect.top && r.right >= in->rect.right &&
        r.bottom >= in->rect.bottom) {
        in->around = r;
        in->found = true;
        return FALSE;
    }
    return TRUE;
}

void StandOut(HWND box) {
    Inside in{box, {}};
    if (!GetWindowRect(box, &in.rect)) return;
    RECT const start = in.rect;
    // A few rounds: once out of one window, the box may still lie inside another.
    for (int round = 0; round < 4; ++round) {
        in.found = false;
        EnumWindows(&FindAround, reinterpret_cast<LPARAM>(&in));
        if (!in.found) break;
        RECT& b = in.rect;
        LONG const up = b.top - in.around.top + 1, down = in.around.bottom - b.bottom + 1;
        LONG const left = b.left - in.around.left + 1, right = in.around.right - b.right + 1;
        LONG const least = (std::min)({up, down, left, right});
        if (least == up) {
            OffsetRect(&b, 0, -up);
        } else if (least == down) {
            OffsetRect(&b, 0, down);
        } else if (least == left) {
            OffsetRect(&b, -left, 0);
        } else {
            OffsetRect(&b, right, 0);
        }
    }
    if (!EqualRect(&start, &in.rect))
        SetWindowPos(box, nullptr, in.rect.left, in.rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsBox(HWND h) {
    wchar_t cls[8] = {};
    return GetClassNameW(h, cls, 8) && lstrcmpW(cls, L"#32770") == 0;
}

// The box is placed before it is first activated: that is where it is moved.
thread_local HHOOK placing = nullptr;

LRESULT CALLBACK BeforeActivation(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE) {
        auto* h = reinterpret_cast<HWND>(wp);
        if (IsBox(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) StandOut(h);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

struct PlacedOnWine {
    bool mine = false;
    PlacedOnWine() {
        if (placing || !win32::platform().RunsOnWine()) return;
        placing = SetWindowsHookExW(WH_CBT, &BeforeActivation, nullptr, GetCurrentThreadId());
        mine = placing != nullptr;
    }
    ~PlacedOnWine() {
        if (!mine) return;
        UnhookWindowsHookEx(placing);
        placing = nullptr;
    }
    PlacedOnWine(const PlacedOnWine&) = delete;
    PlacedOnWine& operator=(const PlacedOnWine&) = delete;
};

}  // namespace

int ShowBox(const std::wstring& prompt, UINT style, const std::wstring& title, HWND owner) {
    PostedMessageFilter inTheBoxLoop;
    PlacedOnWine placed;
    return win32::platform().MessageBoxW(owner, prompt.c_str(), title.c_str(),
                                         style | MB_SETFOREGROUND);
}

namespace {

BOOL CALLBACK FirstBox(HWND h, LPARAM lp) {
    wchar_t cls[8] = {};
    if (IsWindowVisible(h) && GetClassNameW(h, cls, 8) && lstrcmpW(cls, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the box's own message loop, once the box is up.
void CALLBACK RaiseSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (HWND box = OpenBox()) SetForegroundWindow(box);
}

}  // namespace

HWND OpenBox() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FirstBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

int TrayBoxes::Show(const std::wstring& prompt, UINT style, const std::wstring& title) {
    if (open_) return 0;
    open_ = true;
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{open_};
    // A box of a program in the notification area would stay behind the window the user was in:
    // once up, it is brought to the front to take the keyboard.
    UINT_PTR raise = SetTimer(nullptr, 0, 50, &RaiseSoon);
    int answer = ShowBox(prompt, style, title, FrontWindow());
    KillTimer(nullptr, raise);
    return answer;
}

}  // namespace ui
