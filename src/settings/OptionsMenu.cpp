#include "settings/OptionsMenu.h"

#include "forms/Form.h"
#include "forms/MsgBox.h"
#include "settings/ModuleReg.h"

#include <stdexcept>

namespace {

wchar_t const kProgramFile[] = L"Zorvane.EXE";
wchar_t const kRunNotSaved[] = L"Windows起動時の設定を保存できませんでした。";

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                          static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

OptionsMenu::OptionsMenu(forms::Form& owner) {
    HMENU root = menu_.Handle();
    for (const OptionGroup& row : OptionGroups()) {
        if (row.startsSection) menu_.AddSeparator(root);
        HMENU sub = menu_.AddSubmenu(root, row.caption);
        auto items = std::make_unique<forms::MenuArray>(menu_, owner, sub);
        // The check marks as designed, before any marking.
        items->Add(row.firstIndex, row.onItem, row.designedOn);
        items->Add(row.firstIndex + 1, row.offItem, !row.designedOn);
        groups_.push_back({&row, std::move(items)});
    }
    menu_.AddSeparator(root);
    menu_.AddItem(root, mnuVersion, L"バージョン情報(&V)");
    menu_.AddItem(root, mnuHelp, L"ヘルプ表示(&H)");
    menu_.AddSeparator(root);
    menu_.AddItem(root, mnuExit, L"終了(&X)");

    for (const Group& group : groups_) {
        if (group.row->valueName) {
            group.items->Click = [this, &group](int index) { OptionClick(group, index); };
        } else {
            group.items->Click = [this](int index) { WindowsClick(index); };
        }
    }
    owner.OnCommand(mnuVersion, [this] {
        if (OnVersion) OnVersion();
    });
    owner.OnCommand(mnuHelp, [this] {
        if (OnHelp) OnHelp();
    });
    owner.OnCommand(mnuExit, [this] {
        if (OnExit) OnExit();
    });
}

forms::MenuArray& OptionsMenu::Items(int firstIndex) {
    for (Group& group : groups_)
        if (group.row->firstIndex == firstIndex) return *group.items;
    throw std::out_of_range("no option group with that index");
}

const forms::MenuArray& OptionsMenu::Items(int firstIndex) const {
    return const_cast<OptionsMenu*>(this)->Items(firstIndex);
}

void OptionsMenu::OptionClick(const Group& group, int index) {
    int const first = group.row->firstIndex;
    for (int i = first; i <= first + 1; ++i) group.items->Checked(i, false);
    group.items->Checked(index, true);
    win32::RegWriteString(userRoot, kSettingsKey, group.row->valueName,
                          index == first ? kOn : kOff);
}

// The path is quoted: unquoted, a path with blanks ("Program Files") would be run as another
// program by the system.
std::wstring OptionsMenu::RunCommand(const std::wstring& appDir) {
    return L"\"" + appDir + kProgramFile + L"\"";
}

bool OptionsMenu::Registered(const std::wstring& appDir) const {
    std::wstring quoted = RunCommand(appDir);
    std::wstring plain = appDir + kProgramFile;
    for (auto [root, key] : {std::pair{machineRoot, kRunKey}, std::pair{userRoot, kUserRunKey}}) {
        std::wstring stored = win32::RegReadUnicode(root, key, kValueRun);
        if (SameIgnoringCase(stored, quoted) || SameIgnoringCase(stored, plain)) return true;
    }
    return false;
}

// The machine-wide key is the one the program always used; a user who may not write there
// (every standard user) gets the per-user Run key instead. Only the system reads the command,
// as Unicode: it is written exactly, so that a folder outside the code page ("C:\\Café\\")
// never becomes a look-alike one.
bool OptionsMenu::Register(const std::wstring& appDir) {
    std::wstring command = RunCommand(appDir);
    if (win32::RegWriteUnicode(machineRoot, kRunKey, kValueRun, command)) return true;
    return win32::RegWriteUnicode(userRoot, kUserRunKey, kValueRun, command);
}

// No value is ever deleted: unregistering stores the empty string.
void OptionsMenu::Unregister() {
    win32::RegWriteUnicode(machineRoot, kRunKey, kValueRun, L"");
    if (win32::RegValueExists(userRoot, kUserRunKey, kValueRun)) {
        win32::RegWriteUnicode(userRoot, kUserRunKey, kValueRun, L"");
    }
}

void OptionsMenu::ShowRegistered(bool on) {
    Items(0).Checked(0, on);
    Items(0).Checked(1, !on);
}

// The marks show what is really stored afterwards, never a success that did not happen.
void OptionsMenu::WindowsClick(int index) {
    std::wstring appDir = ProgramFolder ? ProgramFolder() : L"";
    Items(0).Checked(0, false);
    Items(0).Checked(1, false);
    Items(0).Checked(index, true);
    if (index == 0) {
        Register(appDir);
    } else {
        Unregister();
    }
    bool registered = Registered(appDir);
    ShowRegistered(registered);
    if (registered != (index == 0))
        // A box of the tray: in front of our windows, and never a second over the first.
        forms::MsgBoxOnce(kRunNotSaved, forms::kMsgExclamation, forms::kErrorTitle,
                          forms::FrontWindow());
}

void OptionsMenu::MarkOption(const Group& group) {
    bool const defaultOn = group.row->defaultOn;
    const wchar_t* name = group.row->valueName;
    int const first = group.row->firstIndex;
    std::wstring value = win32::RegReadString(userRoot, kSettingsKey, name);
    bool on;
    if (value.empty()) {
        win32::RegWriteString(userRoot, kSettingsKey, name, defaultOn ? kOn : kOff);
        on = defaultOn;
    } else if (value == kOn) {
        on = true;
    } else if (value == kOff) {
        on = false;
    } else {
        return;  // unknown text: the marks stay as designed
    }
    group.items->Checked(first, on);
    group.items->Checked(first + 1, !on);
}

void OptionsMenu::MarkAtLoad(const std::wstring& appDir) {
    if (win32::RegReadString(userRoot, kSettingsKey, kValueMessage).empty()) Register(appDir);
    for (const Group& group : groups_)
        if (group.row->valueName) MarkOption(group);
    if (Registered(appDir)) {
        ShowRegistered(true);
    } else {
        Unregister();
        ShowRegistered(false);
    }
}
