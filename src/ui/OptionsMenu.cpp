#include "ui/OptionsMenu.h"

#include <utility>

#include "ui/PostedMessages.h"
#include "win32/Platform.h"

namespace ui {

namespace {

wchar_t const kRunNotSaved[] = L"Windows起動時の設定を保存できませんでした。";

}  // namespace

OptionsMenu::OptionsMenu(core::Settings& settings, TrayBoxes& boxes, std::wstring appDir)
    : settings_(settings), boxes_(boxes), appDir_(std::move(appDir)), menu_(CreatePopupMenu()) {
    HMENU root = menu_.get();
    for (const core::OptionGroup& group : core::OptionGroups()) {
        if (group.startsSection) AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
        HMENU sub = CreatePopupMenu();
        AppendMenuW(root, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), group.caption);
        size_t const place = PlaceOf(group);
        AppendMenuW(sub, MF_STRING | (group.onUntilMarked ? MF_CHECKED : MF_UNCHECKED),
                    CommandOf(place, true), group.onItem);
        AppendMenuW(sub, MF_STRING | (group.onUntilMarked ? MF_UNCHECKED : MF_CHECKED),
                    CommandOf(place, false), group.offItem);
    }
    AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(root, MF_STRING, kKeep, L"残す項目(&K)");
    AppendMenuW(root, MF_STRING, kAbout, L"バージョン情報(&V)");
    AppendMenuW(root, MF_STRING, kHelp, L"ヘルプ表示(&H)");
    AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(root, MF_STRING, kExit, L"終了(&X)");
}

size_t OptionsMenu::PlaceOf(const core::OptionGroup& group) {
    return static_cast<size_t>(&group - core::OptionGroups().data());
}

bool OptionsMenu::Checked(size_t place, bool on) const {
    UINT state = GetMenuState(menu_.get(), CommandOf(place, on), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

bool OptionsMenu::Greyed(UINT id) const {
    UINT state = GetMenuState(menu_.get(), id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_GRAYED);
}

// A text other than "ON" and "OFF" leaves the marks as they are.
void OptionsMenu::Mark(const core::OptionGroup& group, std::optional<bool> on) {
    if (!on) return;
    size_t const place = PlaceOf(group);
    CheckMenuItem(menu_.get(), CommandOf(place, true),
                  MF_BYCOMMAND | (*on ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu_.get(), CommandOf(place, false),
                  MF_BYCOMMAND | (*on ? MF_UNCHECKED : MF_CHECKED));
}

void OptionsMenu::MarkAtLoad() {
    if (settings_.Unset()) settings_.Register(appDir_);
    const core::OptionGroup* startWithWindows = nullptr;
    for (const core::OptionGroup& group : core::OptionGroups()) {
        if (!group.valueName) {
            startWithWindows = &group;
            continue;
        }
        Mark(group, settings_.LoadGroup(group));
    }
    bool registered = settings_.KeepRegistrationAtStart(appDir_);
    if (startWithWindows) Mark(*startWithWindows, registered);
    MarkPolicies();
}

// A group an administrator set shows the policy's state, both items greyed; one whose policy
// went shows the stored state again. Exit greys under NoExit.
void OptionsMenu::MarkPolicies() {
    for (const core::OptionGroup& group : core::OptionGroups()) {
        size_t const place = PlaceOf(group);
        std::optional<bool> const policy = settings_.Policy(group);
        bool const wasSet =
            GetMenuState(menu_.get(), CommandOf(place, true), MF_BYCOMMAND) & MF_GRAYED;
        UINT const enable = MF_BYCOMMAND | (policy ? MF_GRAYED : MF_ENABLED);
        EnableMenuItem(menu_.get(), CommandOf(place, true), enable);
        EnableMenuItem(menu_.get(), CommandOf(place, false), enable);
        if (policy) {
            Mark(group, policy);
        } else if (wasSet) {
            Mark(group, group.valueName ? settings_.LoadGroup(group)
                                        : std::optional<bool>(settings_.Registered(appDir_)));
        }
    }
    EnableMenuItem(menu_.get(), kExit, MF_BYCOMMAND | (ExitLocked() ? MF_GRAYED : MF_ENABLED));
}

bool OptionsMenu::ExitLocked() const { return settings_.Policy(core::kPolicyNoExit) == true; }

// The marks show what is really stored afterwards, never a success that did not happen.
void OptionsMenu::ChooseOption(const core::OptionGroup& group, bool on) {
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
    for (const core::OptionGroup& group : core::OptionGroups())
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
            return ExitLocked() ? Command::None : Command::Exit;
        default:
            break;
    }
    auto const groups = core::OptionGroups();
    if (id < kFirstOptionId || id >= CommandOf(groups.size(), true)) return Command::None;
    const core::OptionGroup& group = groups[(id - kFirstOptionId) / 2];
    bool const on = (id - kFirstOptionId) % 2 == 0;
    // Choosing a group an administrator set changes nothing.
    if (settings_.Policy(group)) {
        MarkPolicies();
        return Command::None;
    }
    if (group.valueName) {
        ChooseOption(group, on);
    } else {
        ChooseStartWithWindows(on);
    }
    return Command::None;
}

void OptionsMenu::PopTaskbarTips() const { quirks_.PopTaskbarTips(); }

// As Windows' own tray samples do it: at the pointer, aligned as the system's menus drop; the
// owner is in front already, and the WM_NULL after it lets the menu of a background window close
// when the user clicks elsewhere. Wine's quirks are worked around in their own place.
OptionsMenu::Command OptionsMenu::Track(HWND owner) {
    POINT pt{};
    GetCursorPos(&pt);
    UINT flags = (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN) |
                 TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;
    MarkPolicies();
    quirks_.BeforeMenu(owner, pt, flags);
    UINT chosen = 0;
    {
        PostedMessageFilter inTheMenuLoop;
        chosen = static_cast<UINT>(
            win32::platform().TrackPopupMenuEx(menu_.get(), flags, pt.x, pt.y, owner));
    }
    quirks_.AfterMenu(owner);
    PostMessageW(owner, WM_NULL, 0, 0);
    return chosen ? Run(chosen) : Command::None;
}

}  // namespace ui
