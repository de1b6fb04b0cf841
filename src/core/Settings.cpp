#include "core/Settings.h"

#include <shlobj.h>

#include <iterator>
#include <vector>

#include "core/Policy.h"
#include "win32/Paths.h"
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

Settings::Settings(HKEY userRoot, HKEY machineRoot)
    : user_(userRoot), machine_(machineRoot), policies_(machineRoot, userRoot) {}

bool Settings::On(const wchar_t* valueName) {
    return quiet_ ? Cached(valueName) : Fresh(valueName);
}

std::optional<bool> Settings::Policy(const OptionGroup& group) const {
    return policies_.Switch(group.valueName ? group.valueName : kPolicyStartWithWindows);
}

namespace {

wchar_t const kPoliciesKey[] = L"Software\\Policies";
wchar_t const kSoftwareKey[] = L"Software";

}  // namespace

// Software\Policies is shared by both registry views and read through the 64-bit one, as the
// policies are. Where it is missing, the watch stands on Software for its subkeys' names, and
// Changed looks for it again.
bool Settings::ArmPolicies(win32::RegistryWatch& watch, HKEY root) {
    if (watch.Arm(root, kPoliciesKey, true, KEY_WOW64_64KEY)) return true;
    return watch.Arm(root, kSoftwareKey, false, KEY_WOW64_64KEY);
}

std::vector<HANDLE> Settings::WatchForQuietReads() {
    cache_.clear();
    watching_ = true;
    settingsWatch_.Arm(user_, kSettingsKey, false);
    ArmPolicies(machinePolicies_, machine_);
    ArmPolicies(userPolicies_, user_);
    return {settingsWatch_.Event(), machinePolicies_.Event(), userPolicies_.Event()};
}

void Settings::Signalled(size_t which) {
    win32::RegistryWatch* const watches[] = {&settingsWatch_, &machinePolicies_, &userPolicies_};
    if (which < std::size(watches)) watches[which]->Signalled();
}

// Only a watch whose news came (or that does not stand) is armed again: one still waiting would
// signal when its key closed. A policies' watch that stood on Software moves to
// Software\Policies once that is there.
void Settings::Changed() {
    cache_.clear();
    if (!watching_) return;
    if (settingsWatch_.Fired() || !settingsWatch_.Armed()) settingsWatch_.Rearm();
    for (auto [watch, root] : {std::pair{&machinePolicies_, machine_}, {&userPolicies_, user_}}) {
        if (!watch->Fired() && watch->Armed()) continue;
        win32::ScopedRegKey policies;
        bool const there = watch->Path() != kPoliciesKey &&
                           RegOpenKeyExW(root, kPoliciesKey, 0, KEY_NOTIFY | KEY_WOW64_64KEY,
                                         policies.receive()) == ERROR_SUCCESS;
        if (!there) policies.release();  // a failed open leaves no handle of ours to close
        if (there || !watch->Rearm()) ArmPolicies(*watch, root);
    }
}

// The cache holds only while every watch stands; the settings key's comes back with the key.
bool Settings::Watching() {
    if (!watching_) return false;
    if (!settingsWatch_.Armed()) {
        cache_.clear();
        if (!settingsWatch_.Rearm()) return false;
    }
    return machinePolicies_.Armed() && userPolicies_.Armed();
}

bool Settings::Cached(const wchar_t* valueName) {
    if (!Watching()) return Fresh(valueName);
    for (const auto& [name, on] : cache_)
        if (name == valueName) return on;
    bool const on = Fresh(valueName);
    cache_.emplace_back(valueName, on);
    return on;
}

