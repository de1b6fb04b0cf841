#include "ui/OptionsMenu.h"

#include <commctrl.h>

#include <utility>

#include "win32/Platform.h"

namespace {

wchar_t const kRunNotSaved[] = L"Windows起動時の設定を保存できませんでした。";

BOOL CALLBACK PopTip(HWND h, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (IsWindowVisible(h) && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) PostMessageW(h, TTM_POP, 0, 0);
    return TRUE;
}

// A menu opened from the taskbar (the notification area's icon) stands beside it, not over it:
// placed by the taskbar's own rectangle. The work area would do it too, but Wine places a
// program's first menu by the whole screen (its later ones by the work area), so that one alone
// covered the taskbar. The taskbar's thread when the menu comes from there, else 0.
DWORD BesideTaskbar(POINT& pt, UINT& flags) {
    HWND bar = win32::platform().FindWindowA("Shell_TrayWnd", nullptr);
    RECT r{};
    if (!bar || !GetWindowRect(bar, &r) || !PtInRect(&r, pt)) return 0;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return 0;
    if (r.right - r.left >= r.bottom - r.top) {
        if (r.top > mi.rcMonitor.top) {
            flags |= TPM_BOTTOMALIGN;
            pt.y = r.top;
        } else {
            pt.y = r.bottom;
        }
    } else if (r.left > mi.rcMonitor.left) {
        flags |= TPM_RIGHTALIGN;
        pt.x = r.left;
    } else {
        pt.x = r.right;
    }
    return GetWindowThreadProcessId(bar, nullptr);
}

}  // namespace

OptionsMenu::OptionsMenu(Settings& settings, TrayBoxes& boxes, std::wstring appDir)
    : settings_(settings), boxes_(boxes), appDir_(std::move(appDir)), menu_(CreatePopupMenu()) {
    HMENU root = menu_.get();
    for (const OptionGroup& group : OptionGroups()) {
        if (group.startsSection) AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
        HMENU sub = CreatePopupMenu();
        AppendMenuW(root, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), group.caption);
        // The check marks as designed, before any marking.
        AppendMenuW(sub, MF_STRING | (group.designedOn ? MF_CHECKED : MF_UNCHECKED),
                    CommandOf(group.firstIndex), group.onItem);
        AppendMenuW(sub, MF_STRING | (group.designedOn ? MF_UNCHECKED : MF_CHECKED),
                    CommandOf(group.firstIndex + 1), group.offItem);
    }
    AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(root, MF_STRING, kKeep, L"残す項目(&K)");
    AppendMenuW(root, MF_STRING, kAbout, L"バージョン情報(&V)");
    AppendMenuW(root, MF_STRING, kHelp, L"ヘルプ表示(&H)");
    AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(root, MF_STRING, kExit, L"終了(&X)");
}

bool OptionsMenu::Checked(int index) const {
    UINT state = GetMenuState(menu_.get(), CommandOf(index), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

// A text other than "ON" and "OFF" leaves the marks as they are.
void OptionsMenu::Mark(const OptionGroup& group, std::optional<bool> on) {
    if (!on) return;
    CheckMenuItem(menu_.get(), CommandOf(group.firstIndex),
                  MF_BYCOMMAND | (*on ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu_.get(), CommandOf(group.firstIndex + 1),
                  MF_BYCOMMAND | (*on ? MF_UNCHECKED : MF_CHECKED));
}

void OptionsMenu::MarkAtLoad() {
    if (settings_.Unset()) settings_.Register(appDir_);
    const OptionGroup* startWithWindows = nullptr;
    for (const OptionGroup& group : OptionGroups()) {
        if (!group.valueName) {
            startWithWindows = &group;
            continue;
        }
        Mark(group, settings_.MarkAtLoad(group));
    }
    bool registered = settings_.Registered(appDir_);
    if (!registered) settings_.Unregister();
    if (startWithWindows) Mark(*startWithWindows, registered);
}

// The marks show what is really stored afterwards, never a success that did not happen.
void OptionsMenu::ChooseOption(const OptionGroup& group, bool on) {
    std::optional<bool> stored = settings_.Choose(group, on);
    Mark(group, stored);
    if (stored != on) boxes_.Show(kNotSavedText, kBoxExclamation, kErrorTitle);
}

void OptionsMenu::ChooseStartWithWindows(bool on) {
    if (on) {
        settings_.Register(appDir_);
    } else {
        settings_.Unregister();
    }
    bool registered = settings_.Registered(appDir_);
    for (const OptionGroup& group : OptionGroups())
        if (!group.valueName) Mark(group, registered);
    if (registered != on) boxes_.Show(kRunNotSaved, kBoxExclamation, kErrorTitle);
}

OptionsMenu::Command OptionsMenu::Run(UINT id) {
    switch (id) {
        case kKeep:
            return Command::Keep;
        case kAbout:
            return Command::About;
        case kHelp:
            return Command::Help;
        case kExit:
            return Command::Exit;
        default:
            break;
    }
    for (const OptionGroup& group : OptionGroups()) {
        bool const first = id == CommandOf(group.firstIndex);
        if (!first && id != CommandOf(group.firstIndex + 1)) continue;
        if (group.valueName) {
            ChooseOption(group, first);
        } else {
            ChooseStartWithWindows(first);
        }
        break;
    }
    return Command::None;
}

void OptionsMenu::PopTaskbarTips() const {
    if (taskbarThread_) EnumThreadWindows(taskbarThread_, &PopTip, 0);
}

OptionsMenu::Command OptionsMenu::Track(HWND owner) {
    POINT pt{};
    GetCursorPos(&pt);
    UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;
    taskbarThread_ = BesideTaskbar(pt, flags);
    // The taskbar's tooltip for the icon stays off the menu while it is open: Wine's shows up over
    // it, also when its delay ends after the click.
    if (taskbarThread_) {
        PopTaskbarTips();
        SetTimer(owner, kTipTimer, 100, nullptr);
    }
    UINT chosen = static_cast<UINT>(
        win32::platform().TrackPopupMenuEx(menu_.get(), flags, pt.x, pt.y, owner));
    if (taskbarThread_) KillTimer(owner, kTipTimer);
    taskbarThread_ = 0;
    // Lets the menu of a background window close when the user clicks elsewhere.
    PostMessageW(owner, WM_NULL, 0, 0);
    return chosen ? Run(chosen) : Command::None;
}
