#include "settings/OptionsMenu.h"

#include "forms/Form.h"
#include "forms/MsgBox.h"
#include "settings/ModuleReg.h"

namespace {

wchar_t const kProgramFile[] = L"Zorvane.EXE";
wchar_t const kRunNotSaved[] = L"Windows起動時の設定を保存できませんでした。";

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                          static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

OptionsMenu::OptionsMenu(forms::Form& owner)
    : mnuWindows(menu_.AddSubmenu(menu_.Handle(), L"Windows起動時(&W)")),
      mnuMessage(menu_.AddSubmenu(menu_.Handle(), L"メッセージ(&M)")),
      mnuBEEP(menu_.AddSubmenu(menu_.Handle(), L"ビープ音(&B)")),
      mnuANI(menu_.AddSubmenu(menu_.Handle(), L"アニメーション(&A)")),
      mnuAlways(menu_.AddSubmenu(menu_.Handle(), L"常に削除(&D)")),
      mnuJumpList(SubmenuAfterSeparator(L"ジャンプリスト(&J)")),
      mnuHistory(menu_.AddSubmenu(menu_.Handle(), L"エクスプローラーの履歴(&E)")),
      mnuSignOut(menu_.AddSubmenu(menu_.Handle(), L"サインアウト時に削除(&S)")),
      mnuWindowsONOFF(menu_, owner, mnuWindows),
      mnuMessageONOFF(menu_, owner, mnuMessage),
      mnuBEEPONOFF(menu_, owner, mnuBEEP),
      mnuANIONOFF(menu_, owner, mnuANI),
      mnuAlwaysONOFF(menu_, owner, mnuAlways),
      mnuJumpListONOFF(menu_, owner, mnuJumpList),
      mnuHistoryONOFF(menu_, owner, mnuHistory),
      mnuSignOutONOFF(menu_, owner, mnuSignOut) {
    // The check marks as designed, before any marking.
    mnuWindowsONOFF.Add(0, L"常駐する", false);
    mnuWindowsONOFF.Add(1, L"常駐しない", true);
    mnuMessageONOFF.Add(1000, L"ON", false);
    mnuMessageONOFF.Add(1001, L"OFF", true);
    mnuBEEPONOFF.Add(2000, L"鳴らす", false);
    mnuBEEPONOFF.Add(2001, L"鳴らさない", true);
    mnuANIONOFF.Add(3000, L"ON", true);
    mnuANIONOFF.Add(3001, L"OFF", false);
    mnuAlwaysONOFF.Add(4000, L"ON", false);
    mnuAlwaysONOFF.Add(4001, L"OFF", true);
    mnuJumpListONOFF.Add(5000, L"削除する", false);
    mnuJumpListONOFF.Add(5001, L"削除しない", true);
    mnuHistoryONOFF.Add(6000, L"削除する", false);
    mnuHistoryONOFF.Add(6001, L"削除しない", true);
    mnuSignOutONOFF.Add(7000, L"ON", false);
    mnuSignOutONOFF.Add(7001, L"OFF", true);
    menu_.AddSeparator(menu_.Handle());
    menu_.AddItem(menu_.Handle(), mnuVersion, L"バージョン情報(&V)");
    menu_.AddItem(menu_.Handle(), mnuHelp, L"ヘルプ表示(&H)");
    menu_.AddSeparator(menu_.Handle());
    menu_.AddItem(menu_.Handle(), mnuExit, L"終了(&X)");

    mnuWindowsONOFF.Click = [this](int index) { WindowsClick(index); };
    for (const Group& group : options_) {
        group.items->Click = [this, &group](int index) { OptionClick(group, index); };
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

HMENU OptionsMenu::SubmenuAfterSeparator(const wchar_t* caption) {
    menu_.AddSeparator(menu_.Handle());
    return menu_.AddSubmenu(menu_.Handle(), caption);
}

void OptionsMenu::OptionClick(const Group& group, int index) {
    for (int i = group.first; i <= group.first + 1; ++i) group.items->Checked(i, false);
    group.items->Checked(index, true);
    RegWriteString(userRoot, kSettingsKey, group.valueName, index == group.first ? kOn : kOff);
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
        std::wstring stored = RegReadUnicode(root, key, kValueRun);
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
    if (RegWriteUnicode(machineRoot, kRunKey, kValueRun, command)) return true;
    return RegWriteUnicode(userRoot, kUserRunKey, kValueRun, command);
}

// No value is ever deleted: unregistering stores the empty string.
void OptionsMenu::Unregister() {
    RegWriteUnicode(machineRoot, kRunKey, kValueRun, L"");
    if (RegValueExists(userRoot, kUserRunKey, kValueRun)) {
        RegWriteUnicode(userRoot, kUserRunKey, kValueRun, L"");
    }
}

void OptionsMenu::ShowRegistered(bool on) {
    mnuWindowsONOFF.Checked(0, on);
    mnuWindowsONOFF.Checked(1, !on);
}

// The marks show what is really stored afterwards, never a success that did not happen.
void OptionsMenu::WindowsClick(int index) {
    std::wstring appDir = ProgramFolder ? ProgramFolder() : L"";
    mnuWindowsONOFF.Checked(0, false);
    mnuWindowsONOFF.Checked(1, false);
    mnuWindowsONOFF.Checked(index, true);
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
    bool const defaultOn = group.defaultOn;
    std::wstring value = RegReadString(userRoot, kSettingsKey, group.valueName);
    bool on;
    if (value.empty()) {
        RegWriteString(userRoot, kSettingsKey, group.valueName, defaultOn ? kOn : kOff);
        on = defaultOn;
    } else if (value == kOn) {
        on = true;
    } else if (value == kOff) {
        on = false;
    } else {
        return;  // unknown text: the marks stay as designed
    }
    group.items->Checked(group.first, on);
    group.items->Checked(group.first + 1, !on);
}

void OptionsMenu::MarkAtLoad(const std::wstring& appDir) {
    if (RegReadString(userRoot, kSettingsKey, kValueMessage).empty()) Register(appDir);
    for (const Group& group : options_) MarkOption(group);
    if (Registered(appDir)) {
        ShowRegistered(true);
    } else {
        Unregister();
        ShowRegistered(false);
    }
}