// Every tick reads options, so the settings key stays open between reads: one call instead of
// three. A key deleted meanwhile answers ERROR_KEY_DELETED even once it is made again (the new
// key is another key), so then it is opened anew; a key that does not open is tried again at
// the next read.
bool Settings::Fresh(const wchar_t* valueName) {
    if (std::optional<bool> policy = policies_.Switch(valueName)) return *policy;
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

// Our own write reaches the quiet tick at once, whenever its notification comes.
bool Settings::Write(const wchar_t* valueName, const std::wstring& text) {
    std::erase_if(cache_, [valueName](const auto& entry) { return entry.first == valueName; });
    return win32::RegWriteString(user_, kSettingsKey, valueName, text);
}

std::optional<bool> Settings::MarkOf(const std::wstring& value) const {
    if (value == kOn) return true;
    if (value == kOff) return false;
    return std::nullopt;
}

// The default is read back too: a default that could not be stored is not shown as the setting.
// A policy's value is what the marks show; the user's own value is kept, and an empty one still
// gets its default, for the day the policy goes.
std::optional<bool> Settings::LoadGroup(const OptionGroup& group) {
    std::wstring value = Read(group.valueName);
    if (value.empty()) {
        Write(group.valueName, group.defaultOn ? kOn : kOff);
        value = Read(group.valueName);
    }
    if (std::optional<bool> policy = Policy(group)) return policy;
    return MarkOf(value);
}

// Under a policy nothing is written: the administrator's value holds.
std::optional<bool> Settings::Choose(const OptionGroup& group, bool on) {
    if (std::optional<bool> policy = Policy(group)) return policy;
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

namespace {

// The program a Run command starts with no arguments: the quoted path, or the whole text unquoted
// (as the program once wrote it), with %VARIABLE% parts expanded as the system does for
// REG_EXPAND_SZ. "" for a command with arguments: `/clean` at logon is no resident start.
std::wstring ProgramOf(const std::wstring& command) {
    std::wstring path = command;
    if (!path.empty() && path[0] == L'"') {
        size_t close = path.find(L'"', 1);
        if (close != std::wstring::npos &&
            command.find_first_not_of(L" \t", close + 1) != std::wstring::npos)
            return L"";
        path = path.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    if (path.find(L'%') == std::wstring::npos) return path;
    DWORD n = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
    if (n == 0) return path;
    std::wstring expanded(n, L'\0');
    n = ExpandEnvironmentStringsW(path.c_str(), expanded.data(), n);
    if (n == 0 || n > expanded.size()) return path;
    expanded.resize(n - 1);
    return expanded;
}

std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// This program, by the path it was started through and by what that path leads to.
struct ThisProgram {
    explicit ThisProgram(const std::wstring& appDir)
        : quoted(Settings::RunCommand(appDir)),
          started(appDir + kProgramFile),
          id(win32::IdentityOf(started)) {}

    bool NamedBy(const std::wstring& command) const {
        if (command.empty()) return false;
        std::wstring const program = ProgramOf(command);
        if (win32::SameTextIgnoringCase(command, quoted) ||
            win32::SameTextIgnoringCase(program, started))
            return true;
        return id.Known() && !program.empty() && id.Same(win32::IdentityOf(program));
    }

    // The same file name in another folder of the same parent, by the path as started or as it
    // really is, holding no newer version than this one (or nothing any more).
    bool OlderCopyBesideIn(const std::wstring& command) const {
        std::wstring other = ProgramOf(command);
        if (!win32::SameTextIgnoringCase(NameOf(other), kProgramFile)) return false;
        std::wstring otherParent = FolderOf(FolderOf(other));
        if (otherParent.empty()) return false;
        bool beside = false;
        for (const std::wstring& mine : {started, id.final})
            if (!mine.empty() && win32::SameTextIgnoringCase(FolderOf(FolderOf(mine)), otherParent))
                beside = true;
        if (!beside) return false;
        if (GetFileAttributesW(other.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
        // Every version carries its version resource: a file without one is not a newer copy.
        std::optional<ULONGLONG> theirs = win32::FileVersionOf(other);
        std::optional<ULONGLONG> ours = win32::FileVersionOf(id.final.empty() ? started : id.final);
        return !theirs || (ours && *theirs < *ours);
    }

    bool UnderProfile() const {
        wchar_t profile[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)))
            return false;
        return win32::IsUnder(started, profile) ||
               (!id.final.empty() && win32::IsUnder(id.final, profile));
    }

    std::wstring quoted;
    std::wstring started;
    win32::FileIdentity id;
};

// Every text value of the machine's Run key in one registry view: a 64-bit `reg add` or an
// administrator's tool writes to the 64-bit one, this 32-bit program to the other.
std::vector<std::wstring> MachineRunValues(HKEY machine, REGSAM view) {
    std::vector<std::wstring> values;
    win32::ScopedRegKey key;
    if (RegOpenKeyExW(machine, kRunKey, 0, KEY_QUERY_VALUE | view, key.receive()) !=
        ERROR_SUCCESS) {
        key.release();  // a failed open leaves no handle of ours to close
        return values;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = static_cast<DWORD>(std::size(name));
        DWORD type = 0;
        DWORD dataSize = 0;
        LONG r = RegEnumValueW(key.get(), i, name, &nameSize, nullptr, &type, nullptr, &dataSize);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) continue;
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        std::wstring text = win32::RegReadUnicode(key.get(), L"", name);
        if (!text.empty()) values.push_back(std::move(text));
    }
    return values;
}

}  // namespace

bool Settings::StartSetByPolicy() const {
    return Policies(machine_, user_).Switch(kPolicyStartWithWindows).has_value();
}

// Either key counts, quoted, as the program once wrote it, or through another path to the same
// file, in any letter case.
bool Settings::Registered(const std::wstring& appDir) const {
    ThisProgram self(appDir);
    if (self.NamedBy(win32::RegReadUnicode(user_, kUserRunKey, kValueRun))) return true;
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
        for (const std::wstring& command : MachineRunValues(machine_, view))
            if (self.NamedBy(command)) return true;
    return false;
}

// The machine-wide key is the one the program always used; a user who may not write there
// (every standard user) gets the per-user Run key instead, and so does a program in the user's
// own folders, which no other user could start. Only the system reads the command, as Unicode:
// it is written exactly, so that a folder outside the code page ("C:\\Café\\") never becomes a
// look-alike one.
bool Settings::Register(const std::wstring& appDir) {
    if (StartSetByPolicy()) return false;
    if (Registered(appDir)) return true;
    std::wstring command = RunCommand(appDir);
    if (!ThisProgram(appDir).UnderProfile() &&
        win32::RegWriteUnicode(machine_, kRunKey, kValueRun, command))
        return true;
    return win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, command);
}

// No value is ever deleted: unregistering stores the empty string.
void Settings::Unregister() {
    if (StartSetByPolicy()) return;
    win32::RegWriteUnicode(machine_, kRunKey, kValueRun, L"");
    if (win32::RegValueExists(user_, kUserRunKey, kValueRun))
        win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, L"");
}

