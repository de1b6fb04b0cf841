#include "core/Settings.h"

#include "win32/Registry.h"
#include "win32/Text.h"

namespace core {

namespace {

wchar_t const kProgramFile[] = L"Zorvane.EXE";

// Start-with-Windows is designed off but registered by a first start; the further lists are off
// by default, so that an upgrade changes nothing until the user chooses.
OptionGroup const kGroups[] = {
    {L"Windows起動時(&W)", L"常駐する", L"常駐しない", nullptr, true, false, false,
     L"Windows と同時に起動する"},
    {L"メッセージ(&M)", L"ON", L"OFF", kValueMessage, true, false, false,
     L"削除後に確認メッセージを表示する"},
    {L"ビープ音(&B)", L"鳴らす", L"鳴らさない", kValueBeep, true, false, false,
     L"削除時にビープ音を鳴らす"},
    {L"アニメーション(&A)", L"ON", L"OFF", kValueAni, true, true, false,
     L"削除時にアニメーションを表示する"},
    {L"常に削除(&D)", L"ON", L"OFF", kValueAlways, false, false, false,
     L"新しい項目が現れるたびに削除する"},
    {L"ジャンプリスト(&J)", L"削除する", L"削除しない", kValueJumpList, false, false, true,
     L"ジャンプリストも削除する（ピン留めは残す）"},
    {L"エクスプローラーの履歴(&E)", L"削除する", L"削除しない", kValueHistory, false, false, false,
     L"エクスプローラーの履歴も削除する"},
    {L"Office・アプリの履歴(&O)", L"削除する", L"削除しない", kValueApps, false, false, false,
     L"Office などの履歴も削除する（ピン留めは残す）\n（Office の Recent "
     L"フォルダのショートカットも）"},
    {L"サインアウト時に削除(&S)", L"ON", L"OFF", kValueSignOut, false, false, false,
     L"サインアウト時にも削除する"},
    {L"ロック時に削除(&L)", L"ON", L"OFF", kValueLock, false, false, false,
     L"画面のロック時にも削除する"},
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
        if (!held_ && RegOpenKeyExW(user_, win32::Narrowed(kSettingsKey).c_str(), 0,
                                    KEY_QUERY_VALUE, held_.receive()) != ERROR_SUCCESS) {
            held_.release();  // a failed open leaves no handle of ours to close
            return false;
        }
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
