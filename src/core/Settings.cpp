#include "core/Settings.h"

#include "win32/Registry.h"
#include "win32/Text.h"

namespace core {

namespace {

wchar_t const kProgramFile[] = L"Zorvane.EXE";

// Start-with-Windows is designed off but registered by a first start; the further lists are off
// by default, so that an upgrade changes nothing until the user chooses.
OptionGroup const kGroups[] = {
    {.caption = L"Windows起動時(&W)",
     .onItem = L"常駐する",
     .offItem = L"常駐しない",
     .valueName = nullptr,
     .defaultOn = true,
     .summary = L"Windows と同時に起動する"},
    {.caption = L"メッセージ(&M)",
     .onItem = L"ON",
     .offItem = L"OFF",
     .valueName = kValueMessage,
     .defaultOn = true,
     .summary = L"削除後に確認メッセージを表示する"},
    {.caption = L"ビープ音(&B)",
     .onItem = L"鳴らす",
     .offItem = L"鳴らさない",
     .valueName = kValueBeep,
     .defaultOn = true,
     .summary = L"削除時にビープ音を鳴らす"},
    {.caption = L"アニメーション(&A)",
     .onItem = L"ON",
     .offItem = L"OFF",
     .valueName = kValueAni,
     .defaultOn = true,
     .onUntilMarked = true,
     .summary = L"削除時にアニメーションを表示する"},
    {.caption = L"常に削除(&D)",
     .onItem = L"ON",
     .offItem = L"OFF",
     .valueName = kValueAlways,
     .summary = L"新しい項目が現れるたびに削除する"},
    {.caption = L"ジャンプリスト(&J)",
     .onItem = L"削除する",
     .offItem = L"削除しない",
     .valueName = kValueJumpList,
     .startsSection = true,
     .summary = L"ジャンプリストも削除する（ピン留めは残す）",
     .listName = L"jumplists"},
    {.caption = L"エクスプローラーの履歴(&E)",
     .onItem = L"削除する",
     .offItem = L"削除しない",
     .valueName = kValueHistory,
     .summary = L"エクスプローラーの履歴も削除する",
     .listName = L"history"},
    {.caption = L"Office・アプリの履歴(&O)",
     .onItem = L"削除する",
     .offItem = L"削除しない",
     .valueName = kValueApps,
     .summary = L"Office などの履歴も削除する（ピン留めは残す）\n（Office の Recent "
                L"フォルダのショートカットも）",
     .listName = L"apps"},
    {.caption = L"ほかのアプリの履歴(&P)",
     .onItem = L"削除する",
     .offItem = L"削除しない",
     .valueName = kValueOthers,
     .summary =
         L"ほかのアプリの履歴も削除する（お気に入りは残す）\n（7-Zip、Acrobat、WinRAR、MPC-HC、"
         L"\nサクラエディタ、VLC、Notepad++）",
     .listName = L"others"},
    {.caption = L"サインアウト時に削除(&S)",
     .onItem = L"ON",
     .offItem = L"OFF",
     .valueName = kValueSignOut,
     .summary = L"サインアウト時にも削除する"},
    {.caption = L"ロック時に削除(&L)",
     .onItem = L"ON",
     .offItem = L"OFF",
     .valueName = kValueLock,
     .summary = L"画面のロック時にも削除する"},
};

}  // namespace

std::span<const OptionGroup> OptionGroups() { return kGroups; }

Settings::Settings(HKEY userRoot, HKEY machineRoot) : user_(userRoot), machine_(machineRoot) {}

// Every tick reads options, so the settings key stays open between reads: one call instead of
// three. A key deleted meanwhile answers ERROR_KEY_DELETED even once it is made again (the new
// key is another key), so then it is opened anew; a key that does not open is tried again at
// the next read.
bool Settings::On(const wchar_t* valueName) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!held_)
            held_ = win32::OpenKey(user_, win32::Narrowed(kSettingsKey).c_str(), KEY_QUERY_VALUE);
        if (!held_) return false;
        std::wstring text;
        LONG r = win32::RegReadStringFrom(held_.get(), valueName, text);
        if (r == ERROR_SUCCESS) return text == kOn;
        if (r != ERROR_KEY_DELETED) return false;
        held_.reset();
    }
    return false;
}

std::wstring Settings::Read(const wchar_t* valueName) const {
    return win32::RegReadString(user_, kSettingsKey, valueName);
}

bool Settings::Write(const wchar_t* valueName, const std::wstring& text) {
    return win32::RegWriteString(user_, kSettingsKey, valueName, text);
}

std::optional<bool> Settings::MarkOf(const std::wstring& value) const {
    if (value == kOn) return true;
    if (value == kOff) return false;
    return std::nullopt;
}

// The default is read back too: a default that could not be stored is not shown as the setting.
std::optional<bool> Settings::LoadGroup(const OptionGroup& group) {
    std::wstring value = Read(group.valueName);
    if (!value.empty()) return MarkOf(value);
    return Choose(group, group.defaultOn);
}

std::optional<bool> Settings::Choose(const OptionGroup& group, bool on) {
    Write(group.valueName, on ? kOn : kOff);
    return MarkOf(Read(group.valueName));
}

bool Settings::Unset() const { return Read(kValueMessage).empty(); }

bool Settings::ClaimFirstStart() {
    if (!Read(kValueFirstStart).empty()) return false;
    Write(kValueFirstStart, L"END");
    return true;
}

// The path is quoted: unquoted, a path with blanks ("Program Files") would be run as another
// program by the system.
std::wstring Settings::RunCommand(const std::wstring& appDir) {
    return L"\"" + appDir + kProgramFile + L"\"";
}

// Either key counts, quoted or as the program once wrote it, in any letter case.
bool Settings::Registered(const std::wstring& appDir) const {
    std::wstring quoted = RunCommand(appDir);
    std::wstring plain = appDir + kProgramFile;
    for (auto [root, key] : {std::pair{machine_, kRunKey}, std::pair{user_, kUserRunKey}}) {
        std::wstring stored = win32::RegReadUnicode(root, key, kValueRun);
        if (win32::SameTextIgnoringCase(stored, quoted) ||
            win32::SameTextIgnoringCase(stored, plain))
            return true;
    }
    return false;
}

// The machine-wide key is the one the program always used; a user who may not write there
// (every standard user) gets the per-user Run key instead. Only the system reads the command,
// as Unicode: it is written exactly, so that a folder outside the code page ("C:\\Café\\")
// never becomes a look-alike one.
bool Settings::Register(const std::wstring& appDir) {
    std::wstring command = RunCommand(appDir);
    if (win32::RegWriteUnicode(machine_, kRunKey, kValueRun, command)) return true;
    return win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, command);
}

// No value is ever deleted: unregistering stores the empty string.
void Settings::Unregister() {
    win32::RegWriteUnicode(machine_, kRunKey, kValueRun, L"");
    if (win32::RegValueExists(user_, kUserRunKey, kValueRun))
        win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, L"");
}

}  // namespace core