// An update unpacked beside the old version, or Scoop's next version folder, leaves the Run
// value naming the old exe: that one is pointed here rather than emptied, in the key it was in
// (the user's, for a program under the profile). The other key's value, which names neither,
// is emptied as ever: it would start a second copy.
bool Settings::KeepRegistrationAtStart(const std::wstring& appDir) {
    if (StartSetByPolicy()) return Registered(appDir);
    if (Registered(appDir)) return true;
    ThisProgram self(appDir);
    std::wstring const machineValue = win32::RegReadUnicode(machine_, kRunKey, kValueRun);
    std::wstring const userValue = win32::RegReadUnicode(user_, kUserRunKey, kValueRun);
    bool const fromMachine = self.OlderCopyBesideIn(machineValue);
    if (fromMachine || self.OlderCopyBesideIn(userValue)) {
        std::wstring const command = RunCommand(appDir);
        bool const toMachine = fromMachine && !self.UnderProfile() &&
                               win32::RegWriteUnicode(machine_, kRunKey, kValueRun, command);
        bool const toUser =
            !toMachine && win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, command);
        if (toMachine || toUser) {
            if (!toMachine && !machineValue.empty())
                win32::RegWriteUnicode(machine_, kRunKey, kValueRun, L"");
            if (!toUser && !userValue.empty())
                win32::RegWriteUnicode(user_, kUserRunKey, kValueRun, L"");
            return Registered(appDir);
        }
    }
    Unregister();
    return false;
}

}  // namespace core
