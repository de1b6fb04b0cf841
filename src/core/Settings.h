// The settings: the one table of the menu's option groups, and the one object that reads and
// writes the settings key and the start-with-Windows value.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Policy.h"
#include "win32/Handles.h"
#include "win32/RegistryWatch.h"

namespace core {

// Under HKEY_CURRENT_USER.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Quendrial\\Zorvane";
// Start with Windows: the machine-wide key the program always used (with its lower-case "run"),
// and the per-user key, the fallback when the machine-wide one refuses the write.
inline constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\run";
inline constexpr wchar_t kUserRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kValueRun[] = L"Zorvane";

inline constexpr wchar_t kValueMessage[] = L"Message";
inline constexpr wchar_t kValueBeep[] = L"BEEP";
inline constexpr wchar_t kValueAni[] = L"ANI";
inline constexpr wchar_t kValueAlways[] = L"Always";
inline constexpr wchar_t kValueJumpList[] = L"JumpList";
inline constexpr wchar_t kValueHistory[] = L"History";
inline constexpr wchar_t kValueApps[] = L"Apps";
inline constexpr wchar_t kValueOthers[] = L"Others";
inline constexpr wchar_t kValueSignOut[] = L"SignOut";
inline constexpr wchar_t kValueLock[] = L"Lock";
inline constexpr wchar_t kValueFirstStart[] = L"INITver108";

inline constexpr wchar_t kOn[] = L"ON";
inline constexpr wchar_t kOff[] = L"OFF";

// A row names its fields; what it leaves out is false.
struct OptionGroup {
    const wchar_t* caption;    // the submenu, with its access key: "メッセージ(&M)"
    const wchar_t* onItem;     // the first item, which switches the option on
    const wchar_t* offItem;    // the second
    const wchar_t* valueName;  // in the settings key; null for start-with-Windows (the Run value)
    bool defaultOn = false;    // what an empty value becomes; start-with-Windows: a first start
    // The marks the menu shows until the load marks it: the first item checked, or the second.
    // A stored text other than "ON" and "OFF" leaves them so.
    bool onUntilMarked = false;
    bool startsSection = false;  // a separator stands before it
    // What switching it on does, in a few words, for the Help page; a line break goes on in a row
    // under the first.
    const wchar_t* summary;
    // For an option that switches a list a pass clears: its name in the command line's /lists:
    // and printed lines (ASCII, lower case: "jumplists"); null for the other options.
    const wchar_t* listName = nullptr;
};

// In menu order; a group's place is also where its items' commands stand.
std::span<const OptionGroup> OptionGroups();
// The item that is checked after a first start.
inline const wchar_t* DefaultItem(const OptionGroup& group) {
    return group.defaultOn ? group.onItem : group.offItem;
}

class Settings {
  public:
    // The roots stay the caller's and must outlive this object; tests hand in scratch keys and
    // handles that refuse writes.
    explicit Settings(HKEY userRoot = HKEY_CURRENT_USER, HKEY machineRoot = HKEY_LOCAL_MACHINE);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // An option's effective value: the policy's where an administrator set one, else on only
    // when its value is exactly "ON". Read afresh at every call, but while QuietReads stand.
    bool On(const wchar_t* valueName);
    // What a policy sets for the group (its value name; start-with-Windows: StartWithWindows),
    // or for any policy value by name; read afresh.
    std::optional<bool> Policy(const OptionGroup& group) const;
    std::optional<bool> Policy(const wchar_t* valueName) const {
        return policies_.Switch(valueName);
    }

    // The quiet tick's reads: while one stands (and `quiet`), On answers from a cache that the
    // registry's notifications clear. Without the watches standing (the settings key missing),
    // it reads afresh.
    class QuietReads {
      public:
        QuietReads(Settings& settings, bool quiet) : settings_(settings), was_(settings.quiet_) {
            settings.quiet_ = quiet;
        }
        ~QuietReads() { settings_.quiet_ = was_; }
        QuietReads(const QuietReads&) = delete;
        QuietReads& operator=(const QuietReads&) = delete;

      private:
        Settings& settings_;
        bool was_;
    };
    // Arms the cache's watches (the settings key, and Software\Policies of both roots) and
    // answers their events, for a thread of the owner's to wait on: at a signal it calls
    // Signalled with the event's place, and the owner's thread then calls Changed, which empties
    // the cache and arms again what told. The cache is only asked while that thread waits.
    std::vector<HANDLE> WatchForQuietReads();
    void Signalled(size_t which);
    void Changed();
    // A value as stored, "" when missing, too large or unreadable.
    std::wstring Read(const wchar_t* valueName) const;
    bool Write(const wchar_t* valueName, const std::wstring& text);

    // The load-time marking of one group of the settings key: an empty value gets its default
    // written. What the marks show: on, off, or nothing for a text other than "ON" and "OFF".
    std::optional<bool> LoadGroup(const OptionGroup& group);
    // A choice from the menu: stores "ON" or "OFF", then answers what the value holds now, read
    // back, as LoadGroup does.
    std::optional<bool> Choose(const OptionGroup& group, bool on);

    // Whether this is a start without settings: the start-with-Windows registration then comes
    // before any option is marked.
    bool Unset() const;
    // Reads the first-start marker; when it is empty, records "END" and answers true.
    bool ClaimFirstStart();

    // Start with Windows. `appDir`: the program's folder as it was started (Scoop's `current`,
    // winget's folder of links, the folder the user unpacked into), which stays put when an
    // update moves the real file; the command quotes the program's path there.
    static std::wstring RunCommand(const std::wstring& appDir);
    // Whether a Run value starts this program: by its text, or by naming the same file through
    // another path. An administrator's value under the machine's key, in either registry view and
    // under any name, counts as well.
    bool Registered(const std::wstring& appDir) const;
    // Writes nothing when already registered; a program under the user's profile registers in
    // the user's key only.
    bool Register(const std::wstring& appDir);
    void Unregister();
    // At a start: whether start-with-Windows stays on. A value naming an older copy of the
    // program in a folder beside this one (the folder of the version before an update) is
    // pointed at this one; any other value that is not this program's is emptied.
    bool KeepRegistrationAtStart(const std::wstring& appDir);
    // While the administrator's StartWithWindows policy is set, no Run value is written or
    // emptied: they start the program by their own means.
    bool StartSetByPolicy() const;

  private:
    std::optional<bool> MarkOf(const std::wstring& value) const;
    bool Fresh(const wchar_t* valueName);
    bool Cached(const wchar_t* valueName);
    bool Watching();
    bool ArmPolicies(win32::RegistryWatch& watch, HKEY root);

    HKEY user_;
    HKEY machine_;
    Policies policies_;
    win32::ScopedRegKey held_;  // the settings key, kept open between reads of On
    bool quiet_ = false;
    win32::RegistryWatch settingsWatch_;
    win32::RegistryWatch machinePolicies_;
    win32::RegistryWatch userPolicies_;
    bool watching_ = false;                             // since WatchForQuietReads
    std::vector<std::pair<std::wstring, bool>> cache_;  // effective values by value name
};

}  // namespace core
